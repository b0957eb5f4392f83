/*
 * Lays the shortcut sentence out as a first part, rebuilt from ShortcutPhrasing, and a fixed
 * second part. A settings signal or a changed shortcut leads to rebuild, which replaces the
 * widgets of the first part and ends in chooseLines; a resize runs chooseLines alone. The shortcut
 * is a copy held here, so refreshShortcut has to be called after it changes.
 */
#include "Onboarding/ShortcutSentence.h"

#include "Onboarding/OnboardingControls.h"
#include "Platform/Desktop/GlobalShortcut.h"

#include <QBoxLayout>
#include <QLabel>

namespace {

QLabel* secondaryLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPixelSize(14);
    label->setFont(font);
    // Derived from the label's own text colour at creation, so it suits light and dark palettes
    // alike.
    QPalette palette = label->palette();
    QColor secondary = palette.color(QPalette::WindowText);
    secondary.setAlphaF(0.65f);
    palette.setColor(QPalette::WindowText, secondary);
    label->setPalette(palette);
    return label;
}

} // namespace

ShortcutSentence::ShortcutSentence(AppSettings& settings, GlobalShortcut* shortcuts, QWidget* parent)
    : QWidget(parent)
    , settings_(settings)
    , shortcuts_(shortcuts)
    , lines_(new QBoxLayout(QBoxLayout::LeftToRight, this))
    , first_(new QWidget(this))
    , firstRow_(new QHBoxLayout(first_))
    , second_(secondaryLabel(ShortcutPhrasing::second, this))
{
    // shortcuts_ may be null, which leaves shortcut_ empty.
    if (shortcuts_)
        shortcut_ = shortcuts_->shortcut(QString::fromLatin1(GlobalShortcut::togglePanel));
    lines_->setContentsMargins(0, 0, 0, 0);
    firstRow_->setContentsMargins(0, 0, 0, 0);
    firstRow_->setSpacing(6);
    lines_->addStretch();
    lines_->addWidget(first_, 0, Qt::AlignCenter);
    lines_->addWidget(second_, 0, Qt::AlignCenter);
    lines_->addStretch();
    connect(&settings_, &AppSettings::activationModeChanged, this, &ShortcutSentence::rebuild);
    connect(&settings_, &AppSettings::doubleTapModifierChanged, this, &ShortcutSentence::rebuild);
    rebuild();
}

ShortcutPhrasing ShortcutSentence::phrasing() const
{
    return ShortcutPhrasing::make(settings_.activationMode(), settings_.doubleTapModifier(), shortcut_);
}

void ShortcutSentence::refreshShortcut()
{
    if (!shortcuts_)
        return;
    const auto current = shortcuts_->shortcut(QString::fromLatin1(GlobalShortcut::togglePanel));
    if (current == shortcut_)
        return;
    shortcut_ = current;
    rebuild();
}

void ShortcutSentence::rebuild()
{
    // The layout does not own the widgets, so each is deleted along with its item; deleting the
    // caps widget takes its key caps too.
    while (QLayoutItem* item = firstRow_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const ShortcutPhrasing words = phrasing();
    firstRow_->addWidget(secondaryLabel(words.lead, first_));
    if (!words.caps.isEmpty()) {
        auto* caps = new QWidget(first_);
        auto* capsRow = new QHBoxLayout(caps);
        capsRow->setContentsMargins(0, 0, 0, 0);
        capsRow->setSpacing(3);
        for (const QString& cap : words.caps)
            capsRow->addWidget(new Keycap(cap, caps));
        firstRow_->addWidget(caps);
    }
    if (!words.trail.isEmpty())
        firstRow_->addWidget(secondaryLabel(words.trail, first_));
    // A screen reader gets the whole sentence here, with the key names spelt out.
    setAccessibleName(words.spoken);
    chooseLines();
}

void ShortcutSentence::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    chooseLines();
}

void ShortcutSentence::chooseLines()
{
    // The 4 is the gap used on one line below. Parts 260 and 200 wide need 464, so a width of 464
    // keeps one line and 463 breaks it.
    const int rowWidth = first_->sizeHint().width() + 4 + second_->sizeHint().width();
    const bool oneRow = rowWidth <= width();
    lines_->setDirection(oneRow ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // On one line as tall as the first part, so that both texts centre on
    // the same baseline, level with the key caps' labels.
    second_->setMinimumHeight(oneRow ? first_->sizeHint().height() : 0);
    lines_->setSpacing(oneRow ? 4 : 6);
}
