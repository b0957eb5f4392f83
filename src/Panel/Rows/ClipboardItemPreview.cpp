/*
 * Builds the hover preview of one item in a vertical layout: text, code, file picture, colour or
 * link. The constructor takes the pictures the image cache already holds and then builds the
 * content; the first show requests the missing ones. Each answer lowers the count of running loads
 * and calls updateImageAreas, which decides between picture, loading dots and icon. Code lines
 * work in a similar way: each signals when its highlighting arrives, and fillCodeDocument then
 * rewrites the whole document.
 */
#include "Panel/Rows/ClipboardItemPreview.h"

#include "Look/SharedLook.h"
#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Rows/CachedCodeLine.h"
#include "Panel/Rows/CodeLineParts.h"
#include "Panel/Rows/HoverPreviewLines.h"
#include "Platform/Shell/Symbols.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Platform/Desktop/FileTypeIcon.h"
#include "Recognition/Highlight/HighlightCacheService.h"

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr qreal corner = 8;

// The 200-point picture square: a picture (fitted or filling), a faint
// placeholder with a symbol, or three dots while a picture is on its way.
class ImageArea final : public QWidget {
public:
    enum class Mode { fit, fill };

    explicit ImageArea(Mode mode, QWidget* parent)
        : QWidget(parent)
        , mode_(mode)
    {
        setFixedSize(ClipboardItemPreview::imageSide, ClipboardItemPreview::imageSide);
    }
    void setImage(std::optional<QImage> image)
    {
        image_ = std::move(image);
        update();
    }
    void setPlaceholder(QString symbol, bool tinted)
    {
        symbol_ = std::move(symbol);
        tinted_ = tinted;
        update();
    }
    void setColor(QColor color)
    {
        color_ = color;
        update();
    }

protected:
    // A colour wins over a picture and a picture over the symbol; the dots are what remains when
    // none of them is set.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF square(rect());
        const QColor primary = palette().color(QPalette::WindowText);
        QPainterPath shape;
        if (color_) {
            // Half a point in on each side keeps the outline, 1 wide, wholly inside the widget
            // instead of cut at its edge.
            shape.addRoundedRect(square.adjusted(0.5, 0.5, -0.5, -0.5), corner, corner);
            painter.fillPath(shape, *color_);
            painter.setPen(QPen(SharedLook::withOpacity(primary, 0.1), 1));
            painter.drawPath(shape);
            return;
        }
        if (image_ && !image_->isNull()) {
            QSizeF size = image_->deviceIndependentSize();
            // In a square of 200, a picture of 400 by 200 becomes 200 by 100 when fitted, with 50
            // free above and below. When filling it stays 400 by 200 and only its middle shows.
            size.scale(square.size(), mode_ == Mode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
            QRectF target(QPointF(), size);
            target.moveCenter(square.center());
            // A fitted picture is clipped to its own outline, so its corners are rounded even
            // where it is smaller than the square.
            shape.addRoundedRect(mode_ == Mode::fit ? target : square, corner, corner);
            painter.setClipPath(shape);
            painter.drawImage(target, *image_);
            return;
        }
        if (symbol_.isEmpty()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(SharedLook::withOpacity(primary, 0.35));
            for (int i = -1; i <= 1; ++i)
                painter.drawEllipse(square.center() + QPointF(i * 10, 0), 2.5, 2.5);
            return;
        }
        shape.addRoundedRect(square, corner, corner);
        if (tinted_)
            painter.fillPath(shape, SharedLook::withOpacity(primary, 0.08));
        // The tinted placeholder has a background and a small symbol; without a background the
        // symbol itself is drawn large.
        const int side = tinted_ ? 40 : 120;
        painter.drawPixmap(QPointF(square.center().x() - side / 2.0, square.center().y() - side / 2.0),
            Symbols::pixmap(symbol_, side, SharedLook::withOpacity(primary, 0.55), devicePixelRatioF()));
    }

private:
    Mode mode_;
    std::optional<QImage> image_;
    std::optional<QColor> color_;
    QString symbol_;
    bool tinted_ = false;
};

QFont textFont(qreal size, bool medium = false)
{
    QFont font = QApplication::font();
    // QFont does not accept a pixel size of zero or less, so at least 1 is used.
    font.setPixelSize(std::max(1, qRound(size)));
    if (medium)
        font.setWeight(QFont::Medium);
    return font;
}

bool isFileKind(const ClipboardItem& item)
{
    return item.type() == ClipboardItemType::file || item.type() == ClipboardItemType::media;
}

