#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class AppSettings;
class SettingsViewState;

// The reordering rule of the Colors tab's list: while a row is dragged, the
// dragged format moves to the place of each row the pointer enters; a drop
// only ends the drag. SettingsViewState::draggedFormat is the list's one
// drag state (a raw format name; nothing while no row is dragged).
class FormatDropDelegate {
public:
    struct Move {
        int from = 0;
        // Counted in the list before the dragged entry is taken out.
        int to = 0;
        friend bool operator==(const Move&, const Move&) = default;
    };

    FormatDropDelegate(QString target, AppSettings& settings, SettingsViewState& state);

    // The move that entering target's row makes in order; nothing when no
    // row is dragged, the dragged row is target, or either is missing.
    static std::optional<Move> moveFor(
        const QStringList& order, const std::optional<QString>& dragged, const QString& target);

    // A drop is accepted only while a row of the list is being dragged.
    bool validateDrop() const;
    // Moves the dragged format to target's place in the stored order.
    void dropEntered();
    // Ends the drag; the order changed already on entering the rows.
    bool performDrop();

private:
    QString target_;
    AppSettings& settings_;
    SettingsViewState& state_;
};
