#pragma once

#include <QHash>
#include <QString>

// The keys and values of one group ("[Desktop Entry]", "[Default Applications]")
// of an XDG key file: desktop files and mimeapps.list share this form. Comment
// lines and lines without a key are skipped; an unreadable file gives nothing.
QHash<QString, QString> readKeyFileGroup(const QString& path, const QString& group);