std::optional<QByteArray> previewData(const ClipboardItem& item)
{
    // The preview stored for the item's own kind comes first; the media image data is the fallback
    // for both kinds.
    const auto own =
        item.type() == ClipboardItemType::media ? item.resolvedMediaPreviewData() : item.resolvedFilePreviewData();
    return own ? own : item.resolvedMediaImageData();
}

std::optional<QByteArray> linkData(const ClipboardItem& item)
{
    const auto preview = item.resolvedLinkPreviewData();
    return preview ? preview : item.resolvedLinkThumbnailData();
}

QList<QUrl> availableURLs(ClipboardItem& item)
{
    if (item.cachedAvailableURLs())
        return *item.cachedAvailableURLs();
    // Called for its side effect, as the count is dropped: the cached list is read again
    // afterwards, and if there is still none the result is empty.
    item.itemCount(false);
    return item.cachedAvailableURLs().value_or(QList<QUrl>());
}

} // namespace

ClipboardItemPreview::ClipboardItemPreview(const RowServices& services, std::shared_ptr<ClipboardItem> item, QWidget* parent)
    : QWidget(parent)
    , services_(services)
    , item_(std::move(item))
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(outerPadding, outerPadding, outerPadding, outerPadding);
    // The widget takes its size from the layout and follows it when the content changes; a resize
    // from outside has no lasting effect.
    layout_->setSizeConstraint(QLayout::SetFixedSize);
    // Has to come before buildContent, which ends by handing these pictures to the image area, so
    // a cached picture shows from the start.
    seedImages();
    buildContent();
}

ClipboardItemPreview::~ClipboardItemPreview() = default;

void ClipboardItemPreview::seedImages()
{
    ImageCacheService& cache = *services_.images;
    const ClipboardItem& item = *item_;
    if (isFileKind(item)) {
        if (const auto url = item.fileURL()) {
            // With a file URL the cache key is made from the URL, otherwise from the item's id.
            // The prefixes have to match those in loadImages, or pictures loaded there would not
            // be found here.
            previewImage_ = cache.cached(ImageCacheService::thumbnailKey(ImageCacheService::largeThumbnailPrefix, *url));
            thumbnailImage_ = cache.cached(ImageCacheService::thumbnailKey(ImageCacheService::thumbnailPrefix, *url));
        } else {
            if (previewData(item))
                previewImage_ = cache.cached(ImageCacheService::imageKey(ImageCacheService::previewPrefix, item.id()));
            if (ImageCacheService::storedThumbnailData(item))
                thumbnailImage_ = cache.cached(ImageCacheService::imageKey(ImageCacheService::thumbnailPrefix, item.id()));
        }
    } else if (item.type() == ClipboardItemType::link && linkData(item)) {
        linkImage_ = cache.cached(ImageCacheService::imageKey(ImageCacheService::linkPreviewPrefix, item.id()));
    }
}

void ClipboardItemPreview::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadImages();
}

void ClipboardItemPreview::loadImages()
{
    // A widget can be shown repeatedly, but the requests go out only the first time.
    // updateImageAreas also reads this flag, to tell a preview that has not asked yet from one
    // whose requests are all answered.
    if (loadStarted_)
        return;
    loadStarted_ = true;
    ImageCacheService& cache = *services_.images;
    QPointer<ClipboardItemPreview> self(this);
    // Each request is counted until it is answered, so the image areas can
    // tell "still loading" from "no picture will come".
    const auto store = [self](std::optional<QImage> ClipboardItemPreview::*state) {
        // state points to the member that receives the picture, so one handler serves the preview,
        // the thumbnail and the link picture.
        return [self, state](const std::optional<QImage>& image) {
            if (!self)
                return;
            // Lowered before updateImageAreas reads it, so that the last answer, if it brings no
            // picture, turns the dots into an icon. An empty answer leaves the member as it was.
            --self->loadsUnderway_;
            if (image)
                self->*state = image;
            self->updateImageAreas();
            if (image)
                emit self->imagesChanged();
        };
    };
    const auto ask = [this, &store](ImageCacheService::Answer answer, std::optional<QImage> ClipboardItemPreview::*state) {
        // Raised before the handler is attached, so the count cannot drop below zero should an
        // answer be ready at once.
        ++loadsUnderway_;
        answer.then(this, store(state));
    };
    const ClipboardItem& item = *item_;
    if (isFileKind(item) && item.fileURL()) {
        // Both sizes are requested independently. The small one can be shown while the large one
        // is still on its way.
        if (!thumbnailImage_)
            ask(cache.thumbnail(item, ImageCacheService::thumbnailPrefix), &ClipboardItemPreview::thumbnailImage_);
        if (!previewImage_)
            ask(cache.largeThumbnail(item, ImageCacheService::largeThumbnailPrefix), &ClipboardItemPreview::previewImage_);
    } else if (isFileKind(item)) {
        if (!previewImage_ && previewData(item))
            ask(cache.image(item.id(), previewData(item), ImageCacheService::previewPrefix),
                &ClipboardItemPreview::previewImage_);
        if (!thumbnailImage_)
            ask(cache.image(item.id(), ImageCacheService::storedThumbnailData(item), ImageCacheService::thumbnailPrefix),
                &ClipboardItemPreview::thumbnailImage_);
    } else if (item.type() == ClipboardItemType::link && !linkImage_) {
        ask(cache.image(item.id(), linkData(item), ImageCacheService::linkPreviewPrefix), &ClipboardItemPreview::linkImage_);
    }
    updateImageAreas();
}

