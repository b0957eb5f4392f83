#include "Settings/Acknowledgements.h"

#include "Platform/Core/Bundle.h"

#include <QFile>
#include <QHash>

namespace {
// These names are also the keys that join the two tables, so both must use the constants and not
// spell the name out again. They are built during static initialisation, and the tables copy them
// on first use, so the tables must not be asked for before that is done.
const QString lgpl3 = QStringLiteral("GNU Lesser General Public License v3");
const QString lgpl21 = QStringLiteral("GNU Lesser General Public License v2.1");
const QString lgpl2 = QStringLiteral("GNU Library General Public License v2");
const QString apache2 = QStringLiteral("Apache License 2.0");
const QString bsd3 = QStringLiteral("BSD 3-Clause License");
const QString mit = QStringLiteral("MIT License");
const QString publicDomain = QStringLiteral("Public domain");

// Debian-based systems keep the texts of widely used licences in this directory, so those need not
// be shipped with the application.
QString common(const QString& name)
{
    return QStringLiteral("/usr/share/common-licenses/") + name;
}

// For licences the application carries itself, below its own resource directory.
QString bundled(const QString& name)
{
    return Bundle::resourceDirectory() + QStringLiteral("/licenses/") + name;
}
} // namespace

const QList<Acknowledgements::Record>& Acknowledgements::records()
{
    static const QList<Record> list{
        {QStringLiteral("Qt"), QStringLiteral("https://www.qt.io\nhttps://code.qt.io"),
            QStringLiteral("Copyright (C) 2016-2022 The Qt Company Ltd. and other contributors"), lgpl3},
        {QStringLiteral("SQLite"), QStringLiteral("https://sqlite.org"),
            QStringLiteral("D. Richard Hipp and the SQLite developers have dedicated SQLite to the public domain."),
            publicDomain},
        {QStringLiteral("highlight.js"), QStringLiteral("https://github.com/highlightjs/highlight.js"),
            QStringLiteral("Copyright (c) 2006, Ivan Sagalaev."), bsd3},
        {QStringLiteral("JavaScriptCore"), QStringLiteral("https://webkitgtk.org"),
            QStringLiteral("Copyright (C) Apple Inc., the KDE project and the WebKit contributors"), lgpl2},
        {QStringLiteral("Magika"), QStringLiteral("https://github.com/google/magika"),
            QStringLiteral("Copyright 2023-2024 Google LLC"), apache2},
        {QStringLiteral("Guesslang / vscode-languagedetection"),
            QStringLiteral("https://github.com/yoeo/guesslang\nhttps://github.com/microsoft/vscode-languagedetection"),
            QStringLiteral("Copyright (c) 2017 Y. SOMDA\nCopyright (c) Microsoft Corporation."), mit},
        {QStringLiteral("FarmHash"), QStringLiteral("https://github.com/google/farmhash"),
            QStringLiteral("Copyright (c) 2014 Google, Inc."), mit},
        {QStringLiteral("OpenBLAS"), QStringLiteral("https://www.openblas.net"),
            QStringLiteral("Copyright (c) 2011-2022, The OpenBLAS Project\n"
                           "Copyright (c) 2009-2010, The University of Texas at Austin"),
            bsd3},
        {QStringLiteral("RE2"), QStringLiteral("https://github.com/google/re2"),
            QStringLiteral("Copyright (c) 2009 The RE2 Authors."), bsd3},
        {QStringLiteral("PCRE2"), QStringLiteral("https://github.com/PCRE2Project/pcre2"),
            QStringLiteral("Copyright (c) 1997-2022 University of Cambridge"), bsd3},
        {QStringLiteral("TagLib"), QStringLiteral("https://taglib.org"),
            QStringLiteral("Copyright (C) 2002-2008 Scott Wheeler and the TagLib contributors"), lgpl21},
        {QStringLiteral("GStreamer"), QStringLiteral("https://gstreamer.freedesktop.org"),
            QStringLiteral("Copyright (C) 1999-2000 Erik Walthinsen and the GStreamer contributors"), lgpl21},
        {QStringLiteral("libX11 / libxcb / libXi / libXtst"), QStringLiteral("https://gitlab.freedesktop.org/xorg"),
            QStringLiteral("Copyright The X.Org Foundation and the X Window System contributors"), mit},
    };
    return list;
}

const QList<Acknowledgements::LicenseText>& Acknowledgements::licenseTexts()
{
    // The paths of an entry are alternatives in order of preference, not parts of one text: for
    // the Apache licence the system's copy is tried first, then the bundled one. An entry without
    // paths carries its text in the note instead.
    static const QList<LicenseText> list{
        {lgpl3, {common(QStringLiteral("LGPL-3"))}, {}},
        {lgpl21, {common(QStringLiteral("LGPL-2.1"))}, {}},
        {lgpl2, {common(QStringLiteral("LGPL-2"))}, {}},
        {apache2, {common(QStringLiteral("Apache-2.0")), bundled(QStringLiteral("magika.LICENSE"))}, {}},
        {bsd3, {bundled(QStringLiteral("BSD-3-Clause.txt"))}, {}},
        {mit, {bundled(QStringLiteral("MIT.txt"))}, {}},
        {publicDomain, {},
            QStringLiteral("The authors have dedicated the code to the public domain. Anyone is free to copy, modify, "
                           "publish, use, compile, sell or distribute it, in source or compiled form, for any purpose, "
                           "commercial or not, and by any means.")},
    };
    return list;
}

QString Acknowledgements::read(const LicenseText& license)
{
    for (const QString& path : license.files) {
        QFile file(path);
        // The first file that opens wins and the rest are not looked at; one that cannot be opened
        // is passed over without an error.
        if (file.open(QIODevice::ReadOnly))
            return QString::fromUtf8(file.readAll()).trimmed();
    }
    // Reached when nothing was opened. Without any paths this is the normal case and the note is
    // the text; with paths it means that all of them failed, and the message names each one.
    if (license.files.isEmpty())
        return license.note;
    return QStringLiteral("The text of this licence is not installed on this system; it is expected at ")
        + license.files.join(QStringLiteral(" or ")) + u'.';
}

QList<Acknowledgements::Component> Acknowledgements::components()
{
    // Read once for each licence, not for each component: seven texts serve thirteen components,
    // four of which share the BSD text. The map lives only for this call, so the next call reads
    // the files again.
    QHash<QString, QString> texts;
    for (const LicenseText& license : licenseTexts())
        texts.insert(license.license, read(license));
    QList<Component> list;
    // Follows the order of records. A licence name missing from the map would give an empty text
    // here, not an error.
    for (const Record& record : records())
        list << Component{record.name, record.source, record.copyright, record.license, texts.value(record.license)};
    return list;
}
