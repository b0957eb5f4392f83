#pragma once

#include "Settings/FormPage.h"

#include <QHash>

#include <functional>

class AppSettings;
class ColorFormatRow;
class QVBoxLayout;
class SettingsViewState;

// The Colors tab: the eleven colour paste formats in the user's order, each
// switched on or off, reordered by dragging a row over the others.
class ColorsTab : public FormPage {
    Q_OBJECT
public:
    static inline const QString sampleColor = QStringLiteral("#FF0000");

    // isCompositing: see ColorFormatRow.
    ColorsTab(AppSettings& settings, SettingsViewState& state, std::function<bool()> isCompositing = {},
        QWidget* parent = nullptr);

    // The rows top to bottom, by raw format name.
    QStringList rowOrder() const;
    ColorFormatRow* row(const QString& format) const { return rows_.value(format); }

private:
    void arrangeRows();

    AppSettings& settings_;
    SettingsViewState& state_;
    QVBoxLayout* list_ = nullptr;
    QHash<QString, ColorFormatRow*> rows_;
};
