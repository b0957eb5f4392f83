#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Embedded artwork of audio files, read from their tags: ID3v2 pictures
// first, then MP4 cover art, then the pictures of FLAC and Ogg files.
// Blocking file I/O; call it off the main thread.
namespace MediaInfo {

// Every embedded picture's bytes, in that order; empty when the file has
// none or cannot be read.
QList<QByteArray> artworkImages(const QString& path);

} // namespace MediaInfo
