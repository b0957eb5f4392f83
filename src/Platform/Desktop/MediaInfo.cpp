/*
 * Pulls the bytes of embedded pictures out of an audio file through TagLib, without decoding them.
 * FileRef picks the file class, and artworkImages() takes the one branch that matches it,
 * appending to a single list. A file type without a branch gives an empty list, as an unreadable
 * file does.
 */
#include "Platform/Desktop/MediaInfo.h"

#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4file.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

namespace MediaInfo {

namespace {
// Makes a deep copy, because TagLib's data does not outlive the FileRef in artworkImages().
QByteArray bytes(const TagLib::ByteVector& data)
{
    return QByteArray(data.data(), static_cast<qsizetype>(data.size()));
}

void addId3Pictures(TagLib::ID3v2::Tag* tag, QList<QByteArray>& out)
{
    if (!tag)
        return;
    // The map holds base-class frames; the cast passes over one that TagLib did not build as a
    // picture frame.
    for (TagLib::ID3v2::Frame* frame : tag->frameListMap()["APIC"])
        if (auto* picture = dynamic_cast<TagLib::ID3v2::AttachedPictureFrame*>(frame))
            out.append(bytes(picture->picture()));
}

void addFlacPictures(const TagLib::List<TagLib::FLAC::Picture*>& pictures, QList<QByteArray>& out)
{
    for (TagLib::FLAC::Picture* picture : pictures)
        out.append(bytes(picture->data()));
}
} // namespace

QList<QByteArray> artworkImages(const QString& path)
{
    QList<QByteArray> found;
    const QByteArray encoded = path.toLocal8Bit();
    // The false skips audio properties such as length and bitrate, which are not needed here. ref
    // owns the file object, so the pointer below is good only while ref lives.
    TagLib::FileRef ref(encoded.constData(), false);
    TagLib::File* file = ref.file();
    if (!file || !file->isValid())
        return found;
    if (auto* mpeg = dynamic_cast<TagLib::MPEG::File*>(file)) {
        // With false TagLib returns null instead of creating a missing tag, which addId3Pictures()
        // accepts.
        addId3Pictures(mpeg->ID3v2Tag(false), found);
    } else if (auto* mp4 = dynamic_cast<TagLib::MP4::File*>(file)) {
        if (TagLib::MP4::Tag* tag = mp4->tag(); tag && tag->contains("covr"))
            for (const TagLib::MP4::CoverArt& art : tag->item("covr").toCoverArtList())
                found.append(bytes(art.data()));
    } else if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
        // FLAC files can hold pictures in three places. All are read in this order, and a picture
        // stored in two of them appears twice.
        addId3Pictures(flac->ID3v2Tag(false), found);
        addFlacPictures(flac->pictureList(), found);
        if (TagLib::Ogg::XiphComment* xiph = flac->xiphComment(false))
            addFlacPictures(xiph->pictureList(), found);
    } else if (auto* vorbis = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) {
        if (TagLib::Ogg::XiphComment* xiph = vorbis->tag())
            addFlacPictures(xiph->pictureList(), found);
    }
    return found;
}

} // namespace MediaInfo
