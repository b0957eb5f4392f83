#include "Recognition/Code/CodeDetectionService.h"

#include "Platform/Core/Bundle.h"
#include "Recognition/Code/GuesslangDetection.h"

#include <gtest/gtest.h>

namespace {

bool modelsBuilt()
{
    return !Bundle::resource(QStringLiteral("Magika"), QStringLiteral("mlmodelc")).isEmpty()
        && !Bundle::resource(QStringLiteral("guesslang"), QStringLiteral("bin")).isEmpty();
}

} // namespace

// The shared service over the real detectors and models.
TEST(CodeDetectionPipelineTest, WarmUpLoadsBothModelsAndDetectionSeparatesCodeFromProse)
{
    ASSERT_TRUE(modelsBuilt());
    CodeDetectionService::warmUpDetectors().waitForFinished();
    EXPECT_TRUE(MagikaDetectionCoreML::shared().isLoaded().result());
    EXPECT_TRUE(GuesslangDetection::shared().isLoaded().result());

    auto& service = CodeDetectionService::shared();
    const auto prose = service.detect(QStringLiteral("The quick brown fox jumps over the lazy dog. We met at the cafe "
                                                     "on Tuesday and talked about the garden."))
                           .result();
    EXPECT_FALSE(prose.isCode);
    EXPECT_EQ(prose.topLabel, QStringLiteral("txt"));

    const auto code = service.detect(QStringLiteral("#include <vector>\n#include <iostream>\nint main() {\n"
                                                    "  std::vector<int> v{1,2,3};\n  for (auto x : v) std::cout << x;\n"
                                                    "  return 0;\n}\n"))
                          .result();
    EXPECT_TRUE(code.isCode);
    EXPECT_EQ(code.language, QStringLiteral("cpp"));
}
