/*
 * Builds a centred column of a symbol and text labels from a content description and colours the
 * labels from the widget's palette. The colouring pairs labels and descriptions by index, so both
 * lists must keep the same order and length. It runs once after the labels exist and again on
 * palette changes.
 */
#include "Panel/Views/PlaceholderView.h"

#include "Panel/Views/ForegroundStyle.h"
#include "Panel/Views/SymbolButton.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

PlaceholderView::PlaceholderView(Content content, QWidget* parent)
    : QWidget(parent)
    , content_(std::move(content))
{
    auto* stack = new QVBoxLayout(this);
    stack->setSpacing(content_.spacing);
    // Matches the stretch added at the end: equal shares of the spare height keep the column in
    // the middle.
    stack->addStretch(1);
    symbol_ = new SymbolButton(content_.symbol, content_.symbolSize, this);
    symbol_->setDecorative(true);
    symbol_->setStyle(content_.tertiarySymbol ? SymbolButton::Style::tertiary : SymbolButton::Style::secondary);
    stack->addWidget(symbol_, 0, Qt::AlignHCenter);
    for (const Line& line : content_.lines) {
        // The texts are translation keys: a translation shows where there is one.
        auto* label = new QLabel(QCoreApplication::translate("Placeholder", line.text), this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignHCenter);
        QFont font = label->font();
        font.setPixelSize(line.pixelSize);
        label->setFont(font);
        stack->addWidget(label, 0, Qt::AlignHCenter);
        lines_ << label;
    }
    stack->addStretch(1);
    applyColors();
}

void PlaceholderView::applyColors()
{
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        QPalette colours = lines_[i]->palette();
        // The colours derive from this widget's palette, not the label's, which already carries
        // the colour set last time.
        colours.setColor(QPalette::WindowText,
            content_.lines[i].tertiary ? ForegroundStyle::tertiary(palette()) : ForegroundStyle::secondary(palette()));
        lines_[i]->setPalette(colours);
    }
}

void PlaceholderView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        applyColors();
}
