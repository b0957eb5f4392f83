/*
 * Checks whether the desktop's settings files ask for reduced motion, with KDE's animation speed
 * and GTK's animation switch as the two sources. Each case writes its files into a fresh config
 * folder and compares one yes or no answer.
 */
#include "Platform/Desktop/Linux/ReduceMotion.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <vector>

namespace {

// One case: the files to create and the answer expected from them. The name is printed when the
// case fails.
struct SettingsFiles {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files; // path under the config folder, content
    bool reduce;
};

TEST(ReduceMotion, ReadsKdeSpeedAndGtkAnimationSwitch)
{
    // Only a KDE factor of exactly 0 asks for less motion in these cases; 0.5 merely speeds
    // animations up. For GTK, version 4 decides if it has the key at all, and otherwise version 3
    // is asked.
    const std::vector<SettingsFiles> cases = {
        {"no settings at all", {}, false},
        {"KDE animation speed 0", {{"kdeglobals", "[KDE]\nAnimationDurationFactor=0\n"}}, true},
        {"KDE animation speed 0.5", {{"kdeglobals", "[KDE]\nAnimationDurationFactor=0.5\n"}}, false},
        {"KDE colours only", {{"kdeglobals", "[General]\nColorScheme=Breeze\n"}}, false},
        {"GTK 3 animations off", {{"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n"}}, true},
        {"GTK 3 animations 0", {{"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=0\n"}}, true},
        {"GTK 3 animations on", {{"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=true\n"}}, false},
        {"GTK 4 on wins over GTK 3 off",
            {{"gtk-4.0/settings.ini", "[Settings]\ngtk-enable-animations=true\n"},
                {"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n"}},
            false},
        {"GTK 4 without the key leaves it to GTK 3",
            {{"gtk-4.0/settings.ini", "[Settings]\ngtk-theme-name=Adwaita\n"},
                {"gtk-3.0/settings.ini", "[Settings]\ngtk-enable-animations=false\n"}},
            true},
    };
    for (const SettingsFiles& c : cases) {
        // Created inside the loop, so no case sees the files of the one before.
        TempDir dir;
        for (const auto& [path, content] : c.files) {
            const QString file = dir.file(QString::fromUtf8(path));
            QDir().mkpath(QFileInfo(file).path());
            // The file is closed at the end of each inner round, so its content is on disk before
            // the folder is read.
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        EXPECT_EQ(ReduceMotion::isRequestedInFiles(dir.path()), c.reduce) << c.name;
    }
    EXPECT_FALSE(ReduceMotion::isRequestedInFiles(QString()));
}

} // namespace
