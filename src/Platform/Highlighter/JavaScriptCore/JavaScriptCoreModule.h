#pragma once

#include "Platform/Highlighter/JavaScriptEngine.h"

#include <QObject>

// The engine module's root object: JavaScriptCore through its C API.
class JavaScriptCoreModule : public QObject, public JavaScriptEngineModule {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID JavaScriptEngineModule_iid)
    Q_INTERFACES(JavaScriptEngineModule)
public:
    std::unique_ptr<JavaScriptEngine> createEngine() override;
    const void* engineLibraryAddress() const override;
};
