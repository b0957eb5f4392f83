#pragma once

#include "Onboarding/ShortcutPhrasing.h"

#include <QWidget>

class AppSettings;
class GlobalShortcut;
class QBoxLayout;
class QHBoxLayout;
class QLabel;

// How to open the panel, with the keys drawn as key caps: one centred line
// when the width allows, else two, broken between "to open the panel," and
// "then click an item to paste it.". Follows the activation settings at once
// and re-reads the shortcut on refreshShortcut().
class ShortcutSentence : public QWidget {
    Q_OBJECT
public:
    ShortcutSentence(AppSettings& settings, GlobalShortcut* shortcuts, QWidget* parent = nullptr);

    void refreshShortcut();
    ShortcutPhrasing phrasing() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void chooseLines();

    AppSettings& settings_;
    GlobalShortcut* shortcuts_;
    std::optional<QKeyCombination> shortcut_;
    QBoxLayout* lines_;
    QWidget* first_;
    QHBoxLayout* firstRow_;
    QLabel* second_;
};
