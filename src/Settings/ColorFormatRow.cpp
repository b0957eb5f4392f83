/*
 * Shows one colour format and makes its row both source and target of a drag. A press is
 * remembered, and enough movement turns it into startDrag(), which puts the format into the view
 * state shared by the rows. The rows under the pointer consult that state through a
 * FormatDropDelegate of their own. The state is set just before the drag's blocking call and
 * cleared just after it, and each row dims or recovers on its change signal.
 */
#include "Settings/ColorFormatRow.h"

#include "Model/AppSettings.h"
#include "Platform/Shell/Symbols.h"
#include "Recognition/Color/ColorFormatter.h"
#include "Settings/ColorsTab.h"
#include "Settings/FormPage.h"
#include "Settings/FormatDropDelegate.h"
#include "Settings/SettingsViewState.h"

#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QFontDatabase>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {
constexpr int nameWidth = 52;
constexpr double draggedOpacity = 0.5;
} // namespace

ColorFormatRow::ColorFormatRow(
    QString format, AppSettings& settings, SettingsViewState& state, std::function<bool()> isCompositing, QWidget* parent)
    : QWidget(parent)
    , format_(std::move(format))
    , settings_(settings)
    , state_(state)
    , isCompositing_(std::move(isCompositing))
{
    setAcceptDrops(true);
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(0, 2, 0, 2);
    line->setSpacing(8);
    handle_ = new QLabel(this);
    handle_->setCursor(Qt::OpenHandCursor);
    paintHandle();
    line->addWidget(handle_);
    // A stored name that ColorFormatter does not know still gets a row, with the raw name as its
    // label and no sample.
    const auto known = ColorFormatter::formatFromRawValue(format_);
    auto* name = new QLabel(known ? ColorFormatter::displayName(*known) : format_, this);
    name->setFixedWidth(nameWidth + 8);
    line->addWidget(name);
    if (const auto sample = known ? ColorFormatter::format(ColorsTab::sampleColor, *known) : std::nullopt) {
        auto* text = new ToneLabel(*sample, ToneLabel::secondary, this);
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPointSizeF(font().pointSizeF() - 1.5);
        text->setFont(mono);
        // A label with selectable text would take the mouse presses, and the row could not be
        // dragged by its sample.
        text->setTextInteractionFlags(Qt::NoTextInteraction);
        line->addWidget(text, 1);
    } else {
        // Takes the room the sample would fill, so that the switch stays at the right edge.
        line->addStretch(1);
    }
    switch_ = new QCheckBox(this);
    switch_->setAccessibleName(name->text());
    const auto showEnabled = [this] {
        const QSignalBlocker blocker(switch_);
        // The setting lists the disabled formats, so a format missing from it is on.
        switch_->setChecked(!settings_.disabledColorFormats().contains(format_));
    };
    showEnabled();
    // clicked comes only from the user and not from setChecked(), so showing the state never
    // toggles the setting.
    connect(switch_, &QCheckBox::clicked, &settings_, [this] { settings_.toggleColorFormat(format_); });
    connect(&settings_, &AppSettings::disabledColorFormatsChanged, switch_, showEnabled);
    line->addWidget(switch_);
    // Has to be installed before the first refreshOpacity(), which uses the effect without
    // checking for null.
    setGraphicsEffect(new QGraphicsOpacityEffect(this));
    connect(&state_, &SettingsViewState::draggedFormatChanged, this, &ColorFormatRow::refreshOpacity);
    refreshOpacity();
}

// The colour is drawn into the pixmap, so changeEvent() has to paint the handle again when the
// palette changes.
void ColorFormatRow::paintHandle()
{
    QColor tertiary = palette().color(QPalette::WindowText);
    tertiary.setAlphaF(ToneLabel::tertiary);
    handle_->setPixmap(Symbols::pixmap(QStringLiteral("line.3.horizontal"), 12, tertiary, devicePixelRatioF()));
}

void ColorFormatRow::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        paintHandle();
}

double ColorFormatRow::opacity() const
{
    return state_.draggedFormat() == format_ ? draggedOpacity : 1.0;
}

void ColorFormatRow::refreshOpacity()
{
    auto* effect = static_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    effect->setOpacity(opacity());
    // At full opacity the effect is switched off, so the row is painted directly and not through
    // the effect.
    effect->setEnabled(opacity() < 1.0);
}

void ColorFormatRow::mousePressEvent(QMouseEvent* event)
{
    // Set on each press, so a press of another button also clears an earlier left one.
    pressed_ = event->button() == Qt::LeftButton;
    pressPosition_ = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void ColorFormatRow::mouseMoveEvent(QMouseEvent* event)
{
    // The distance is the sum of both directions: with a start distance of 10, 6 pixels across and
    // 4 down are enough.
    if (pressed_ && (event->position().toPoint() - pressPosition_).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first, because the release that ends the drag need not reach this row, and a
        // later move would start another drag.
        pressed_ = false;
        startDrag();
        return;
    }
    QWidget::mouseMoveEvent(event);
}

QPixmap ColorFormatRow::dragImage() const
{
    QPixmap row = const_cast<ColorFormatRow*>(this)->grab();
    if (isCompositing_ && isCompositing_())
        return row;
    QPixmap opaque(row.size());
    // On a screen with ratio 2, a row of 200 by 30 is grabbed as 400 by 60 pixels. Without the
    // same ratio here, it would be painted over only a quarter of the picture.
    opaque.setDevicePixelRatio(row.devicePixelRatio());
    opaque.fill(FormPage::cardFill(palette()));
    QPainter painter(&opaque);
    painter.drawPixmap(0, 0, row);
    return opaque;
}

void ColorFormatRow::startDrag()
{
    // Taken before the row dims for the drag.
    const QPixmap image = dragImage();
    state_.setDraggedFormat(format_);
    auto* drag = new QDrag(this);
    auto* data = new QMimeData;
    data->setText(format_);
    drag->setMimeData(data);
    drag->setPixmap(image);
    // The press position is in the row's coordinates, as the picture is, so the picture stays
    // under the pointer at the point where it was gripped.
    drag->setHotSpot(pressPosition_);
    drag->exec(Qt::MoveAction);
    // Dropped or cancelled, the drag is over: no row stays dimmed, and no
    // later drag can move a format left over from this one.
    state_.setDraggedFormat(std::nullopt);
}

void ColorFormatRow::dragEnterEvent(QDragEnterEvent* event)
{
    // A delegate is made for each event and dropped again; what must last through the drag is held
    // in state_.
    FormatDropDelegate delegate(format_, settings_, state_);
    if (!event->mimeData()->hasText() || !delegate.validateDrop()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
    delegate.dropEntered();
}

void ColorFormatRow::dragMoveEvent(QDragMoveEvent* event)
{
    // Text dragged in from another program sets no dragged format and is refused here.
    if (!state_.draggedFormat()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void ColorFormatRow::dropEvent(QDropEvent* event)
{
    FormatDropDelegate delegate(format_, settings_, state_);
    if (!delegate.validateDrop()) {
        event->ignore();
        return;
    }
    delegate.performDrop();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}
