/*
 * Checks how desktop files are found for a window's class, listed for display and read singly. The
 * fixture writes a small user folder and system folder, and the tests make a DesktopEntries over
 * both, with the user's first so that its files win. An entry's id comes from its file's path
 * below the applications folder, and a file without a name gives no entry.
 */
#include "Platform/Desktop/Linux/DesktopEntries.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Makes the folders on the way. It returns void because ASSERT_TRUE needs that; if the file cannot
// be opened only this helper ends, and the caller goes on.
void writeDesktopFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

class DesktopEntriesTest : public ::testing::Test {
protected:
    // Runs anew for each test, since googletest makes a new fixture object each time, so a file
    // one test adds is not seen by the others.
    DesktopEntriesTest()
    {
        const QString user = dir.file(QStringLiteral("user/applications"));
        const QString system = dir.file(QStringLiteral("system/applications"));
        writeDesktopFile(system + QStringLiteral("/org.keepassxc.KeePassXC.desktop"),
            "[Desktop Entry]\nName=KeePassXC\nExec=keepassxc\n");
        // The action group has a Name of its own after the main one; the entry must still be
        // called Google Chrome, not New Window.
        writeDesktopFile(system + QStringLiteral("/com.google.Chrome.desktop"),
            "[Desktop Entry]\nName=Google Chrome\nStartupWMClass=Google-chrome\n"
            "[Desktop Action new-window]\nName=New Window\n");
        // Named like the window's instance, but StartupWMClass is the stronger claim.
        writeDesktopFile(system + QStringLiteral("/google-chrome.desktop"), "[Desktop Entry]\nName=Another Entry\n");
        writeDesktopFile(system + QStringLiteral("/firefox.desktop"), "[Desktop Entry]\nName=System Firefox\n");
        // The same id in both folders: only this one may be found, by window class and in the
        // list.
        writeDesktopFile(user + QStringLiteral("/firefox.desktop"), "[Desktop Entry]\nName=My Firefox\n");
        // The sub-folder becomes part of the id, joined by a dash: kde4/okular.desktop is
        // kde4-okular.
        writeDesktopFile(system + QStringLiteral("/kde4/okular.desktop"), "[Desktop Entry]\nName=Okular\n");
        writeDesktopFile(system + QStringLiteral("/nameless.desktop"), "[Desktop Entry]\nExec=true\n");
    }

    std::optional<DesktopEntries::Entry> lookUp(const char* instance, const char* windowClass) const
    {
        // The folders given are the parents of applications, in order of precedence.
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
        {"Navigator", "firefox", "firefox", "My Firefox"}, // id; the user's folder wins
        {"okular", "kde4-okular", "kde4-okular", "Okular"}, // file in a sub-folder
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

namespace {

TEST_F(DesktopEntriesTest, ListsShownApplicationsByNameWithTheirIcons)
{
    // NoDisplay keeps an entry out of the list only; looking it up by its id still finds it.
    writeDesktopFile(dir.file(QStringLiteral("system/applications/hidden.desktop")),
        "[Desktop Entry]\nName=Hidden Helper\nNoDisplay=true\n");
    writeDesktopFile(dir.file(QStringLiteral("system/applications/org.example.Editor.desktop")),
        "[Desktop Entry]\nName=Editor\nIcon=accessories-text-editor\n");
    const DesktopEntries entries({dir.file(QStringLiteral("user")), dir.file(QStringLiteral("system"))});
    QStringList names;
    for (const DesktopEntries::Entry& entry : entries.applications())
        names << entry.name;
    // Nine files give six names: the system's Firefox, the nameless entry and the hidden one drop
    // out. The order is by name, not id, so google-chrome.desktop comes first as Another Entry.
    EXPECT_EQ(names,
        (QStringList{QStringLiteral("Another Entry"), QStringLiteral("Editor"), QStringLiteral("Google Chrome"),
            QStringLiteral("KeePassXC"), QStringLiteral("My Firefox"), QStringLiteral("Okular")}));
    // The file is org.example.Editor.desktop: ids are compared without regard to case.
    const auto editor = entries.entry(QStringLiteral("ORG.example.editor"));
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->icon, QStringLiteral("accessories-text-editor"));
    EXPECT_TRUE(entries.entry(QStringLiteral("hidden")));
    EXPECT_FALSE(entries.entry(QStringLiteral("nameless")));
}

TEST_F(DesktopEntriesTest, ReadsOneDesktopFileByItsPath)
{
    // Needs no list of folders: the id is taken from the path itself.
    const auto firefox = DesktopEntries::readEntry(dir.file(QStringLiteral("user/applications/firefox.desktop")));
    ASSERT_TRUE(firefox);
    EXPECT_EQ(firefox->id, QStringLiteral("firefox"));
    EXPECT_EQ(firefox->name, QStringLiteral("My Firefox"));
    EXPECT_FALSE(DesktopEntries::readEntry(dir.file(QStringLiteral("system/applications/nameless.desktop"))));
    EXPECT_FALSE(DesktopEntries::readEntry(dir.file(QStringLiteral("no/such.desktop"))));
    // A file that exists but is no desktop file gives nothing, just like a missing one.
    EXPECT_FALSE(DesktopEntries::readEntry(QStringLiteral("/usr/bin/true")));
}

} // namespace
