/*
 * Lays out a settings page as a scrolling column of sections. Each section stacks an optional
 * header, a card that holds the rows and a footer area, and the card paints its own background and
 * the lines between its rows. Rows are created by the caller and handed to the card, which owns
 * them from then on. Captions are labels that derive their tone from the surrounding palette and
 * follow it when it changes.
 */
#include "Settings/FormPage.h"

#include "Look/SharedLook.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {
constexpr int cardRadius = 8;
constexpr int rowPadding = 10;

// The card behind a section's rows, with hairlines between the rows.
class SectionCard : public QFrame {
public:
    using QFrame::QFrame;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor fill = FormPage::cardFill(palette());
        QColor edge = palette().color(QPalette::WindowText);
        edge.setAlphaF(0.1);
        QPainterPath path;
        // The half-pixel inset puts the one-pixel outline on pixel centres, so it is drawn sharp
        // and stays inside the widget.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), cardRadius, cardRadius);
        painter.fillPath(path, fill);
        painter.setPen(QPen(edge, 1));
        painter.drawPath(path);
        // The cast relies on the section's constructor giving the card a QVBoxLayout; another kind
        // of layout would break it.
        const auto* box = static_cast<QVBoxLayout*>(layout());
        // Each line belongs to the row below it, so the first row has none, and a hidden row takes
        // its line with it.
        for (int i = 1; i < box->count(); ++i) {
            const QWidget* row = box->itemAt(i)->widget();
            if (!row || !row->isVisible())
                continue;
            // The line sits in the middle of the gap: with a spacing of 11 and a row starting at
            // 50, the gap covers 39 to 49 and y is 50 - 5 - 1 = 44.
            const int y = row->geometry().top() - box->spacing() / 2 - 1;
            painter.drawLine(QPointF(rowPadding, y + 0.5), QPointF(width() - rowPadding, y + 0.5));
        }
    }
};
} // namespace

FormSection::FormSection(const QString& header, QWidget* parent)
    : QWidget(parent)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    if (!header.isEmpty()) {
        header_ = new QLabel(header, this);
        QFont font = header_->font();
        font.setWeight(QFont::DemiBold);
        header_->setFont(font);
        header_->setContentsMargins(rowPadding, 0, 0, 0);
        column->addWidget(header_);
    }
    card_ = new SectionCard(this);
    rows_ = new QVBoxLayout(card_);
    rows_->setContentsMargins(rowPadding, 6, rowPadding, 6);
    rows_->setSpacing(rowPadding + 1);
    column->addWidget(card_);
    auto* footerBox = new QWidget(this);
    footerLayout_ = new QVBoxLayout(footerBox);
    footerLayout_->setContentsMargins(rowPadding, 0, rowPadding, 0);
    footerLayout_->setSpacing(6);
    column->addWidget(footerBox);
}

QWidget* FormSection::addRow(QWidget* row)
{
    // The card becomes the parent and so deletes the row along with itself; the caller may keep
    // the pointer for as long as the card lives.
    row->setParent(card_);
    rows_->addWidget(row);
    return row;
}

QWidget* FormSection::addLabeledRow(const QString& label, QWidget* control)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(label, row));
    // The stretch takes up the spare width, which keeps the label at the start and pushes the
    // control to the end.
    line->addStretch(1);
    line->addWidget(control);
    return addRow(row);
}

void FormSection::setFooter(const QString& text)
{
    // The label is made on the first call and reused afterwards, so a footer may be set as often
    // as its text changes. Position 0 keeps it above anything else in the footer area.
    if (!footer_) {
        footer_ = FormPage::captionLabel(text, this);
        footerLayout_->insertWidget(0, footer_);
    }
    footer_->setText(text);
}

FormPage::FormPage(QWidget* parent)
    : QScrollArea(parent)
{
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    sections_ = new QVBoxLayout(content);
    sections_->setContentsMargins(20, 16, 20, 16);
    sections_->setSpacing(18);
    // This stretch stays the last item and takes the spare height, so the sections keep to the top
    // of a tall window.
    sections_->addStretch(1);
    setWidget(content);
    viewport()->setAutoFillBackground(false);
}

FormSection* FormPage::addSection(const QString& header)
{
    auto* section = new FormSection(header, widget());
    // Inserts before the closing stretch: the first section finds a count of 1 and goes to 0, the
    // second finds 2 and goes to 1.
    sections_->insertWidget(sections_->count() - 1, section);
    return section;
}

QPushButton* FormPage::linkButton(const QString& title)
{
    auto* button = new QPushButton(title);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setStyleSheet(QStringLiteral("QPushButton { color: palette(link); border: none; text-align: left; "
                                         "padding: 0; }"));
    return button;
}

QColor FormPage::cardFill(const QPalette& palette)
{
    const bool dark = SharedLook::appearanceOf(palette) == SharedLook::Appearance::dark;
    // In a dark appearance the card is a brighter shade of the window colour; in a light one it
    // uses the palette's base colour.
    return dark ? palette.color(QPalette::Window).lighter(135) : palette.color(QPalette::Base);
}

ToneLabel* FormPage::captionLabel(const QString& text, QWidget* parent)
{
    auto* label = new ToneLabel(text, ToneLabel::secondary, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() - 1);
    label->setFont(font);
    label->setWordWrap(true);
    return label;
}

ToneLabel::ToneLabel(const QString& text, double opacity, QWidget* parent)
    : QLabel(text, parent)
    , opacity_(opacity)
{
    applyTone();
}

void ToneLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // A new parent can bring a different text colour, so it counts like a palette change. Setting
    // the palette in applyTone raises PaletteChange itself, and the flag stops that from calling
    // applyTone again without end.
    if ((event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) && !applying_)
        applyTone();
}

void ToneLabel::applyTone()
{
    // The tone is taken from the inherited text colour, not from the one set here.
    applying_ = true;
    // Once a colour is set on the label, that role no longer follows the parent, so the parent's
    // palette is read afresh each time. A label without a parent starts from the application's
    // palette.
    QPalette own = parentWidget() ? parentWidget()->palette() : QApplication::palette(this);
    QColor color = own.color(QPalette::WindowText);
    color.setAlphaF(opacity_);
    own.setColor(QPalette::WindowText, color);
    setPalette(own);
    // Cleared after setPalette, which delivers its change event before it returns.
    applying_ = false;
}
