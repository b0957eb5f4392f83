#include "Panel/State/Paste/SvgFileText.h"

#include "Model/ClipboardItem.h"

#include <QFile>
#include <QStringDecoder>

#include <memory>

namespace {

bool beginsWithMarkup(const QString& text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    const QStringView rest = QStringView(text).mid(start);
    return rest.startsWith(u"<?xml") || rest.startsWith(u"<svg");
}

} // namespace

namespace {

// The file opened and its start found to be SVG markup, or nothing.
std::unique_ptr<QFile> openSvgFile(const ClipboardItem& item)
{
    const auto bookmarked = item.bookmarkedFileURL();
    if (!bookmarked || !bookmarked->url.isLocalFile())
        return nullptr;
    auto file = std::make_unique<QFile>(bookmarked->url.toLocalFile());
    if (!file->open(QIODevice::ReadOnly) || file->size() > SvgFileText::maximumFileSize)
        return nullptr;
    // The prefix may end inside a character; a stateful decoder keeps it
    // pending instead of calling it an error.
    QStringDecoder prefixDecoder(QStringDecoder::Utf8);
    const QString prefix = prefixDecoder.decode(file->read(SvgFileText::prefixSize));
    if (prefixDecoder.hasError() || !beginsWithMarkup(prefix))
        return nullptr;
    return file;
}

} // namespace

bool SvgFileText::isSvgFile(const ClipboardItem& item)
{
    return openSvgFile(item) != nullptr;
}

std::optional<QString> SvgFileText::svgFileText(const ClipboardItem& item)
{
    const auto file = openSvgFile(item);
    if (!file || !file->seek(0))
        return std::nullopt;
    const QByteArray bytes = file->read(maximumFileSize + 1);
    if (bytes.size() > maximumFileSize)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
