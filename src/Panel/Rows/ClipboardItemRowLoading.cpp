// What a row loads once it is on screen: the code lines cut off the GUI
// thread, the link's page picture, the small thumbnail of a file or picture,
// and the relative time of its diagnostics line.
#include "Panel/Rows/ClipboardItemRow.h"

#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Panel/Rows/ItemAccessibility.h"
#include "Panel/Rows/PreviewLines.h"
#include "Panel/Rows/RelativeTimestamp.h"
#include "Panel/State/Images/ImageCacheService.h"
#include "Platform/Core/Clock.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent>

void ClipboardItemRow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    loadOnAppear();
}

void ClipboardItemRow::loadOnAppear()
{
    loadLinkThumbnailOnAppear();
    loadPreviewThumbnail();
    loadCodeLines();
    // The relative time shows only in the diagnostics line; formatting it
    // for every row that appears would cost a search key dearly.
    if (services_.settings->debugShowTimestamps() && item_->type() != ClipboardItemType::link) {
        refreshTimestamp();
        timestampTimer_.start();
    }
}

void ClipboardItemRow::hideEvent(QHideEvent* event)
{
    endOnScreenWork();
    QWidget::hideEvent(event);
}

void ClipboardItemRow::setInUse(bool inUse)
{
    if (inUse == inUse_)
        return;
    inUse_ = inUse;
    ItemAccessibility::tellInUse(this, inUse);
    if (inUse)
        loadOnAppear();
    else
        endOnScreenWork();
}

void ClipboardItemRow::endOnScreenWork()
{
    timestampTimer_.stop();
    hidePreviewAtOnce();
}

void ClipboardItemRow::refreshTimestamp()
{
    const QString text = RelativeTimestamp::text(item_->timestamp(), services_.clock->now());
    if (text == cachedTimestamp_)
        return;
    cachedTimestamp_ = text;
    if (services_.settings->debugShowTimestamps())
        contentDidChange();
}

void ClipboardItemRow::loadCodeLines()
{
    if (item_->type() != ClipboardItemType::code || !truncatedLines_.isEmpty() || linesLoading_)
        return;
    linesLoading_ = true;
    const auto text = item_->textContent();
    const auto item = item_;
    // Cut off the GUI thread; the lines are stored on the item even when the
    // row has gone, or shows another item, by the time they arrive.
    QtConcurrent::run([text] {
        return buildPreviewLines(text);
    }).then(QCoreApplication::instance(), [item, self = QPointer<ClipboardItemRow>(this)](const QStringList& lines) {
        item->cachedTruncatedLines() = lines;
        if (!self || self->item_ != item)
            return;
        self->linesLoading_ = false;
        self->truncatedLines_ = lines;
        self->contentDidChange();
    });
}

void ClipboardItemRow::loadLinkThumbnailOnAppear()
{
    if (cachedLinkThumbnail_ || item_->type() != ClipboardItemType::link)
        return;
    requestLinkThumbnail(item_->resolvedLinkThumbnailData());
}

void ClipboardItemRow::itemDidChange()
{
    contentDidChange();
    if (item_->type() != ClipboardItemType::link)
        return;
    const auto data = item_->resolvedLinkThumbnailData();
    const std::optional<qsizetype> size = data ? std::optional<qsizetype>(data->size()) : std::nullopt;
    if (size == linkThumbnailSize_)
        return;
    linkThumbnailSize_ = size;
    if (!size || !item_->isLive())
        return;
    requestLinkThumbnail(item_->resolvedItem()->linkThumbnailData());
}

void ClipboardItemRow::requestLinkThumbnail(const std::optional<QByteArray>& bytes)
{
    if (!bytes)
        return;
    services_.images->image(item_->id(), bytes, ImageCacheService::linkThumbnailPrefix)
        .then(this, [this, item = item_](const std::optional<QImage>& image) {
            if (!image || item != item_)
                return;
            cachedLinkThumbnail_ = image;
            contentDidChange();
        });
}

void ClipboardItemRow::loadPreviewThumbnail()
{
    if (previewThumbnail_ || !ImageCacheService::hasItemThumbnail(*item_))
        return;
    services_.images->itemThumbnail(item_).then(this, [this, item = item_](const std::optional<QImage>& image) {
        if (image && item == item_)
            showPreviewThumbnail(*image);
    });
}

void ClipboardItemRow::showPreviewThumbnail(const QImage& image)
{
    // It replaces the placeholder already drawn, so it fades in.
    previewThumbnail_ = image;
    thumbnailFade_.start();
    contentDidChange();
}
