#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <memory>

class ClipboardItem;
class ClipboardPanelViewState;
class PanelShowReactions;

// The panel view's answers to the application's notifications: the show
// and hide announcements, the number shortcuts (Ctrl+digit pastes item N of
// the current column, Meta+digit selects tab N), Tab and Shift+Tab (slash
// command completion, the next or previous tab or column), a key typed into
// the search field and a change of the mounted volumes. The notifications
// reach the view also while the panel is hidden. Main thread only.
class PanelNotificationReactions : public QObject {
    Q_OBJECT
public:
    // The widgets' side; a hook left empty does nothing.
    struct Hooks {
        std::function<void()> closeOpenSwipeRow;
        // Pastes as a number shortcut does: a held Ctrl does not keep the panel open.
        std::function<void(const std::shared_ptr<ClipboardItem>&)> pasteItem;
        std::function<void()> focusSearch;
        // The tab switch with its deferred steps.
        std::function<void(const QString& title)> selectTab;
    };

    PanelNotificationReactions(
        ClipboardPanelViewState& view, PanelShowReactions& show, Hooks hooks, QObject* parent = nullptr);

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
    void closeOpenSwipeRow();

    ClipboardPanelViewState& view_;
    PanelShowReactions& show_;
    Hooks hooks_;
};
