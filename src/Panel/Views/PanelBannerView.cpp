/*
 * Lays out and paints the banner and turns clicks on it into the Actions callbacks. The type
 * decides in the constructor which optional parts exist: the action button and hint for
 * updateReady, the close button otherwise. layoutFor measures the parts for a width without moving
 * them; the size hints read its height and relayout applies its rectangles. Fonts have to be set
 * before measuring, since the sizes come from the labels' font metrics.
 */
#include "Panel/Views/PanelBannerView.h"

#include "Panel/Views/ForegroundStyle.h"
#include "Panel/Views/SymbolButton.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

// Space between the widget's edge and the painted background; together with sidePadding the
// content starts 18 pixels in from either side.
constexpr int outerMargin = 9;
constexpr int sidePadding = 9;
constexpr int verticalPadding = 6;
constexpr int spacing = 8;
constexpr int rowGap = 4;
constexpr int cornerRadius = 6;
constexpr int closeGlyphSize = 9;
constexpr int closeFrame = 14;

// Places a part of the given size in the middle of a row: a 14 pixel high part in a 26 pixel row
// starting at 6 gets y = 12.
QRect centredVertically(int x, int rowTop, int rowHeight, QSize size)
{
    return QRect(QPoint(x, rowTop + (rowHeight - size.height()) / 2), size);
}

} // namespace

// The result of one measurement, in the banner's own coordinates. Rectangles of parts that are
// absent or hidden stay null, and height includes the padding above and below.
struct PanelBannerView::Geometry {
    bool twoRows = false;
    QRect icon, message, button, close, hint;
    int height = 0;
};

// labelWidth covers the icon, its gap and the message. With 324 available, a label of 202 and a
// button of 114 just fit (202 + 8 + 114 = 324); a button of 115 does not.
bool PanelBannerView::fitsOneRow(int availableWidth, int labelWidth, int buttonWidth)
{
    return labelWidth + spacing + buttonWidth <= availableWidth;
}

PanelBannerView::PanelBannerView(BannerType type, Actions actions, double fontSize, QWidget* parent)
    : QWidget(parent)
    , type_(type)
    , actions_(std::move(actions))
    , fontSize_(fontSize)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    icon_ = new SymbolButton(bannerSymbol(type), fontSize - 1, this);
    icon_->setStyle(SymbolButton::Style::tint);
    icon_->setDecorative(true);
    message_ = new QLabel(bannerMessage(type), this);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    // Lets a click on the text reach the banner itself, which handles it in mouseReleaseEvent.
    message_->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (type == BannerType::updateReady) {
        actionButton_ = new QPushButton(QStringLiteral("Restart to Update"), this);
        actionButton_->setFocusPolicy(Qt::NoFocus);
        actionButton_->setCursor(Qt::ArrowCursor);
        connect(actionButton_, &QPushButton::clicked, this, &PanelBannerView::restartToUpdate);
        hint_ = new QLabel(manualUpdateHint(), this);
        hint_->setTextFormat(Qt::PlainText);
        hint_->setWordWrap(true);
        hint_->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Hidden explicitly, because layoutFor reserves room for the hint as soon as it is not
        // hidden.
        hint_->hide();
    } else {
        closeButton_ = new SymbolButton(QStringLiteral("xmark"), closeGlyphSize, this);
        closeButton_->setFrameSide(closeFrame);
        closeButton_->setStyle(SymbolButton::Style::tint, 0.5);
        connect(closeButton_, &QAbstractButton::clicked, this, &PanelBannerView::dismiss);
    }
    applyFonts();
    applyColors();
}

void PanelBannerView::setFontSize(double fontSize)
{
    // An unchanged size needs no new measurement.
    if (qFuzzyCompare(fontSize_, fontSize))
        return;
    fontSize_ = fontSize;
    // The new fonts must be in place before relayout measures the texts; updateGeometry tells a
    // surrounding layout that the size hints have changed.
    applyFonts();
    updateGeometry();
    relayout();
}

