/*
 * Tracks whether Shift is held and signals each change. The state is read once from the query
 * function when monitoring starts, then kept up to date by an event filter on the application
 * object. Both routes end in setShiftPressed(), which drops repeats.
 */
#include "Model/ModifierKeyManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace {
bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}
} // namespace

ModifierKeyManager::ModifierKeyManager(ModifierQuery currentModifiers, QObject* parent)
    : QObject(parent)
    , currentModifiers_(std::move(currentModifiers))
{
    // An empty query falls back to asking the window system for the current modifiers.
    if (!currentModifiers_)
        currentModifiers_ = [] { return QGuiApplication::queryKeyboardModifiers(); };
}

ModifierKeyManager::~ModifierKeyManager()
{
    if (monitoring_ && QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
}

ModifierKeyManager& ModifierKeyManager::shared()
{
    // Created on first use and never deleted, so its destructor does not run at exit.
    static ModifierKeyManager* const instance = [] {
        auto* manager = new ModifierKeyManager();
        manager->startMonitoring();
        return manager;
    }();
    return *instance;
}

void ModifierKeyManager::startMonitoring()
{
    // A second call must not install the filter again. Without an application object monitoring_
    // stays false, so a later call can still start it.
    if (monitoring_ || !QCoreApplication::instance())
        return;
    setShiftPressed(currentModifiers_().testFlag(Qt::ShiftModifier));
    QCoreApplication::instance()->installEventFilter(this);
    monitoring_ = true;
}

bool ModifierKeyManager::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only modifier-key changes count. For the Shift key itself the
        // event type says it all: X11 reports the modifier state from before
        // the key went down or up.
        if (key->key() == Qt::Key_Shift)
            setShiftPressed(event->type() == QEvent::KeyPress);
        else if (isModifierKey(key->key()))
            setShiftPressed(key->modifiers().testFlag(Qt::ShiftModifier));
    }
    // Key events are only observed here; the base class returns false, so they go on to their
    // receiver.
    return QObject::eventFilter(watched, event);
}

void ModifierKeyManager::setShiftPressed(bool pressed)
{
    if (isShiftPressed_ == pressed)
        return;
    // Stored before the signal, so that slots reading the state see the new value.
    isShiftPressed_ = pressed;
    emit isShiftPressedChanged();
}
