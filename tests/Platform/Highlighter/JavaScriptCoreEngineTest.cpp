/*
 * Checks that the engine evaluates a script and that JavaScriptCore's JIT option reads as off once
 * the engine exists.
 */
#include "Platform/Highlighter/JavaScriptCore/JavaScriptCoreEngine.h"

#include <gtest/gtest.h>
#include <jsc/jsc.h>

TEST(JavaScriptCoreEngine, InterpretsTheScriptsWithoutCompilingThem)
{
    const auto engine = JavaScriptCoreEngine::create();
    ASSERT_TRUE(engine);
    EXPECT_EQ(
        engine->evaluate(QStringLiteral("[1, 2].map(function (n) { return n * 3; }).join()"), {}), QStringLiteral("3,6"));
    // Starts as TRUE, so the check depends on the value read.
    gboolean compiles = TRUE;
    ASSERT_TRUE(jsc_options_get_boolean(JSC_OPTIONS_USE_JIT, &compiles));
    EXPECT_FALSE(compiles);
}
