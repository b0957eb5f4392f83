/*
 * Exercises XdgAutostartLoginItem on desktop entries in a temporary folder, so the user's own
 * autostart folder is left alone. Registering writes the entry, status() judges the entry and the
 * binary, and unregistering deletes the entry. The tests also change files behind the item's back
 * and expect the next status() to notice. The last one checks the quoting of the Exec value on its
 * own, which the first test relies on.
 */
#include "Platform/Desktop/Linux/XdgAutostartLoginItem.h"
#include "support/TempDir.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using Status = LoginItem::Status;

TEST(XdgAutostartLoginItem, RegisteringWritesAnEntryThatStartsThisBinaryAndUnregisteringRemovesIt)
{
    TempDir dir;
    const QString executable = QCoreApplication::applicationFilePath();
    // Neither config nor autostart exists yet, so registering has to create the folders as well.
    XdgAutostartLoginItem item(dir.file(QStringLiteral("config/autostart/stovary.desktop")), executable);
    EXPECT_EQ(item.status(), Status::notRegistered);

    QString error;
    ASSERT_TRUE(item.registerItem(&error)) << error.toStdString();
    EXPECT_EQ(item.status(), Status::enabled);
    QFile entry(item.entryPath());
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.value(0), QStringLiteral("[Desktop Entry]"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Type=Application")));
    // The expected value comes from the same quotedExec() the class offers, so this proves the key
    // and the path, not the quoting rules.
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=") + XdgAutostartLoginItem::quotedExec(executable)));

    // Registering again rewrites the entry in place.
    EXPECT_TRUE(item.registerItem(&error));
    EXPECT_TRUE(item.unregisterItem(&error));
    EXPECT_FALSE(QFileInfo::exists(item.entryPath()));
    EXPECT_EQ(item.status(), Status::notRegistered);
    EXPECT_TRUE(item.unregisterItem(&error)) << "nothing to remove is no failure";
}

TEST(XdgAutostartLoginItem, StatusSeesAnEntryTheDesktopSwitchedOffAndAMissingBinary)
{
    TempDir dir;
    const QString path = dir.file(QStringLiteral("stovary.desktop"));
    XdgAutostartLoginItem item(path, QCoreApplication::applicationFilePath());
    // The error pointer may be null when the caller does not want the text.
    ASSERT_TRUE(item.registerItem(nullptr));
    {
        // The inner scope closes the file, which flushes the appended line to disk before status()
        // reads the entry.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("Hidden=true\n");
    }
    EXPECT_EQ(item.status(), Status::notRegistered);

    // Here the binary is missing, not only the entry, so the status is notFound and not
    // notRegistered. Registering must refuse and leave no entry that would start nothing.
    XdgAutostartLoginItem missing(dir.file(QStringLiteral("other.desktop")), dir.file(QStringLiteral("no-such-binary")));
    EXPECT_EQ(missing.status(), Status::notFound);
    QString error;
    EXPECT_FALSE(missing.registerItem(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.file(QStringLiteral("other.desktop"))));
}

TEST(XdgAutostartLoginItem, FailedWriteIsReported)
{
    TempDir dir;
    // A plain file takes the place of the folder, so creating the entry fails even for the
    // superuser, whom permission bits would not stop.
    QFile blocker(dir.file(QStringLiteral("autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    XdgAutostartLoginItem item(
        dir.file(QStringLiteral("autostart/stovary.desktop")), QCoreApplication::applicationFilePath());
    QString error;
    EXPECT_FALSE(item.registerItem(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(item.status(), Status::notRegistered);
}

TEST(XdgAutostartLoginItem, ExecQuotesThePathAsDesktopEntriesRequire)
{
    struct Case {
        const char* path;
        const char* exec;
    };
    // Two layers of escaping add up. Quoting puts a backslash before a dollar sign, double quote
    // or backslash, and the entry's string format then doubles every backslash: $ becomes \$ and
    // then \\$, while one backslash becomes two and then four. A percent sign is doubled because a
    // single one starts a field code.
    const Case cases[] = {
        {"/usr/bin/stovary", R"("/usr/bin/stovary")"},
        {"/home/a b/stovary", R"("/home/a b/stovary")"},
        {"/opt/100%/stovary", R"("/opt/100%%/stovary")"},
        {R"(/opt/$x"y/stovary)", R"("/opt/\\$x\\"y/stovary")"},
        {R"(/opt/back\slash)", R"("/opt/back\\\\slash")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(XdgAutostartLoginItem::quotedExec(QString::fromUtf8(c.path)), QString::fromUtf8(c.exec)) << c.path;
}
