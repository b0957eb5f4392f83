#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <optional>

// Which category is selected in tab mode, which one is being revealed, and
// counters that tell views a selection happened. Notifies only on a real
// change. Main thread only.
class TabSelectionState : public QObject {
    Q_OBJECT
    Q_PROPERTY(int sequence READ sequence WRITE setSequence NOTIFY sequenceChanged)

public:
    explicit TabSelectionState(std::optional<QString> initialSelection = std::nullopt, QObject* parent = nullptr);

    const std::optional<QString>& selectedCategory() const { return selectedCategory_; }
    void setSelectedCategory(const std::optional<QString>& value);
    const std::optional<QString>& revealingCategory() const { return revealingCategory_; }
    void setRevealingCategory(const std::optional<QString>& value);
    // Only grows: the panel view raises it when it ends a reveal.
    int sequence() const { return sequence_; }
    void setSequence(int value);
    // Per title, how many times the selection changed to that tab.
    const QHash<QString, int>& resetTokens() const { return resetTokens_; }
    void setResetTokens(const QHash<QString, int>& value);

    // Selects a tab (absent: none). Returns the current sequence unchanged
    // when title is already selected, otherwise the raised one, which lets
    // delayed work tell whether its selection is still the latest.
    int select(const std::optional<QString>& title);

signals:
    void selectedCategoryChanged();
    void revealingCategoryChanged();
    void sequenceChanged();
    void resetTokensChanged();

private:
    std::optional<QString> selectedCategory_;
    std::optional<QString> revealingCategory_;
    int sequence_ = 0;
    QHash<QString, int> resetTokens_;
};
