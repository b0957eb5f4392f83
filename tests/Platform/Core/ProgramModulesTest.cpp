/*
 * Checks that a module is looked for by name in the program's own folder alone, and that a failed
 * look-up gives a null pointer and an error text.
 */
#include "Platform/Core/ProgramModules.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <gtest/gtest.h>

TEST(ProgramModules, AModuleMissingFromTheProgramsFolderLoadsNothingAndSaysWhy)
{
    ASSERT_FALSE(ProgramModules::directory().isEmpty());
    EXPECT_TRUE(QFileInfo(ProgramModules::directory()).isAbsolute());
    QString error;
    EXPECT_EQ(ProgramModules::instance(QStringLiteral("stovary_no_such_module"), &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    // The failed attempt above must not leave anything that counts as loaded.
    EXPECT_EQ(ProgramModules::loadedInstance(QStringLiteral("stovary_no_such_module")), nullptr);
}

// A loadable plugin of the module's name in the working folder is never taken.
TEST(ProgramModules, TheWorkingFolderIsNeverSearched)
{
    // A real Qt plugin, so that a search in the working folder would find something it can open.
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms/libqoffscreen.so");
    ASSERT_TRUE(QFileInfo::exists(plugin));
    TempDir dir;
    ASSERT_TRUE(QFile::copy(plugin, dir.file(QStringLiteral("stovary_elsewhere.so"))));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    QString error;
    QObject* taken = ProgramModules::instance(QStringLiteral("stovary_elsewhere"), &error);
    // Put back before the expectations, because the working folder belongs to the whole process
    // and later tests would inherit it.
    QDir::setCurrent(before);
    EXPECT_EQ(taken, nullptr);
    EXPECT_FALSE(error.isEmpty());
}
