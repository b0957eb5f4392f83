#include "Settings/Acknowledgements.h"

#include "Platform/Core/Bundle.h"

#include <QFile>

namespace {
const QString noCopyright = QStringLiteral("No copyright line is published with this copy.");
constexpr int maxCopyrightLines = 5;

QString doc(const QString& package)
{
    return QStringLiteral("/usr/share/doc/") + package + QStringLiteral("/copyright");
}

QString commonLicense(const QString& name)
{
    return QStringLiteral("/usr/share/common-licenses/") + name;
}

QString bundled(const QString& name)
{
    return Bundle::resourceDirectory() + QStringLiteral("/licenses/") + name;
}

std::optional<QString> readText(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

QString debianCopyright(const QStringList& lines, qsizetype start)
{
    QStringList field{lines[start].mid(10).trimmed()};
    for (qsizetype i = start + 1; i < lines.size() && field.size() < maxCopyrightLines; ++i) {
        if (!lines[i].startsWith(u' ') && !lines[i].startsWith(u'\t'))
            break;
        field << lines[i].trimmed();
    }
    field.removeAll(QString());
    return field.join(u'\n');
}
} // namespace

const QList<Acknowledgements::Record>& Acknowledgements::records()
{
    static const QList<Record> list{
        {QStringLiteral("Qt"), QStringLiteral("https://www.qt.io\nhttps://code.qt.io"),
            QStringLiteral("GNU Lesser General Public License v3"), {doc(QStringLiteral("libqt6core6"))},
            commonLicense(QStringLiteral("LGPL-3"))},
        {QStringLiteral("highlight.js"), QStringLiteral("https://github.com/highlightjs/highlight.js"),
            QStringLiteral("BSD 3-Clause License"), {bundled(QStringLiteral("highlight.js.LICENSE"))}, {}},
        {QStringLiteral("JavaScriptCore"), QStringLiteral("https://webkitgtk.org"),
            QStringLiteral("GNU Lesser General Public License v2 / BSD"),
            {doc(QStringLiteral("libjavascriptcoregtk-4.1-0"))}, commonLicense(QStringLiteral("LGPL-2"))},
        {QStringLiteral("SQLite"), QStringLiteral("https://sqlite.org"), QStringLiteral("Public domain"),
            {doc(QStringLiteral("libsqlite3-0"))}, {}},
        {QStringLiteral("Magika"), QStringLiteral("https://github.com/google/magika"), QStringLiteral("Apache License 2.0"),
            {bundled(QStringLiteral("magika.LICENSE"))}, {}},
        {QStringLiteral("Guesslang / vscode-languagedetection"),
            QStringLiteral("https://github.com/yoeo/guesslang\nhttps://github.com/microsoft/vscode-languagedetection"),
            QStringLiteral("MIT License"), {bundled(QStringLiteral("vscode-languagedetection.LICENSE"))}, {}},
        {QStringLiteral("FarmHash"), QStringLiteral("https://github.com/google/farmhash"), QStringLiteral("MIT License"),
            {doc(QStringLiteral("libfarmhash0"))}, {}},
        {QStringLiteral("OpenBLAS"), QStringLiteral("https://www.openblas.net"), QStringLiteral("BSD 3-Clause License"),
            {doc(QStringLiteral("libopenblas0-pthread")), doc(QStringLiteral("libopenblas0"))}, {}},
        {QStringLiteral("RE2"), QStringLiteral("https://github.com/google/re2"), QStringLiteral("BSD 3-Clause License"),
            {doc(QStringLiteral("libre2-9"))}, {}},
        {QStringLiteral("TagLib"), QStringLiteral("https://taglib.org"),
            QStringLiteral("GNU Lesser General Public License v2.1 / Mozilla Public License 1.1"),
            {doc(QStringLiteral("libtag1v5-vanilla")), doc(QStringLiteral("libtag1v5"))},
            commonLicense(QStringLiteral("LGPL-2.1"))},
        {QStringLiteral("libX11 / libxcb / libXi"), QStringLiteral("https://gitlab.freedesktop.org/xorg"),
            QStringLiteral("MIT/X11 License"),
            {doc(QStringLiteral("libx11-6")), doc(QStringLiteral("libxcb1")), doc(QStringLiteral("libxi6"))}, {}},
    };
    return list;
}

QList<Acknowledgements::Component> Acknowledgements::components()
{
    QList<Component> loaded;
    for (const Record& record : records())
        loaded << load(record);
    return loaded;
}

Acknowledgements::Component Acknowledgements::load(const Record& record)
{
    Component component{record.name, record.source, noCopyright, record.license, {}};
    std::optional<QString> notice;
    for (const QString& path : record.noticeFiles) {
        notice = readText(path);
        if (notice)
            break;
    }
    if (!notice) {
        component.text = QStringLiteral("The licence notice is not installed on this system; it is expected at ")
            + record.noticeFiles.join(QStringLiteral(" or ")) + u'.';
        return component;
    }
    const QString copyright = copyrightOf(*notice);
    if (!copyright.isEmpty())
        component.copyright = copyright;
    component.text = notice->trimmed();
    if (const auto license = readText(record.licenseFile))
        component.text += QStringLiteral("\n\n") + license->trimmed();
    return component;
}

QString Acknowledgements::copyrightOf(const QString& notice)
{
    const QStringList lines = notice.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].startsWith(QStringLiteral("Copyright:")))
            return debianCopyright(lines, i);
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        if (text.startsWith(QStringLiteral("Copyright"), Qt::CaseInsensitive))
            return text;
    }
    return {};
}
