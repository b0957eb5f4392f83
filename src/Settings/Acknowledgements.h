#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The open-source components this program ships and uses, for the
// acknowledgements sheet. The licence texts are not kept in the program:
// each is read when the sheet opens from the file the system's package (or,
// for the bundled models and scripts, the build) installed.
class Acknowledgements {
public:
    struct Component {
        QString name;
        // One address per line.
        QString source;
        QString copyright;
        QString license;
        QString text;
    };

    // Where a component's notice lives: the first existing file of
    // noticeFiles is read; licenseFile (optional) is appended when the
    // notice only names a licence that the system keeps in
    // /usr/share/common-licenses.
    struct Record {
        QString name;
        QString source;
        QString license;
        QStringList noticeFiles;
        QString licenseFile;
    };

    static const QList<Record>& records();
    // The records with their notices read now.
    static QList<Component> components();
    static Component load(const Record& record);

    // The copyright line(s) of a notice: the first "Copyright:" field of a
    // Debian copyright file (with its continuation lines, at most five), or
    // the first line that starts with "Copyright" in a plain licence file.
    static QString copyrightOf(const QString& notice);
};
