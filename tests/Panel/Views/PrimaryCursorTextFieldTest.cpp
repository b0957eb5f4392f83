/*
 * Tests PrimaryCursorTextField, a line edit whose caret colour is derived from the palette around
 * it and from a fade opacity. The tests change the host's palette, send key events and write text
 * from outside, then read back what the field did. They also cover the static findIn() search
 * through a widget tree.
 */
#include "Panel/Views/PrimaryCursorTextField.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Only the window colour and its text colour are set, so the field has to tell light from dark by
// these and not by a ready-made text colour.
QPalette appearance(bool dark)
{
    QPalette palette;
    palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(0xf4, 0xf4, 0xf4));
    palette.setColor(QPalette::WindowText, dark ? QColor(0xf0, 0xf0, 0xf0) : QColor(0x10, 0x10, 0x10));
    return palette;
}

TEST(PrimaryCursorTextField, CaretFollowsAppearanceAndFade)
{
    QWidget host;
    // The host owns the field and deletes it, so the plain pointer needs no delete.
    auto* field = new PrimaryCursorTextField(&host);
    host.setPalette(appearance(false));
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
    // Switching the surroundings to dark turns the caret white without a new focus.
    host.setPalette(appearance(true));
    EXPECT_EQ(field->cursorColor(), QColor(Qt::white));
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::white));

    field->setFadeOpacity(0.4);
    // The fade is carried by the alpha of the text colour. Colour channels are stored with limited
    // precision, hence a tolerance instead of equality.
    EXPECT_NEAR(field->palette().color(QPalette::Text).alphaF(), 0.4, 0.01);
    field->setFadeOpacity(1.0);
    EXPECT_EQ(field->palette().color(QPalette::Text).alpha(), 255);
    // Going back to light after the fade was restored shows that neither the dark colour nor the
    // reduced alpha sticks.
    host.setPalette(appearance(false));
    EXPECT_EQ(field->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST(PrimaryCursorTextField, ReturnIsConsumedAndRunsTheSubmitAction)
{
    QWidget host;
    auto* field = new PrimaryCursorTextField(&host);
    host.show();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("ab"));
    QSignalSpy finished(field, &QLineEdit::editingFinished);
    // Built by hand because the accepted flag has to be read after delivery, which QTest::keyClick
    // does not give back.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &press);
    EXPECT_TRUE(press.isAccepted()); // never travels on to the window
    EXPECT_EQ(field->text(), QStringLiteral("ab"));
    // A plain QLineEdit emits editingFinished on Return, so a count of zero shows that the key
    // never reached the base class handling.
    EXPECT_EQ(finished.count(), 0);

    int submits = 0;
    field->setOnSubmit([&submits] { ++submits; });
    QTest::keyClick(field, Qt::Key_Enter);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(field->text(), QStringLiteral("ab"));

    // Escape is left to the window.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &escape);
    EXPECT_FALSE(escape.isAccepted());
}

TEST(PrimaryCursorTextField, BoundTextKeepsTheCaretWhileTyping)
{
    PrimaryCursorTextField field;
    field.setText(QStringLiteral("hello"));
    // Start 1 and length 3 select "ell" in "hello". QLineEdit::setText() would drop this
    // selection, so finding it intact proves that an equal text is not written again.
    field.setSelection(1, 3);
    field.setBoundText(QStringLiteral("hello")); // the same text: nothing is written
    EXPECT_EQ(field.selectionStart(), 1);
    EXPECT_EQ(field.selectedText(), QStringLiteral("ell"));
    field.setBoundText(QString()); // emptied from outside
    EXPECT_EQ(field.text(), QString());
}

TEST(PrimaryCursorTextField, FontIsReplacedOnlyForAnotherSize)
{
    PrimaryCursorTextField field;
    QFont first(QStringLiteral("DejaVu Sans"));
    first.setPixelSize(14);
    field.setFontIfSizeDiffers(first);
    // Another family at the same 14 pixels must be ignored, since only the size is compared. The
    // 26 pixel font later brings its family along.
    QFont sameSize(QStringLiteral("DejaVu Serif"));
    sameSize.setPixelSize(14);
    field.setFontIfSizeDiffers(sameSize);
    EXPECT_EQ(field.font().family(), QStringLiteral("DejaVu Sans"));
    QFont larger(QStringLiteral("DejaVu Serif"));
    larger.setPixelSize(26);
    field.setFontIfSizeDiffers(larger);
    EXPECT_EQ(field.font().pixelSize(), 26);
    EXPECT_EQ(field.font().family(), QStringLiteral("DejaVu Serif"));
}

TEST(PrimaryCursorTextField, FoundDepthFirstAndWithoutCompletion)
{
    QWidget root;
    auto* layout = new QVBoxLayout(&root);
    auto* plain = new QLineEdit(&root);
    auto* nested = new QWidget(&root);
    auto* inner = new PrimaryCursorTextField(nested);
    // This field is a direct child of the root, while inner sits one level deeper but under an
    // earlier sibling. A breadth-first search would return this one; depth-first reaches inner
    // first.
    auto* later = new PrimaryCursorTextField(&root);
    layout->addWidget(plain);
    layout->addWidget(nested);
    layout->addWidget(later);
    EXPECT_EQ(PrimaryCursorTextField::findIn(&root), inner);
    // The widget passed in counts as a candidate itself, and the next line shows that an ordinary
    // QLineEdit does not match.
    EXPECT_EQ(PrimaryCursorTextField::findIn(later), later);
    EXPECT_EQ(PrimaryCursorTextField::findIn(plain), nullptr);
    EXPECT_EQ(inner->completer(), nullptr);
    EXPECT_TRUE(inner->testAttribute(Qt::WA_InputMethodEnabled));
}

} // namespace
