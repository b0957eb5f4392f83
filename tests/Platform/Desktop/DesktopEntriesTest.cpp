#include "Platform/Desktop/Linux/DesktopEntries.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

void writeDesktopFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class DesktopEntriesTest : public ::testing::Test {
protected:
    DesktopEntriesTest()
    {
        const QString user = dir.file(QStringLiteral("user/applications"));
        const QString system = dir.file(QStringLiteral("system/applications"));
        writeDesktopFile(system + QStringLiteral("/org.keepassxc.KeePassXC.desktop"),
            "[Desktop Entry]\nName=KeePassXC\nExec=keepassxc\n");
        writeDesktopFile(system + QStringLiteral("/com.google.Chrome.desktop"),
            "[Desktop Entry]\nName=Google Chrome\nStartupWMClass=Google-chrome\n"
            "[Desktop Action new-window]\nName=New Window\n");
        // Named like the window's instance, but StartupWMClass is the stronger claim.
        writeDesktopFile(system + QStringLiteral("/google-chrome.desktop"), "[Desktop Entry]\nName=Another Entry\n");
        writeDesktopFile(system + QStringLiteral("/firefox.desktop"), "[Desktop Entry]\nName=System Firefox\n");
        writeDesktopFile(user + QStringLiteral("/firefox.desktop"), "[Desktop Entry]\nName=My Firefox\n");
        writeDesktopFile(system + QStringLiteral("/kde4/okular.desktop"), "[Desktop Entry]\nName=Okular\n");
        writeDesktopFile(system + QStringLiteral("/nameless.desktop"), "[Desktop Entry]\nExec=true\n");
    }

    std::optional<DesktopEntries::Entry> lookUp(const char* instance, const char* windowClass) const
    {
        const DesktopEntries entries({dir.file(QStringLiteral("user")), dir.file(QStringLiteral("system"))});
        return entries.entryForWindowClass(QString::fromUtf8(instance), QString::fromUtf8(windowClass));
    }

    TempDir dir;
};

TEST_F(DesktopEntriesTest, FindsTheApplicationOfAWindowClass)
{
    const struct {
        const char* instance;
        const char* windowClass;
        const char* id;
        const char* name;
    } cases[] = {
        {"google-chrome", "Google-chrome", "com.google.Chrome", "Google Chrome"}, // StartupWMClass
        {"keepassxc", "KeePassXC", "org.keepassxc.KeePassXC", "KeePassXC"}, // last part of the id
        {"Navigator", "firefox", "firefox", "My Firefox"},                  // id; the user's folder wins
        {"okular", "kde4-okular", "kde4-okular", "Okular"},                  // file in a sub-folder
    };
    for (const auto& c : cases) {
        const auto entry = lookUp(c.instance, c.windowClass);
        ASSERT_TRUE(entry) << c.windowClass;
        EXPECT_EQ(entry->id, QString::fromUtf8(c.id));
        EXPECT_EQ(entry->name, QString::fromUtf8(c.name));
    }
}

TEST_F(DesktopEntriesTest, UnknownAndNamelessApplicationsHaveNoEntry)
{
    EXPECT_FALSE(lookUp("xterm", "XTerm"));
    EXPECT_FALSE(lookUp("nameless", "Nameless"));
    EXPECT_FALSE(lookUp("", ""));
}

} // namespace
