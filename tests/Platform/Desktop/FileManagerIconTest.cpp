/*
 * Checks how the icon of the default file manager is found: the mimeapps.list files give an
 * ordered list of handlers for folders, and that list is then matched against the installed
 * desktop entries. The lists and entries are written into a temporary folder, so the result does
 * not depend on the desktop running the test. The handler list from the first step is passed on to
 * the second, which ties the two lookups together.
 */
#include "Platform/Desktop/Linux/DesktopEntries.h"
#include "Platform/Desktop/Linux/FileManagerIcon.h"

#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& content)
{
    // Opening a QFile for writing does not create parent folders, so they are made first.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // A failed assertion returns from this helper only; the calling test is marked as failed but
    // carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

TEST(FileManagerIcon, TheDefaultFolderHandlerNamesTheIcon)
{
    TempDir dir;
    const QString user = dir.file(QStringLiteral("config/mimeapps.list"));
    const QString system = dir.file(QStringLiteral("data/applications/mimeapps.list"));
    // Other groups and other types are not defaults for folders.
    write(user,
        "[Added Associations]\ninode/directory=code.desktop;\n"
        "[Default Applications]\ntext/plain=vim.desktop\n"
        "inode/directory = gone.desktop;org.example.Files.desktop;\n");
    // This list repeats org.example.Files.desktop from the user's list, which tests that a handler
    // named twice is kept once, at its first place.
    write(system, "[Default Applications]\ninode/directory=org.example.Files.desktop;thunar.desktop\n");
    write(dir.file(QStringLiteral("data/applications/org.example.Files.desktop")),
        "[Desktop Entry]\nName=Files\nIcon=org.example.Files\n");
    write(dir.file(QStringLiteral("data/applications/thunar.desktop")), "[Desktop Entry]\nName=Thunar\nIcon=thunar\n");
    write(dir.file(QStringLiteral("data/applications/iconless.desktop")), "[Desktop Entry]\nName=Plain\n");
    const DesktopEntries entries({dir.file(QStringLiteral("data"))});

    // The order of the paths is the order of preference. The missing file in the middle must be
    // passed over without ending the search.
    const QStringList handlers =
        FileManagerIcon::defaultFolderHandlers({user, dir.file(QStringLiteral("missing/mimeapps.list")), system});
    EXPECT_EQ(handlers,
        (QStringList{
            QStringLiteral("gone.desktop"), QStringLiteral("org.example.Files.desktop"), QStringLiteral("thunar.desktop")}));
    // The first handler that is installed and has an icon wins.
    EXPECT_EQ(FileManagerIcon::iconName(handlers, entries), QStringLiteral("org.example.Files"));
    EXPECT_EQ(FileManagerIcon::iconName({QStringLiteral("iconless.desktop"), QStringLiteral("thunar.desktop")}, entries),
        QStringLiteral("thunar"));
    // Without a handler the theme's generic file-manager icon is asked for.
    EXPECT_EQ(FileManagerIcon::iconName({}, entries), QStringLiteral("system-file-manager"));
    // An installed handler without an icon ends in the same fallback as no handler at all.
    EXPECT_EQ(
        FileManagerIcon::iconName({QStringLiteral("iconless.desktop")}, entries), QStringLiteral("system-file-manager"));
}
