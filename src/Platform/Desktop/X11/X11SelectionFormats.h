#pragma once

#include "Platform/Desktop/Pasteboard.h"

#include <QByteArray>
#include <QHash>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <memory>

// How an X11 selection owner's targets become the formats the rest of the
// program reads (as Qt names them: the X text targets are "text/plain"),
// and which targets' data a read needs. Pure functions.
namespace X11SelectionFormats {

// A capture reads what classification looks at (the text, markup, file
// and colour forms, the first image); a copy to put back reads every form.
using Purpose = Pasteboard::ReadPurpose;

// The targets whose data the read asks for, in the owner's order.
QStringList targetsToRead(const QStringList& targets, Purpose purpose);
// The content as MIME data: every format the targets stand for, in the
// owner's order, with the data read (the text as UTF-8 under "text/plain").
// A format whose data was not asked for is listed with no bytes, one that
// the owner refused is left out.
std::unique_ptr<QMimeData> mimeData(const QStringList& targets, const QHash<QString, QByteArray>& data, Purpose purpose);

} // namespace X11SelectionFormats
