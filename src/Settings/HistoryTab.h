#pragma once

#include "Panel/Columns/ClearConfirmation.h"
#include "Settings/FormPage.h"

#include <functional>

class AppSettings;
class HistoryLimitTextField;
class QPushButton;
class SettingsViewState;
struct SettingsServices;

// The History tab: the maximum number of items (typed or stepped), how
// long unpinned items stay, and clearing the history.
class HistoryTab : public FormPage {
    Q_OBJECT
public:
    static QString retentionTitle(int seconds);

    HistoryTab(SettingsServices& services, SettingsViewState& state, QWidget* parent = nullptr);

    // The field's end of editing: stores the typed limit, then shows the
    // limit in force.
    void commitHistoryLimit();
    // The confirmed clear action (the button asks through the confirmation
    // the panel's columns use). False when the store could not be cleared.
    bool clearHistory();
    // The failure alert after a clear that could not be saved.
    void setReportFailure(std::function<void(const QString&)> report) { reportFailure_ = std::move(report); }
    // Re-reads whether the store holds any item (the clear button's state).
    void refreshItemCount();

    HistoryLimitTextField* limitField() const { return limitField_; }
    QPushButton* clearButton() const { return clearButton_; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void addLimitSection();
    void addClearSection();
    void requestClear();

    SettingsServices& services_;
    SettingsViewState& state_;
    AppSettings& settings_;
    HistoryLimitTextField* limitField_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    ClearConfirmation confirmation_;
    std::function<void(const QString&)> reportFailure_;
    QMetaObject::Connection storeWatch_;
};