void ClipboardItemPreview::buildContent()
{
    switch (item_->type()) {
    case ClipboardItemType::text:
    case ClipboardItemType::code:
        buildTextPreview();
        break;
    case ClipboardItemType::file:
    case ClipboardItemType::media:
        buildFilePreview();
        break;
    case ClipboardItemType::color:
        buildColorPreview();
        break;
    case ClipboardItemType::link:
        buildLinkPreview();
        break;
    }
    // Returns at once where there is no image area, as for text. A file shows its seeded picture
    // here, or the dots if it has picture data still to load.
    updateImageAreas();
}

QLabel* ClipboardItemPreview::addText(const QString& text, qreal size, bool secondary, int maxLines, bool medium)
{
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(textFont(size, medium));
    const QFontMetrics metrics(label->font());
    QString shown = text;
    // A limit of exactly 1 shortens the text in the middle to the picture's width. Any other value
    // wraps it, and above 1 the height is capped as well: 3 lines with a spacing of 18 give at
    // most 54, and further lines are cut off.
    if (maxLines == 1)
        shown = metrics.elidedText(text, Qt::ElideMiddle, imageSide);
    else
        label->setWordWrap(true);
    label->setText(shown);
    label->setMaximumWidth(imageSide);
    if (maxLines > 1)
        label->setMaximumHeight(metrics.lineSpacing() * maxLines);
    if (secondary) {
        QPalette colors = label->palette();
        colors.setColor(QPalette::WindowText, SharedLook::withOpacity(palette().color(QPalette::WindowText), 0.55));
        label->setPalette(colors);
    }
    layout_->addWidget(label);
    return label;
}

