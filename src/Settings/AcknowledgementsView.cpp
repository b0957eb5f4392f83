/*
 * Builds the sheet once in the constructor: a header, a scrolling list between two divider lines
 * and a row with the Done button. The list has to exist before fill() runs, because fill() writes
 * straight into its document. All writing goes through one text cursor, so the order of the calls
 * in fill() is the order on screen.
 */
#include "Settings/AcknowledgementsView.h"

#include "Settings/FormPage.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFrame>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setStyleSheet(QStringLiteral("color: rgba(128, 128, 128, 80);"));
    return line;
}

QColor toned(const QPalette& palette, double opacity)
{
    QColor color = palette.color(QPalette::Text);
    color.setAlphaF(opacity);
    return color;
}
} // namespace

AcknowledgementsView::AcknowledgementsView(const QList<Acknowledgements::Component>& components, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Acknowledgements"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(sheetSize);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 16, 16, 16);
    headerColumn->setSpacing(4);
    auto* title = new QLabel(QStringLiteral("Acknowledgements"), header);
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() + 2);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    title->setAccessibleDescription(QStringLiteral("header"));
    headerColumn->addWidget(title);
    headerColumn->addWidget(
        FormPage::captionLabel(QStringLiteral("Stovary is built with these open source components."), header));
    column->addWidget(header);
    column->addWidget(divider(this));

    list_ = new QTextBrowser(this);
    list_->setFrameShape(QFrame::NoFrame);
    // By default QTextBrowser follows an activated link and replaces its document with the target,
    // which would take the list away.
    list_->setOpenLinks(false);
    // A bar that is always shown keeps the width of the text area, and so the line wrapping,
    // independent of how long the text is.
    list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    list_->document()->setDocumentMargin(16);
    column->addWidget(list_, 1);
    column->addWidget(divider(this));

    auto* buttons = new QDialogButtonBox(this);
    buttons->setContentsMargins(12, 12, 12, 12);
    QPushButton* done = buttons->addButton(QStringLiteral("Done"), QDialogButtonBox::AcceptRole);
    done->setDefault(true);
    done->setAutoDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    fill(components);
    // Otherwise the list, the first child that takes the keyboard focus, could get it when the
    // sheet opens.
    done->setFocus();
}

void AcknowledgementsView::fill(const QList<Acknowledgements::Component>& components)
{
    const double base = font().pointSizeF();
    QTextCursor cursor(list_->document());
    const auto line = [&](const QString& text, double size, QFont::Weight weight, double opacity, bool mono,
                          double topMargin) {
        QTextBlockFormat block;
        block.setTopMargin(topMargin);
        // LineDistanceHeight adds one pixel between the lines of fixed-width text; SingleHeight
        // ignores the value, hence the 0.
        block.setLineHeight(mono ? 1 : 0, mono ? QTextBlockFormat::LineDistanceHeight : QTextBlockFormat::SingleHeight);
        QTextCharFormat format;
        QFont font = mono ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : this->font();
        font.setPointSizeF(size);
        font.setWeight(weight);
        format.setFont(font);
        format.setForeground(toned(palette(), opacity));
        // A new document already holds one empty block. The first line formats that block, since
        // inserting another would leave an empty paragraph at the top.
        if (!cursor.atStart())
            cursor.insertBlock(block, format);
        else
            cursor.setBlockFormat(block);
        // Inserted as plain text, so angle brackets in a licence show as they are. A line break in
        // the text starts a new block with the same block format, margin included.
        cursor.insertText(text, format);
    };
    // Every component first, so that the list reads from the top; then each
    // licence's text once, however many components it covers.
    bool first = true;
    // A list and not a set, to keep the order of first appearance: MIT, BSD, MIT gives MIT, BSD.
    QStringList licenses;
    for (const Acknowledgements::Component& component : components) {
        line(component.name, base, QFont::DemiBold, 1.0, false, first ? 0 : 20);
        line(component.source, base - 3, QFont::Normal, 0.4, false, 4);
        line(component.copyright, base - 2, QFont::Normal, 0.6, false, 4);
        line(component.license, base - 2, QFont::Medium, 0.6, false, 6);
        if (!licenses.contains(component.license))
            licenses << component.license;
        first = false;
    }
    line(QStringLiteral("Licence texts"), base + 1, QFont::DemiBold, 1.0, false, 32);
    for (const QString& license : licenses) {
        // The search cannot end at end(), because each name in licenses was taken from components.
        // With no components the loop does not run and only the heading is written.
        const auto with = std::find_if(components.begin(), components.end(),
            [&](const Acknowledgements::Component& component) { return component.license == license; });
        line(license, base, QFont::DemiBold, 1.0, false, 16);
        line(with->text, base - 3, QFont::Normal, 0.6, true, 6);
    }
    // The view's own cursor is pushed along by the text inserted at its position; moving it back
    // also scrolls the list to the top.
    list_->moveCursor(QTextCursor::Start);
}
