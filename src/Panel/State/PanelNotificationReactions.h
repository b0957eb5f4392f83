#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ClipboardItem;
class ClipboardPanelViewState;
class PanelShowReactions;
class PanelViewActions;

// The panel view's answers to the application's notifications: the show
// and hide announcements, the number shortcuts (Ctrl+digit pastes item N of
// the current column, Meta+digit selects tab N), Tab and Shift+Tab (slash
// command completion, the next or previous tab or column), a key typed into
// the search field and a change of the mounted volumes. The notifications
// reach the view also while the panel is hidden. Main thread only.
class PanelNotificationReactions : public QObject {
    Q_OBJECT
public:
    // The view's side comes through actions; selectTab is the tab switch
    // with its deferred steps (none: no tab is switched).
    PanelNotificationReactions(ClipboardPanelViewState& view, PanelShowReactions& show, PanelViewActions& actions,
        std::function<void(const QString& title)> selectTab = {}, QObject* parent = nullptr);

    // Calls handler with the user info's integer "digit"; nothing without one.
    static void withNotificationDigit(const QVariantMap& userInfo, const std::function<void(int)>& handler);
    void handleSelectTabByNumber(int digit);
    void handlePasteItemByNumber(int digit);
    void handleVolumesDidChange();
    void handleFocusSearchAndType();
    void handleTabNavigateForward();
    void handleTabNavigateBackward();

private:
    void subscribe();
    // The next tab, or the top item of the next column with items; forward
    // or backward, wrapping around.
    void navigateTabs(bool forward);
    void selectTab(const QString& title);

    ClipboardPanelViewState& view_;
    PanelShowReactions& show_;
    PanelViewActions& actions_;
    std::function<void(const QString& title)> selectTab_;
};
