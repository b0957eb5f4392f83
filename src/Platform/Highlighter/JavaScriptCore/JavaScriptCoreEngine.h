#pragma once

#include "Platform/Highlighter/JavaScriptEngine.h"

// JavaScriptCore through its C API, run by the engine's helper program.
namespace JavaScriptCoreEngine {

// A new engine with its own context; null when the engine cannot start.
// The engine interprets scripts instead of compiling them: its compilers and
// the code they make would hold some 25 MB for as long as it lives, for
// highlighting about three times faster, off the GUI thread where it runs
// anyway.
std::unique_ptr<JavaScriptEngine> create();

} // namespace JavaScriptCoreEngine
