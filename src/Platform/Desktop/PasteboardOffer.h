#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class QMimeData;

// What the pasteboard offers at one moment, read without asking the owner
// more than needed: its format list is taken once, every reader looks
// formats up in that list, and only the data a reader returns is fetched.
// On X11 every question to the clipboard's owner is a blocking round trip
// (Qt asks for the owner again even for a format test), so a whole copy is
// read through one offer. Valid as long as the content it was made from
// (until the next change or write).
class PasteboardOffer {
public:
    // mime may be null: then nothing is offered.
    explicit PasteboardOffer(const QMimeData* mime);

    // The type identifiers on offer, in pasteboard order, with `concealed`
    // added when the password-manager hint says "secret".
    QStringList types() const;
    std::optional<QByteArray> data(const QString& type) const;
    // Text of a type: the plain text (any charset the owner offers) for
    // `string`, the decoded text of every other type.
    std::optional<QString> string(const QString& type) const;
    // The file URLs on offer ("text/uri-list", else GNOME's
    // "x-special/gnome-copied-files"), in order; other URLs are skipped.
    // Absent when no URL list is offered; a list of no file URLs stays empty.
    std::optional<QList<QUrl>> fileURLs() const;
    // Whether a format an image can be decoded from is offered, and the
    // first such image.
    bool canReadImage() const;
    std::optional<QImage> image() const;

private:
    bool offers(const QString& format) const { return offered_.contains(format); }
    std::optional<QByteArray> rawData(const QString& format) const;
    std::optional<QString> plainText() const;
    std::optional<QString> plainTextInCharset() const;

    const QMimeData* mime_;
    QStringList formats_; // in the owner's order, each once
    QSet<QString> offered_;
    mutable std::optional<QStringList> types_;
};