void PanelBannerView::applyFonts()
{
    // Sizes step down from the given one: at 13 the icon and message use 12, the hint and button
    // 11.
    icon_->setPointSize(fontSize_ - 1);
    QFont messageFont = font();
    messageFont.setPixelSize(qRound(fontSize_ - 1));
    message_->setFont(messageFont);
    if (hint_) {
        QFont hintFont = font();
        hintFont.setPixelSize(qRound(fontSize_ - 2));
        hint_->setFont(hintFont);
    }
    if (actionButton_) {
        QFont buttonFont = font();
        buttonFont.setPixelSize(qRound(fontSize_ - 2));
        buttonFont.setWeight(QFont::Medium);
        actionButton_->setFont(buttonFont);
    }
}

// Sets colours on the children only, so the palette change it causes goes to them and does not
// come back to this widget's changeEvent.
void PanelBannerView::applyColors()
{
    const QColor tint = ForegroundStyle::bannerTint(palette());
    QPalette colours = message_->palette();
    colours.setColor(QPalette::WindowText, tint);
    message_->setPalette(colours);
    if (hint_) {
        QPalette hintColours = hint_->palette();
        hintColours.setColor(QPalette::WindowText, ForegroundStyle::secondary(palette()));
        hint_->setPalette(hintColours);
    }
    if (actionButton_) {
        const QColor fill = ForegroundStyle::faded(tint, 0.5);
        const QColor text = ForegroundStyle::primary(palette());
        actionButton_->setStyleSheet(
            QStringLiteral("QPushButton { background: rgba(%1, %2, %3, %4); color: %5; border: none; border-radius: %6px;"
                           " padding: 4px 12px; }")
                .arg(fill.red())
                .arg(fill.green())
                .arg(fill.blue())
                .arg(fill.alphaF())
                .arg(text.name(QColor::HexArgb))
                .arg(cornerRadius));
    }
}

// Computes positions from the width, the fonts and the hint's visibility, never from the current
// height. That lets relayout change the height without altering the result.
PanelBannerView::Geometry PanelBannerView::layoutFor(int width) const
{
    Geometry g;
    const int left = outerMargin + sidePadding;
    // Clamped so that a very narrow banner does not give a negative width; at 360 the content is
    // 360 - 36 = 324 wide.
    const int contentWidth = std::max(0, width - 2 * left);
    const int iconSide = icon_->sizeHint().width();
    const QSize iconSize(iconSide, iconSide);
    const int messageX = left + iconSide + spacing;
    // The width of the text on one line. The label wraps words, so the extra pixel gives it a
    // little slack against breaking a text that should fit.
    const int idealMessageWidth = message_->fontMetrics().horizontalAdvance(message_->text()) + 1;
    int top = verticalPadding;
    int contentBottom = top;

    if (type_ == BannerType::updateSuccess) {
        // Room for the message between the icon and the close button: with 324 of content and a 14
        // pixel icon, 324 - 14 - 8 - 8 - 14 = 280. At least 1, so that heightForWidth gets a
        // positive width.
        const int messageWidth = std::max(1, contentWidth - iconSide - spacing - spacing - closeFrame);
        const int messageHeight = message_->heightForWidth(messageWidth);
        const int rowHeight = std::max({iconSide, messageHeight, closeFrame});
        g.icon = centredVertically(left, top, rowHeight, iconSize);
        // A short message takes just its own width, a long one wraps within the room there is.
        g.message =
            centredVertically(messageX, top, rowHeight, QSize(std::min(messageWidth, idealMessageWidth), messageHeight));
        g.close = centredVertically(left + contentWidth - closeFrame, top, rowHeight, QSize(closeFrame, closeFrame));
        contentBottom = top + rowHeight;
    } else {
        // The action button exists only for updateReady, so a type that reaches this branch must
        // be that one.
        const QSize buttonSize = actionButton_->sizeHint();
        g.twoRows = !fitsOneRow(contentWidth, iconSide + spacing + idealMessageWidth, buttonSize.width());
        if (!g.twoRows) {
            // The whole message fits on one line here, so the line height is enough.
            const int messageHeight = message_->fontMetrics().height();
            const int rowHeight = std::max({iconSide, messageHeight, buttonSize.height()});
            g.icon = centredVertically(left, top, rowHeight, iconSize);
            g.message = centredVertically(messageX, top, rowHeight, QSize(idealMessageWidth, messageHeight));
            g.button = centredVertically(left + contentWidth - buttonSize.width(), top, rowHeight, buttonSize);
            contentBottom = top + rowHeight;
        } else {
            const int messageWidth = std::max(1, left + contentWidth - messageX);
            const int messageHeight = message_->heightForWidth(messageWidth);
            const int rowHeight = std::max(iconSide, messageHeight);
            g.icon = centredVertically(left, top, rowHeight, iconSize);
            g.message = centredVertically(messageX, top, rowHeight, QSize(messageWidth, messageHeight));
            // The button lines up with the message text, not with the icon.
            g.button = QRect(QPoint(messageX, top + rowHeight + rowGap), buttonSize);
            // QRect::bottom() is the last row inside the rectangle, so the next free one is 1
            // further: top 30 and height 26 give 55, and the content ends at 56.
            contentBottom = g.button.bottom() + 1;
        }
        // isHidden rather than isVisible: a hint that has been shown counts even while the banner
        // itself is not on screen.
        if (hint_ && !hint_->isHidden()) {
            const int hintWidth = std::max(1, left + contentWidth - messageX);
            g.hint = QRect(messageX, contentBottom + rowGap, hintWidth, hint_->heightForWidth(hintWidth));
            contentBottom = g.hint.bottom() + 1;
        }
    }
    g.height = contentBottom + verticalPadding;
    return g;
}

