/*
 * Ties named shortcuts to key grabs. The stored choice or the default gives a name's combination,
 * regrab() turns it into a grab while the name is enabled, and the grabber's activated() signal
 * leads back to the name's action. An entry's grabbed field records what is really held, which may
 * be nothing although the name is enabled. A name must be declared before it can be given an
 * action or enabled.
 */
#include "Platform/Desktop/GlobalShortcut.h"

#include "Platform/Core/KeyNames.h"
#include "Platform/Core/UserDefaults.h"
#include "Platform/Desktop/X11/X11KeyGrabber.h"

#include <QKeySequence>

GlobalShortcut::GlobalShortcut(UserDefaults& defaults, KeyGrabber* grabber, QObject* parent)
    : QObject(parent)
    , defaults_(defaults)
    , grabber_(grabber)
{
    if (grabber_)
        connect(grabber_, &KeyGrabber::activated, this, &GlobalShortcut::onActivated);
}

// Gives back the grabs still held; the grabber must therefore outlive this object.
GlobalShortcut::~GlobalShortcut()
{
    for (Entry& entry : entries_)
        release(entry);
}

GlobalShortcut& GlobalShortcut::shared()
{
    // Both objects are created on first use and never deleted, so no destructor runs at exit.
    static auto* grabber = new X11KeyGrabber;
    static auto* library = new GlobalShortcut(UserDefaults::standard(), grabber);
    return *library;
}

void GlobalShortcut::declare(const QString& name, QKeyCombination defaultShortcut)
{
    if (!entries_.contains(name))
        entries_.insert(name, Entry{defaultShortcut, {}, false, std::nullopt});
}

void GlobalShortcut::onKeyDown(const QString& name, std::function<void()> action)
{
    // An undeclared name is ignored and the action dropped.
    auto it = entries_.find(name);
    if (it != entries_.end())
        it->action = std::move(action);
}

void GlobalShortcut::enable(const QStringList& names)
{
    for (const QString& name : names) {
        auto it = entries_.find(name);
        if (it == entries_.end() || it->enabled)
            continue;
        it->enabled = true;
        regrab(name);
    }
}

void GlobalShortcut::disable(const QStringList& names)
{
    for (const QString& name : names) {
        auto it = entries_.find(name);
        if (it == entries_.end() || !it->enabled)
            continue;
        it->enabled = false;
        release(*it);
        emit availabilityChanged(name, false);
    }
}

bool GlobalShortcut::isEnabled(const QString& name) const
{
    const auto it = entries_.constFind(name);
    return it != entries_.constEnd() && it->enabled;
}

bool GlobalShortcut::isAvailable(const QString& name) const
{
    const auto it = entries_.constFind(name);
    return it != entries_.constEnd() && it->grabbed.has_value();
}

bool GlobalShortcut::canHold(QKeyCombination combination) const
{
    // Our own grabs are looked at first: a trial grab of one of them would end in the ungrab below
    // and lose it.
    for (const Entry& entry : entries_)
        if (entry.grabbed == combination)
            return true;
    if (!grabber_ || !grabber_->grab(combination))
        return false;
    grabber_->ungrab(combination);
    return true;
}

std::optional<QKeyCombination> GlobalShortcut::shortcut(const QString& name) const
{
    // Nothing stored gives the default. Stored text must parse to exactly one combination: an
    // empty text has count 0 and "Ctrl+K, Ctrl+C" has count 2, so both mean no shortcut.
    const auto it = entries_.constFind(name);
    const auto stored = defaults_.stringValue(name);
    if (!stored)
        return it != entries_.constEnd() ? std::optional(it->defaultShortcut) : std::nullopt;
    const QKeySequence sequence = QKeySequence::fromString(*stored, QKeySequence::PortableText);
    if (sequence.count() != 1)
        return std::nullopt;
    return sequence[0];
}

void GlobalShortcut::setShortcut(const QString& name, std::optional<QKeyCombination> combination)
{
    // Stored before regrab(), which reads the combination back through shortcut().
    defaults_.setValue(name, combination ? QKeySequence(*combination).toString(QKeySequence::PortableText) : QString());
    regrab(name);
    emit shortcutChanged(name);
}

void GlobalShortcut::resetToDefault(const QString& name)
{
    defaults_.remove(name);
    regrab(name);
    emit shortcutChanged(name);
}

QString GlobalShortcut::keyEquivalent(QKeyCombination combination)
{
    return KeyNames::key(combination.key());
}

void GlobalShortcut::regrab(const QString& name)
{
    auto it = entries_.find(name);
    if (it == entries_.end())
        return;
    // The old combination is released first, while the entry still remembers it.
    release(*it);
    if (!it->enabled)
        return;
    const auto combination = shortcut(name);
    if (combination && grabber_ && grabber_->grab(*combination))
        it->grabbed = combination;
    // Sent after each attempt, also when the grab failed or no combination is set; a disabled name
    // returns earlier without a signal.
    emit availabilityChanged(name, it->grabbed.has_value());
}

void GlobalShortcut::release(Entry& entry)
{
    if (entry.grabbed && grabber_)
        grabber_->ungrab(*entry.grabbed);
    entry.grabbed.reset();
}

void GlobalShortcut::onActivated(QKeyCombination combination)
{
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->enabled && it->grabbed == combination && it->action) {
            // Runs a copy and then returns, because the action may change entries_ or replace
            // itself, which would invalidate the iterator or the running function.
            auto action = it->action;
            action();
            return;
        }
    }
}
