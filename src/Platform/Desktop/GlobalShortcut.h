#pragma once

#include <QHash>
#include <QKeyCombination>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class KeyGrabber;
class UserDefaults;

// Named global shortcuts. Each name has a default combination; the user's
// own choice is kept in the user defaults under the name (as portable key
// text; an empty text means "no shortcut"). A key-down action registered for
// a name runs whenever its shortcut is pressed while the name is enabled.
// Main thread only.
class GlobalShortcut : public QObject {
    Q_OBJECT
public:
    // grabber may be null (no display): every shortcut is then unavailable.
    GlobalShortcut(UserDefaults& defaults, KeyGrabber* grabber, QObject* parent = nullptr);
    ~GlobalShortcut() override;

    // The library over the standard defaults and the X11 grabber.
    static GlobalShortcut& shared();

    // Declares a name with its default; the first declaration wins.
    void declare(const QString& name, QKeyCombination defaultShortcut);
    void onKeyDown(const QString& name, std::function<void()> action);
    void enable(const QStringList& names);
    void disable(const QStringList& names);
    bool isEnabled(const QString& name) const;
    // Whether the enabled shortcut is actually held by us (its grab succeeded).
    bool isAvailable(const QString& name) const;

    // Whether a shortcut of combination could be held now: we hold it
    // already, or a trial grab succeeds (another program holds it otherwise).
    bool canHold(QKeyCombination combination) const;

    std::optional<QKeyCombination> shortcut(const QString& name) const;
    // nullopt removes the shortcut (stored as an empty text).
    void setShortcut(const QString& name, std::optional<QKeyCombination> combination);
    void resetToDefault(const QString& name);

    // Menu text of a shortcut's key ("Space", "K") and its modifiers.
    static QString keyEquivalent(QKeyCombination combination);
    static Qt::KeyboardModifiers keyEquivalentModifiers(QKeyCombination combination)
    {
        return combination.keyboardModifiers();
    }

    static constexpr const char* togglePanel = "togglePanel";

signals:
    void shortcutChanged(const QString& name);
    void availabilityChanged(const QString& name, bool available);

private:
    struct Entry {
        QKeyCombination defaultShortcut;
        std::function<void()> action;
        bool enabled = false;
        std::optional<QKeyCombination> grabbed;
    };

    void regrab(const QString& name);
    void release(Entry& entry);
    void onActivated(QKeyCombination combination);

    UserDefaults& defaults_;
    KeyGrabber* grabber_;
    QHash<QString, Entry> entries_;
};
