/*
 * Reads a bookmarked local file as SVG text in two passes: a short prefix is tested for markup
 * first, so that other files are turned down without being read whole. A step that fails gives
 * nothing rather than partial text.
 */
#include "Panel/State/SvgFileText.h"

#include "Model/ClipboardItem.h"

#include <QFile>
#include <QStringDecoder>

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

std::optional<QString> SvgFileText::svgFileText(const ClipboardItem& item)
{
    const auto bookmarked = item.bookmarkedFileURL();
    if (!bookmarked || !bookmarked->url.isLocalFile())
        return std::nullopt;
    QFile file(bookmarked->url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumFileSize)
        return std::nullopt;

    // The prefix may end inside a character; a stateful decoder keeps it
    // pending instead of calling it an error.
    QStringDecoder prefixDecoder(QStringDecoder::Utf8);
    const QString prefix = prefixDecoder.decode(file.read(prefixSize));
    if (prefixDecoder.hasError() || !beginsWithMarkup(prefix))
        return std::nullopt;

    // Reading the prefix moved the position; without going back the text would lack its start.
    if (!file.seek(0))
        return std::nullopt;
    // One byte beyond the limit is asked for, so a file that grew after the size check is noticed
    // instead of cut off.
    const QByteArray bytes = file.read(maximumFileSize + 1);
    if (bytes.size() > maximumFileSize)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}
