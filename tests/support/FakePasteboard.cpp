#include "support/FakePasteboard.h"

FakePasteboard::FakePasteboard()
{
    Pasteboard::setGeneral(this);
}

FakePasteboard::~FakePasteboard()
{
    Pasteboard::setGeneral(nullptr);
}

qint64 FakePasteboard::setContents(QMimeData* data)
{
    mime_.reset(data ? data : new QMimeData);
    // A new owner answers.
    silent = false;
    ++changeCount_;
    if (reporting)
        reportChange();
    return changeCount_;
}

qint64 FakePasteboard::clearContents()
{
    ++clearCount_;
    return setContents(nullptr);
}

void FakePasteboard::copy(const QList<std::pair<QString, QByteArray>>& data)
{
    auto* mime = new QMimeData;
    for (const auto& [type, bytes] : data)
        mime->setData(type, bytes);
    setContents(mime);
}

void FakePasteboard::copyText(const QString& text)
{
    copy({{PasteboardType::string, text.toUtf8()}});
}

void FakePasteboard::copyImageObject(const QImage& image)
{
    auto* mime = new QMimeData;
    mime->setImageData(image);
    setContents(mime);
}

void FakePasteboard::addLazily(const QString& type, const QByteArray& bytes)
{
    mime_->setData(type, bytes);
}

void FakePasteboard::fetch(ReadPurpose, Fetched done)
{
    done(silent ? nullptr : contents());
}