void ClipboardItemPreview::buildTextPreview()
{
    AppSettings& settings = *services_.settings;
    const qreal size = settings.fontSize();
    const auto text = item_->textContent();
    if (!text) {
        addText(tr("No content"), size, true);
        return;
    }
    const HoverPreviewLines shown = HoverPreviewLines::of(*text);
    const bool code = item_->type() == ClipboardItemType::code;
    textView_ = new QTextEdit(this);
    textView_->setReadOnly(true);
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setLineWrapMode(QTextEdit::NoWrap);
    // The viewport's fill and the base colour are both switched off, so the preview's own
    // background shows behind the text.
    textView_->viewport()->setAutoFillBackground(false);
    textView_->setAttribute(Qt::WA_TranslucentBackground);
    QPalette transparent = textView_->palette();
    transparent.setColor(QPalette::Base, Qt::transparent);
    textView_->setPalette(transparent);
    textView_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (code) {
        QFont font = settings.codeFont(size);
        font.setPixelSize(qRound(size));
        textView_->setFont(font);
        for (int i = 0; i < shown.lines.size(); ++i) {
            // The indent is kept apart from the text that gets highlighted. codeIndents_ and
            // codeLines_ grow together, and fillCodeDocument pairs them by index.
            const CodeLineParts parts = CodeLineParts::of(shown.lines.at(i));
            codeIndents_.append(parts.shownIndent);
            auto* line = new CachedCodeLine(*services_.highlights, this);
            line->setLine({parts.rest, item_, i, item_->resolvedCodeLanguage(),
                SharedLook::appearanceOf(palette()) == SharedLook::Appearance::dark, settings.codeTheme(),
                HighlightContext::preview});
            connect(line, &CachedCodeLine::changed, this, &ClipboardItemPreview::fillCodeDocument);
            codeLines_.push_back(line);
        }
        // Filled now with cached or plain text, because the size below is measured from the
        // document. Highlighting that arrives later refills it but does not change the fixed size.
        fillCodeDocument();
    } else {
        textView_->setFont(textFont(size));
        textView_->setPlainText(shown.lines.join(u'\n'));
    }
    // As wide and as tall as the lines need, within the limits, laid out
    // once at that width and never at the widget's own: plain text wraps at
    // the width limit, code lines are cut there, and a scroll bar, when the
    // lines are taller than the limit, comes beside the text instead of
    // narrowing it (which would wrap the lines again and hide the last).
    textView_->setCursorWidth(0);
    textView_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QTextDocument* document = textView_->document();
    // Set before measuring, as the margin counts towards both the ideal width and the height.
    document->setDocumentMargin(0);
    // Rounded up with one more to spare, so that rounding cannot wrap the longest line: 180.3
    // becomes 182, unless the limit is lower.
    const int width = std::min<int>(int(std::ceil(document->idealWidth())) + 1, textWidthLimit);
    if (!code) {
        textView_->setLineWrapMode(QTextEdit::FixedPixelWidth);
        textView_->setLineWrapColumnOrWidth(width);
    }
    // Read only after the wrap width is set, since wrapped text grows taller as it gets narrower.
    const int height = int(std::ceil(document->size().height()));
    const bool scrolls = height > scrollHeightLimit;
    textView_->setVerticalScrollBarPolicy(scrolls ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    const int bar = scrolls ? textView_->verticalScrollBar()->sizeHint().width() : 0;
    textView_->setFixedSize(width + bar, std::min(height, scrollHeightLimit));
    layout_->addWidget(textView_);
    if (shown.truncated) {
        QLabel* more = addText(QStringLiteral("…"), size, true);
        if (code)
            more->setFont(textView_->font());
    }
}

void ClipboardItemPreview::fillCodeDocument()
{
    if (!textView_)
        return;
    QTextDocument* document = textView_->document();
    document->clear();
    QTextCursor cursor(document);
    QTextCharFormat indentFormat;
    indentFormat.setForeground(SharedLook::withOpacity(palette().color(QPalette::WindowText), 0.55));
    for (size_t i = 0; i < codeLines_.size(); ++i) {
        // A cleared document still has one empty block, which takes the first line. Only later
        // lines add a block, so there is no blank line at the top.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(codeIndents_.at(qsizetype(i)), indentFormat);
        const AttributedText line = codeLines_[i]->displayText();
        // Marks how far the line has been written; text between runs goes in with the default
        // format. This needs runs in ascending order without overlap. With 10 characters and one
        // run at 4 of length 3, characters 0 to 3 are plain, 4 to 6 styled and 7 to 9 plain.
        qsizetype at = 0;
        for (const TextRun& run : line.runs()) {
            if (run.start > at)
                cursor.insertText(line.text().mid(at, run.start - at), QTextCharFormat());
            QTextCharFormat format;
            if (run.style.foreground.isValid())
                format.setForeground(run.style.foreground);
            if (run.style.bold)
                format.setFontWeight(QFont::Bold);
            format.setFontItalic(run.style.italic);
            cursor.insertText(line.text().mid(run.start, run.length), format);
            at = run.start + run.length;
        }
        if (at < line.text().size())
            cursor.insertText(line.text().mid(at), QTextCharFormat());
    }
}

void ClipboardItemPreview::buildFilePreview()
{
    const qreal size = services_.settings->fontSize();
    const QList<QUrl> urls = availableURLs(*item_);
    // Several files are shown by name only. imageArea_ stays unset, so picture answers change
    // nothing on screen.
    if (urls.size() >= 2) {
        // The list is 200 wide whatever the names' lengths.
        layout_->setSpacing(4);
        for (int i = 0; i < std::min<int>(urls.size(), namesListed); ++i)
            addText(QFileInfo(urls.at(i).path()).fileName(), size, false)->setFixedWidth(imageSide);
        if (urls.size() > namesListed)
            addText(tr("…"), size, true)->setFixedWidth(imageSide);
        return;
    }
    layout_->setSpacing(8);
    imageArea_ = new ImageArea(ImageArea::Mode::fit, this);
    layout_->addWidget(imageArea_, 0, Qt::AlignHCenter);
    QString name = item_->displayTitle().value_or(QString());
    if (name.isEmpty()) {
        // Without a title the name comes from the first available URL, then from the item's own
        // file URL, and last from the fixed word.
        const auto first = !urls.isEmpty() ? std::optional<QUrl>(urls.first()) : item_->fileURL();
        name = first ? QFileInfo(first->path()).fileName() : QStringLiteral("File");
    }
    addText(name, size, false, 2, true);
}

void ClipboardItemPreview::buildColorPreview()
{
    // Kept out of imageArea_, so updateImageAreas does not touch the swatch.
    auto* swatch = new ImageArea(ImageArea::Mode::fit, this);
    // An unresolved colour is painted transparent, which leaves only the outline.
    swatch->setColor(item_->resolvedColor().value_or(QColor(Qt::transparent)));
    layout_->setSpacing(8);
    layout_->addWidget(swatch, 0, Qt::AlignHCenter);
    QLabel* label =
        addText(item_->displayTitle().value_or(QStringLiteral("Unknown Color")), services_.settings->fontSize(), false);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(qRound(services_.settings->fontSize()));
    label->setFont(mono);
}

void ClipboardItemPreview::buildLinkPreview()
{
    const qreal size = services_.settings->fontSize();
    layout_->setSpacing(8);
    imageArea_ = new ImageArea(ImageArea::Mode::fill, this);
    layout_->addWidget(imageArea_, 0, Qt::AlignHCenter);
    QString title = item_->resolvedLinkTitle().value_or(QString());
    // The host stands in only when no title is resolved; an empty title stays empty. Text that
    // yields no host gives the fixed word.
    if (!item_->resolvedLinkTitle()) {
        const QString host = QUrl(item_->textContent().value_or(QString())).host();
        title = host.isEmpty() ? QStringLiteral("Link") : stripWWWPrefix(host);
    }
    addText(title, size, false, 3, true);
    if (const auto description = item_->resolvedLinkDescription(); description && !description->isEmpty())
        addText(*description, size - 1, true, 5);
    QLabel* address = addText(item_->displayTitle().value_or(QString()), size - 1, false);
    // Set again from the full title and shortened at its end, so the beginning of the address
    // stays in view. The label's own font is used for measuring, as it is one pixel smaller than
    // the title's.
    address->setText(
        QFontMetrics(address->font()).elidedText(item_->displayTitle().value_or(QString()), Qt::ElideRight, imageSide));
    QPalette colors = address->palette();
    colors.setColor(QPalette::WindowText, SharedLook::linkText(palette()));
    address->setPalette(colors);
}

void ClipboardItemPreview::updateImageAreas()
{
    // The cast relies on imageArea_ being given only ImageArea objects, as the file and link
    // builders do.
    auto* area = static_cast<ImageArea*>(imageArea_);
    if (!area)
        return;
    if (item_->type() == ClipboardItemType::link) {
        // Both are handed over, and painting prefers the picture. As a symbol is set, a link shows
        // that while loading instead of dots.
        area->setImage(linkImage_);
        area->setPlaceholder(QStringLiteral("safari"), true);
        return;
    }
    const ClipboardItem& item = *item_;
    const bool hasPicture = item.fileURL() || previewData(item) || ImageCacheService::storedThumbnailData(item);
    // The large preview is preferred, with the thumbnail in its place until it arrives or if it
    // never does.
    const std::optional<QImage>& picture = previewImage_ ? previewImage_ : thumbnailImage_;
    // The picture, or the loading dots while it may still come.
    if (hasPicture && (picture || !loadStarted_ || loadsUnderway_ > 0)) {
        // The picture may be empty here, which paints the dots as long as no symbol was set. With
        // two requests and no pictures, the first answer leaves a count of 1 and the dots stay;
        // the second brings it to 0 and the code goes on to the icon.
        area->setImage(picture);
        return;
    }
    // No picture: the icon of the file's type, or the kind's symbol without a file.
    QList<QUrl> urls = availableURLs(*item_);
    if (urls.isEmpty() && item.fileURL())
        urls.append(*item.fileURL());
    if (!urls.isEmpty() && urls.first().isLocalFile()) {
        // Requested at twice the area's side, which leaves detail for screens with a scale of 2;
        // painting fits it into the square. Only a local URL has a path to look up.
        area->setImage(FileTypeIcon::forPath(urls.first().toLocalFile(), 2 * imageSide));
        return;
    }
    area->setPlaceholder(item.type() == ClipboardItemType::file ? QStringLiteral("doc") : QStringLiteral("photo"), false);
}

QStringList ClipboardItemPreview::shownTexts() const
{
    QStringList texts;
    for (int i = 0; i < layout_->count(); ++i) {
        // Layout order is the order from top to bottom. Labels give their text as shortened for
        // display, and image areas match neither cast and add nothing.
        QWidget* widget = layout_->itemAt(i)->widget();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts.append(label->text());
        else if (auto* edit = qobject_cast<QTextEdit*>(widget))
            texts.append(edit->toPlainText());
    }
    return texts;
}
