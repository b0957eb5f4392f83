/*
 * Builds the rows of the setup page on a shared plate whose status line and trailing control can
 * be replaced. The paste row holds a button and a check mark in a stack and turns to the check
 * mark when the watch reports the grant; showing the row starts the watch and hiding it cancels
 * it. The login row passes clicks to the settings and takes changes back from them, with the box's
 * signals blocked so that the two don't chase each other.
 */
#include "Onboarding/OnboardingSetupRows.h"

#include "Look/SharedLook.h"
#include "Model/AppSettings.h"
#include "Onboarding/OnboardingControls.h"
#include "Onboarding/PasteAccessWatch.h"
#include "Platform/Shell/Symbols.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QColor faded(const QPalette& palette, double opacity)
{
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(float(opacity));
    return color;
}

// The parent must not be null, as its pixel ratio is read. The pixmap is drawn once, so a later
// change of palette or scale doesn't reach it.
QLabel* symbolLabel(const QString& symbol, int size, QColor color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setPixmap(Symbols::pixmap(symbol, size, color, parent->devicePixelRatioF()));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

SetupRowPlate::SetupRowPlate(const QString& symbol, const QString& title, QWidget* parent)
    : QFrame(parent)
    , row_(new QHBoxLayout(this))
    , texts_(new QWidget(this))
{
    setMaximumWidth(440);
    setMinimumHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    row_->setContentsMargins(12, 6, 12, 6);
    row_->setSpacing(10);
    QLabel* icon = symbolLabel(symbol, 14, faded(palette(), 0.65), this);
    icon->setFixedWidth(18);
    row_->addWidget(icon);
    auto* column = new QVBoxLayout(texts_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    auto* titleLabel = new QLabel(title, texts_);
    QFont font = titleLabel->font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    titleLabel->setFont(font);
    column->addWidget(titleLabel);
    // The stretch gives the texts the spare width, which keeps the trailing control at the right
    // edge.
    row_->addWidget(texts_, 1);
    row_->addSpacing(8);
}

QLabel* SetupRowPlate::caption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(11);
    label->setFont(font);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, faded(palette, 0.65));
    label->setPalette(palette);
    return label;
}

// Takes over the widget, which must not be null or the one already set: the old line is deleted
// first, and that also removes it from the layout.
void SetupRowPlate::setStatus(QWidget* status)
{
    delete status_;
    status_ = status;
    status->setParent(texts_);
    // The cast holds because the constructor gives texts_ a QVBoxLayout.
    static_cast<QVBoxLayout*>(texts_->layout())->addWidget(status);
}

// The old control is deleted first here too, so pass a new one. Adding it to the row makes the
// plate its parent.
void SetupRowPlate::setTrailing(QWidget* control)
{
    delete trailing_;
    trailing_ = control;
    row_->addWidget(control, 0, Qt::AlignVCenter);
}

// QFrame's own painting is not called, so the plate is the only background drawn.
void SetupRowPlate::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath plate;
    plate.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(plate, SharedLook::faintPrimary(palette()));
}

// The base class has a private trailing_ of its own; setTrailing() makes both point to the same
// stack. The watch is not owned and must not be null, as it is asked at once.
AllowPastingRow::AllowPastingRow(PasteAccessWatch* watch, QWidget* parent)
    : SetupRowPlate(QStringLiteral("doc.on.clipboard"), QStringLiteral("Allow pasting"), parent)
    , watch_(watch)
    , trailing_(new QStackedWidget(this))
{
    // Pasting types the keystroke through the X server's test extension;
    // there is nothing to grant, only the extension can be missing.
    setStatus(caption(watch_->canPaste() ? QStringLiteral("Stovary types Ctrl+V for you")
                                         : QStringLiteral("Needs the X server's XTest extension to type Ctrl+V for you"),
        this));
    auto* allow = new AmberPillButton(QStringLiteral("Allow"), true, trailing_);
    // A click only starts the watch; the check mark waits for granted.
    connect(allow, &QAbstractButton::clicked, this, [this] { watch_->start(); });
    const QColor amber = SharedLook::onboardingAmber(SharedLook::appearanceOf(palette()));
    QLabel* check = symbolLabel(QStringLiteral("checkmark.circle.fill"), 18, amber, trailing_);
    // The order sets the stack's indexes, 0 for the button and 1 for the check mark, which
    // showsCheckMark() and showGranted() rely on.
    trailing_->addWidget(allow);
    trailing_->addWidget(check);
    trailing_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // If pasting already works, the check mark shows from the start without a granted signal.
    trailing_->setCurrentIndex(watch_->canPaste() ? 1 : 0);
    setTrailing(trailing_);
    connect(watch_, &PasteAccessWatch::granted, this, &AllowPastingRow::showGranted);
}

bool AllowPastingRow::showsCheckMark() const
{
    return trailing_->currentIndex() == 1;
}

// May run more than once: setStatus() deletes the earlier caption, so one status line remains.
void AllowPastingRow::showGranted()
{
    trailing_->setCurrentIndex(1);
    setStatus(caption(QStringLiteral("Stovary types Ctrl+V for you"), this));
    setAccessibleDescription(QStringLiteral("Pasting allowed"));
}

void AllowPastingRow::showEvent(QShowEvent* event)
{
    SetupRowPlate::showEvent(event);
    watch_->start();
}

void AllowPastingRow::hideEvent(QHideEvent* event)
{
    SetupRowPlate::hideEvent(event);
    watch_->cancel();
}

StartAtLoginRow::StartAtLoginRow(AppSettings& settings, QWidget* parent)
    : SetupRowPlate(QStringLiteral("power"), QStringLiteral("Start at login"), parent)
    , settings_(settings)
    , toggle_(new QCheckBox(this))
{
    // A Linux program is never run from a translocated copy, so the row
    // never shows the move-to-Applications caption; an autostart entry also
    // needs no approval.
    setStatus(caption(QStringLiteral("Launch at login"), this));
    toggle_->setAccessibleName(QStringLiteral("Start at login"));
    setTrailing(toggle_);
    // Reached by the user's clicks but not by follow(), which blocks the box's signals.
    connect(toggle_, &QCheckBox::toggled, this, [this](bool on) { settings_.setLaunchAtLogin(on); });
    connect(&settings_, &AppSettings::launchAtLoginChanged, this, &StartAtLoginRow::follow);
    follow();
}

void StartAtLoginRow::follow()
{
    // Without the blocker, setChecked() would emit toggled and write the value just read back into
    // the settings.
    const QSignalBlocker blocker(toggle_);
    toggle_->setChecked(settings_.launchAtLogin());
}

// Has the settings look at the login item again each time the row appears; the box follows if
// launchAtLoginChanged comes.
void StartAtLoginRow::showEvent(QShowEvent* event)
{
    SetupRowPlate::showEvent(event);
    settings_.refreshLaunchAtLoginStatus();
}