int PanelBannerView::heightForWidth(int width) const
{
    return layoutFor(width).height;
}

QSize PanelBannerView::sizeHint() const
{
    // Before a layout has given the banner a useful width, 360 is assumed, so the text is not
    // measured for a tiny one.
    const int width = std::max(this->width(), 360);
    return QSize(width, heightForWidth(width));
}

QSize PanelBannerView::minimumSizeHint() const
{
    return QSize(2 * (outerMargin + sidePadding) + 80, heightForWidth(width()));
}

void PanelBannerView::resizeEvent(QResizeEvent*)
{
    relayout();
}

void PanelBannerView::relayout()
{
    const Geometry g = layoutFor(width());
    twoRows_ = g.twoRows;
    icon_->setGeometry(g.icon);
    message_->setGeometry(g.message);
    if (actionButton_)
        actionButton_->setGeometry(g.button);
    if (closeButton_)
        closeButton_->setGeometry(g.close);
    if (hint_)
        hint_->setGeometry(g.hint);
    // Changing the height triggers resizeEvent and so relayout again; that second pass has the
    // same width, finds the height already right and stops.
    if (height() != g.height)
        setFixedHeight(g.height);
}

void PanelBannerView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    // Inset at the sides only; the background fills the full height.
    background.addRoundedRect(QRectF(outerMargin, 0, width() - 2 * outerMargin, height()), cornerRadius, cornerRadius);
    painter.fillPath(background, ForegroundStyle::faded(ForegroundStyle::bannerTint(palette()), 0.15));
}

void PanelBannerView::mouseReleaseEvent(QMouseEvent* event)
{
    // The release still arrives here when the pointer was dragged off after the press, so the
    // position check lets the user back out of a click.
    if (event->button() == Qt::LeftButton && isBannerClosable(type_) && rect().contains(event->position().toPoint()))
        dismiss();
}

void PanelBannerView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColors();
}

void PanelBannerView::dismiss()
{
    // Animates unless the battery callback exists and returns true; without that callback the
    // argument is true.
    if (actions_.onDismiss)
        actions_.onDismiss(!(actions_.isOnBattery && actions_.isOnBattery()));
}

void PanelBannerView::restartToUpdate()
{
    const bool installing = actions_.installUpdateNow && actions_.installUpdateNow();
    if (!installing && hint_->isHidden()) {
        hint_->show();
        updateGeometry();
        relayout();
    }
    dismiss();
}
