/*
 * Draws the first-run window's buttons, page dots and key caps by hand. Colours are worked out
 * from the palette and SharedLook at each paint, so none are stored in the widgets. The size hints
 * rest on the same fonts and measures as the painting, and have to change with them. In the page
 * dots, a transition feeds a progress value into the dot widths, and each width then sets both the
 * place of the next dot and its own colour.
 */
#include "Onboarding/OnboardingControls.h"

#include "Look/SharedLook.h"

#include <QPainter>
#include <QPainterPath>

namespace {

QFont sizedFont(const QFont& base, int pixels, QFont::Weight weight)
{
    QFont font = base;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

// Scales the alpha the colour already has instead of replacing it: a colour at 0.5 with opacity
// 0.2 ends at 0.1.
QColor withAlpha(QColor color, double opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

// from at 0, to at 1, channel by channel (alpha too).
QColor blended(const QColor& from, const QColor& to, double amount)
{
    const auto mix = [amount](float a, float b) { return a + (b - a) * float(amount); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()), mix(from.blueF(), to.blueF()),
        mix(from.alphaF(), to.alphaF()));
}

} // namespace

AmberPillButton::AmberPillButton(const QString& text, bool small, QWidget* parent)
    : QAbstractButton(parent)
    , small_(small)
{
    setText(text);
    // sizeHint measures the text with this font, so changing the size or weight here also changes
    // the button's width.
    setFont(sizedFont(font(), small ? 12 : 13, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize AmberPillButton::sizeHint() const
{
    const int padding = small_ ? 12 : 20;
    const int width = fontMetrics().horizontalAdvance(text()) + 2 * padding;
    // Only the regular button has a minimum width: a text 30 wide gives 30 + 40 = 70, raised to
    // 88, while the small one stays at 30 + 24 = 54.
    return {small_ ? width : std::max(width, 88), small_ ? 24 : 32};
}

void AmberPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    const QRectF bounds = rect();
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    QColor fill = SharedLook::onboardingAmber(SharedLook::appearanceOf(palette()));
    if (underMouse())
        fill = fill.lighter(108);
    painter.fillPath(capsule, fill);
    // The pressed shade is a translucent black laid over the fill, so it adds to the hover colour
    // instead of replacing it.
    if (isDown())
        painter.fillPath(capsule, QColor(0, 0, 0, 31));
    painter.setPen(SharedLook::onboardingInk());
    painter.drawText(bounds, Qt::AlignCenter, text());
}

QuietTextButton::QuietTextButton(const QString& text, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(text);
    setFont(sizedFont(font(), 13, QFont::Medium));
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize QuietTextButton::sizeHint() const
{
    // The text is drawn centred, so the extra 16 becomes 8 on each side.
    return {fontMetrics().horizontalAdvance(text()) + 16, 32};
}

void QuietTextButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor text = palette().color(QPalette::WindowText);
    painter.setPen(underMouse() || isDown() ? text : withAlpha(text, 0.55));
    painter.drawText(rect(), Qt::AlignCenter, this->text());
}

PageDots::PageDots(FrameClock& frames, int count, int index, QWidget* parent)
    : QWidget(parent)
    , count_(count)
    , index_(index)
    , change_(frames)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Pages count from 0 in the code but from 1 in the spoken name: index 0 of 4 reads "Page 1 of
    // 4".
    setAccessibleName(QStringLiteral("Page %1 of %2").arg(index + 1).arg(count_));
}

void PageDots::setIndex(int index, bool animated)
{
    // Going on with the same index would make previous_ equal to index_ and replay the widening of
    // a dot that is already current.
    if (index == index_)
        return;
    previous_ = index_;
    index_ = index;
    setAccessibleName(QStringLiteral("Page %1 of %2").arg(index + 1).arg(count_));
    change_.run(animated ? changeDuration : std::chrono::milliseconds::zero(), [this](double progress) {
        progress_ = progress;
        update();
    });
}

// During a change the two moving dots always add up to 24: at progress 0.25 the new one is 9 wide
// and the old one 15. The row therefore keeps its total width. The initial previous_ of -1 matches
// no page.
double PageDots::dotWidth(int page) const
{
    // The old current dot narrows while the new one widens.
    if (page == index_)
        return 6 + 12 * progress_;
    if (page == previous_)
        return 18 - 12 * progress_;
    return 6;
}

QSize PageDots::sizeHint() const
{
    // With no pages the gap count below would be -1 and the width negative.
    if (count_ <= 0)
        return {0, 6};
    const bool hasCurrent = index_ >= 0 && index_ < count_;
    // Four pages with a current one take 24 for the dots, 18 for the gaps and 12 for the widened
    // dot, 54 in all. An index outside the range widens no dot, so the 12 is left out.
    return {count_ * 6 + (count_ - 1) * 6 + (hasCurrent ? 12 : 0), 6};
}

void PageDots::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QSize total = sizeHint();
    double x = (width() - total.width()) / 2.0;
    const double y = (height() - 6) / 2.0;
    const QColor grey = withAlpha(palette().color(QPalette::WindowText), 0.2);
    const QColor amber = SharedLook::onboardingAmber(SharedLook::appearanceOf(palette()));
    for (int page = 0; page < count_; ++page) {
        const double w = dotWidth(page);
        // Amber in step with the width: a full capsule is amber, a circle grey.
        painter.setBrush(blended(grey, amber, (w - 6) / 12));
        painter.drawRoundedRect(QRectF(x, y, w, 6), 3, 3);
        // Steps by the dot's width at this moment, which keeps the gap at 6 while dots grow and
        // shrink.
        x += w + 6;
    }
}

Keycap::Keycap(const QString& label, QWidget* parent)
    : QWidget(parent)
    , label_(label)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QFont Keycap::labelFont() const
{
    // size() counts UTF-16 units, so a single symbol stored as a surrogate pair is treated as a
    // longer label.
    return sizedFont(font(), label_.size() < 2 ? 14 : 13, QFont::Medium);
}

QSize Keycap::sizeHint() const
{
    // Measured with labelFont, the font paintEvent sets, not the widget's own. A one-character
    // label has no padding and normally ends up on the 26 minimum, a square cap.
    const QFontMetrics metrics(labelFont());
    const int padding = label_.size() < 2 ? 0 : 6;
    return {std::max(26, metrics.horizontalAdvance(label_) + 2 * padding), std::max(26, metrics.height())};
}

void Keycap::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor text = palette().color(QPalette::WindowText);
    // A pen 1 wide straddles its path, so the half-pixel inset keeps the whole outline inside the
    // widget and on full pixels.
    const QRectF bounds = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath key;
    key.addRoundedRect(bounds, 6, 6);
    painter.fillPath(key, withAlpha(text, 0.06));
    painter.save();
    // The clip makes the amber strip follow the rounded bottom corners. It has to be gone before
    // the outline is drawn, or the outer half of that line would be cut off.
    painter.setClipPath(key);
    painter.fillRect(QRectF(0, height() - 2, width(), 2), SharedLook::onboardingAmber(SharedLook::appearanceOf(palette())));
    painter.restore();
    painter.setPen(QPen(withAlpha(text, 0.12), 1));
    painter.drawPath(key);
    painter.setPen(withAlpha(text, 0.65));
    painter.setFont(labelFont());
    painter.drawText(rect().adjusted(0, 0, 0, -1), Qt::AlignCenter, label_);
}
