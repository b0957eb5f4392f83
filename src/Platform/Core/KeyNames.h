#pragma once

#include <QKeyCombination>
#include <QKeySequence>
#include <QString>
#include <QStringList>

#include <array>

// The names a person reads for keys: the four modifiers as Linux desktops
// call them (Ctrl, Alt, Shift, Super; Qt's Meta modifier is the Super key),
// and whole shortcuts written with those names ("Ctrl+Super+K"). Every
// window, menu and sentence that shows a key takes its name from here.
class KeyNames {
public:
    struct Modifier {
        Qt::KeyboardModifier flag;
        // The key that holds the modifier (Qt::Key_Meta for Super).
        Qt::Key key;
        QString name;
        // The name a screen reader says.
        QString spoken;
    };

    // In the order a shortcut names them: Ctrl, Alt, Shift, Super.
    static const std::array<Modifier, 4>& modifiers();
    static const Modifier& modifier(Qt::KeyboardModifier flag);
    // The key's own label without modifiers ("Space", "K", "Super").
    static QString key(Qt::Key key);
    // The modifiers in shortcut order, then the key, joined with "+".
    static QString text(QKeyCombination combination);
    // The first combination of sequence; empty for an empty sequence.
    static QString text(const QKeySequence& sequence);
};
