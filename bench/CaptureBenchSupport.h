#pragma once

// Set-up shared by the benchmarks that capture from a real X clipboard.
#include "Model/AppSettings.h"
#include "Platform/Core/Bundle.h"
#include "Platform/Core/UserDefaults.h"

#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace CaptureBench {

// False, with the state skipped, unless the benchmark runs on an X display
// (the script named starts a private one).
inline bool onX11(benchmark::State& state, const char* script)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return true;
    state.SkipWithError((std::string("needs an X display: run ") + script).c_str());
    return false;
}

// The program's settings in a folder of their own, as the shared ones,
// with the build's resources.
class Settings {
public:
    Settings()
        : defaults_(standardAndOwnFile(dir_))
        , settings_(defaults_, {})
    {
        AppSettings::setShared(&settings_);
        Bundle::setResourceDirectory(QStringLiteral(STOVARY_BUILD_RESOURCE_DIR));
    }

    // The folder, for the store and other files of the run.
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    static QString standardAndOwnFile(const QTemporaryDir& dir)
    {
        UserDefaults::setStandardFilePath(dir.filePath(QStringLiteral("standard.json")));
        return dir.filePath(QStringLiteral("settings.json"));
    }

    QTemporaryDir dir_;
    UserDefaults defaults_;
    AppSettings settings_;
};

} // namespace CaptureBench
