#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The open-source components this program ships or links, for the
// acknowledgements sheet: each with where its source is published, its
// copyright line as its authors publish it and the name of its licence, and
// the text of each licence. The texts are read when the sheet opens: the GNU
// and Apache ones from the copies every Debian system keeps in
// /usr/share/common-licenses, the short permissive ones from the program's
// own resources.
class Acknowledgements {
public:
    struct Component {
        QString name;
        // One address per line.
        QString source;
        QString copyright;
        QString license;
        // The licence's text (the same for every component under it).
        QString text;
    };

    struct Record {
        QString name;
        QString source;
        QString copyright;
        QString license;
    };

    // Where the text of a licence is found: the first existing file of
    // files, or note when no file holds it.
    struct LicenseText {
        QString license;
        QStringList files;
        QString note;
    };

    static const QList<Record>& records();
    static const QList<LicenseText>& licenseTexts();
    // The records with their licences' texts read now.
    static QList<Component> components();
    // A licence's text, or a sentence saying where it was expected.
    static QString read(const LicenseText& license);
};
