#pragma once

#include <QString>

// The application's resource folder: <build>/resources when run from the
// build tree, <prefix>/share/stovary when installed.
class Bundle {
public:
    // Full path of "<name>.<extension>" (or "<name>" when extension is empty)
    // in the resource folder; empty when no such file or folder exists.
    static QString resource(const QString& name, const QString& extension = {});
    static QString resourceDirectory();
    // Points the look-up at another folder (tests); an empty path restores the default.
    static void setResourceDirectory(const QString& path);
};
