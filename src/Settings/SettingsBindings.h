#pragma once

#include "Model/AppSettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSignalBlocker>

// Controls bound both ways to one setting: a user change writes it, and any
// change of the setting (from here or elsewhere) shows in the control.
namespace SettingsBindings {

using BoolGetter = bool (AppSettings::*)() const;
using BoolSetter = void (AppSettings::*)(bool);
using Changed = void (AppSettings::*)();

// After writing, the control reads the setting back: a setter may correct
// the value (the login item springs back when registration fails).
inline QCheckBox* toggle(
    const QString& text, AppSettings& settings, BoolGetter get, BoolSetter set, Changed changed, QWidget* parent = nullptr)
{
    auto* box = new QCheckBox(text, parent);
    box->setChecked((settings.*get)());
    QObject::connect(box, &QCheckBox::clicked, &settings, [box, &settings, get, set](bool on) {
        (settings.*set)(on);
        const QSignalBlocker blocker(box);
        box->setChecked((settings.*get)());
    });
    QObject::connect(&settings, changed, box, [box, &settings, get] {
        const QSignalBlocker blocker(box);
        box->setChecked((settings.*get)());
    });
    return box;
}

// A menu of the cases of an enumeration setting, in the given order.
template <typename Enum, std::size_t N>
QComboBox* picker(const std::array<Enum, N>& cases, const std::function<QString(Enum)>& title, AppSettings& settings,
    Enum (AppSettings::*get)() const, void (AppSettings::*set)(Enum), Changed changed, QWidget* parent = nullptr)
{
    auto* combo = new QComboBox(parent);
    for (Enum value : cases)
        combo->addItem(title(value));
    const auto show = [combo, &settings, cases, get] {
        const QSignalBlocker blocker(combo);
        const Enum current = (settings.*get)();
        for (std::size_t i = 0; i < N; ++i)
            if (cases[i] == current)
                combo->setCurrentIndex(static_cast<int>(i));
    };
    show();
    QObject::connect(combo, &QComboBox::activated, &settings, [&settings, cases, set](int index) {
        if (index >= 0 && static_cast<std::size_t>(index) < N)
            (settings.*set)(cases[static_cast<std::size_t>(index)]);
    });
    QObject::connect(&settings, changed, combo, show);
    return combo;
}

} // namespace SettingsBindings
