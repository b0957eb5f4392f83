/*
 * Turns application notifications into tab switches, selection moves and pastes. The constructor
 * subscribes, and each lambda forwards to a handler here or to the show reactions; the number
 * shortcuts first pass through the digit check. The handlers read the view's cached categories at
 * the moment of the call and act through the selection state, the view actions or the injected tab
 * switch. In tab mode the Tab key changes the tab, while otherwise it moves the selection between
 * columns.
 */
#include "Panel/State/PanelNotificationReactions.h"

#include "Model/NotificationNames.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Selection/PanelKeyCommands.h"
#include "Panel/State/Selection/PanelSelectionState.h"
#include "Panel/State/PanelShowReactions.h"
#include "Panel/State/PanelViewActions.h"
#include "Panel/State/Search/SearchFieldState.h"
#include "Platform/Core/NotificationCenter.h"

#include <QTimer>

PanelNotificationReactions::PanelNotificationReactions(ClipboardPanelViewState& view, PanelShowReactions& show,
    PanelViewActions& actions, std::function<void(const QString& title)> selectTab, QObject* parent)
    : QObject(parent)
    , view_(view)
    , show_(show)
    , actions_(actions)
    , selectTab_(std::move(selectTab))
{
    subscribe();
}

void PanelNotificationReactions::subscribe()
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    const auto on = [&center, this](const QString& name, std::function<void(const QVariantMap&)> handler) {
        center.addObserver(name, this, std::move(handler));
    };
    on(NotificationName::panelWillShow, [this](const QVariantMap&) { show_.handlePanelWillShow(); });
    on(NotificationName::panelDidHide, [this](const QVariantMap&) { show_.handlePanelDidHide(); });
    on(NotificationName::selectTabByNumber, [this](const QVariantMap& info) {
        withNotificationDigit(info, [this](int digit) { handleSelectTabByNumber(digit); });
    });
    on(NotificationName::pasteItemByNumber, [this](const QVariantMap& info) {
        withNotificationDigit(info, [this](int digit) { handlePasteItemByNumber(digit); });
    });
    on(NotificationName::volumesDidChange, [this](const QVariantMap&) { handleVolumesDidChange(); });
    on(NotificationName::focusSearchAndType, [this](const QVariantMap&) { handleFocusSearchAndType(); });
    on(NotificationName::tabNavigateForward, [this](const QVariantMap&) { handleTabNavigateForward(); });
    on(NotificationName::tabNavigateBackward, [this](const QVariantMap&) { handleTabNavigateBackward(); });
}

void PanelNotificationReactions::withNotificationDigit(const QVariantMap& userInfo, const std::function<void(int)>& handler)
{
    const auto found = userInfo.constFind(NotificationKey::digit);
    if (found == userInfo.cend())
        return;
    // Only integer types pass: toInt would also convert a string such as "3" or a double, and
    // those are ignored here.
    switch (found->typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        handler(found->toInt());
        return;
    default:
        return;
    }
}

void PanelNotificationReactions::selectTab(const QString& title)
{
    // Calling an empty std::function throws, so without an injected tab switch the request is
    // dropped.
    if (selectTab_)
        selectTab_(title);
}

void PanelNotificationReactions::handleSelectTabByNumber(int digit)
{
    if (!view_.isInTabMode() || digit <= 0)
        return;
    const CategoryEntries& tabs = view_.cachedCategories().tabs;
    // Digits count from 1, so digit 3 selects tabs[2]; with four tabs a 5 does nothing.
    if (digit > static_cast<int>(tabs.size()))
        return;
    selectTab(tabs[static_cast<std::size_t>(digit - 1)].title);
    actions_.closeOpenSwipeRow();
}

void PanelNotificationReactions::handlePasteItemByNumber(int digit)
{
    const CategoryEntries& visible = view_.cachedCategories().visible;
    std::optional<int> column;
    // In tab or compact mode the single column takes the digit; otherwise it goes to History, and
    // a collapsed History leaves no target, so nothing is pasted.
    if (view_.isInTabMode() || view_.isInCompact())
        column = view_.queries().singleColumnIndex();
    else if (!view_.controller().isHistoryCollapsed())
        column = indexOfTitle(visible, ColumnTitles::history);
    if (!column || *column < 0 || *column >= static_cast<int>(visible.size()))
        return;
    const CategoryEntry& entry = visible[static_cast<std::size_t>(*column)];
    // The digit counts through the list visualItems returns, which need not have the order of
    // entry.items.
    const ClipboardItemList order = view_.visualItems(entry.title, entry.items);
    if (digit <= 0 || digit > static_cast<int>(order.size()))
        return;
    actions_.closeOpenSwipeRow();
    actions_.pasteItem(order[static_cast<std::size_t>(digit - 1)]);
}

void PanelNotificationReactions::handleVolumesDidChange()
{
    // On the next turn: the availability service announces itself while it
    // starts, which happens inside the view's own item-list computation;
    // rebuilding from there would re-enter it.
    QTimer::singleShot(0, this, [this] { view_.renewAvailabilityRefreshToken(); });
}

void PanelNotificationReactions::handleFocusSearchAndType()
{
    actions_.focusSearch();
}

void PanelNotificationReactions::handleTabNavigateForward()
{
    const QString text = view_.searchState().text();
    // A slash command that can be completed uses up the Tab press; with no completion the key
    // falls through to navigation.
    if (text.startsWith(QLatin1Char('/'))) {
        if (const auto completed = PanelKeyCommands::completeSlashCommand(text)) {
            view_.searchState().setText(*completed);
            return;
        }
    }
    navigateTabs(true);
}

void PanelNotificationReactions::handleTabNavigateBackward()
{
    // Shift+Tab never completes a command.
    navigateTabs(false);
}

void PanelNotificationReactions::navigateTabs(bool forward)
{
    const ColumnQueries queries = view_.queries();
    if (view_.isInTabMode()) {
        const auto current = queries.selectedTabIndex();
        if (!current)
            return;
        const CategoryEntries& tabs = view_.cachedCategories().tabs;
        const int count = static_cast<int>(tabs.size());
        // Adding count - 1 steps back without a negative remainder: from tab 0 of 4 it gives 3 % 4
        // = 3.
        const int next = (*current + (forward ? 1 : count - 1)) % count;
        selectTab(tabs[static_cast<std::size_t>(next)].title);
        return;
    }
    PanelSelectionState& selection = view_.selectionState();
    selection.setKeyboardNavigating(true);
    const CategoryEntries& visible = view_.cachedCategories().visible;
    const int count = static_cast<int>(visible.size());
    if (count == 0)
        return;
    int current = selection.selectedColumnIndex();
    // The range tests come first so that isColumnSkipped gets only a valid index; an out-of-range
    // or skipped column is replaced by the default one before the move.
    if (current < 0 || current >= count || queries.isColumnSkipped(current)) {
        const auto fallback = queries.defaultColumnIndex();
        if (!fallback)
            return;
        current = *fallback;
        selection.selectByHover(current, selection.selectedItemIndex(), std::nullopt);
    }
    const auto hasItems = [&](int column) {
        const CategoryEntry& entry = visible[static_cast<std::size_t>(column)];
        return !view_.visualItems(entry.title, entry.items).empty();
    };
    // Without a selected row the press stays in the current column and takes its top item; the
    // next press moves on.
    if (!selection.selectedItemIndex() && hasItems(current)) {
        selection.selectByKeyboard(current, 0);
        return;
    }
    // Starts at 1 and stops before count, so the current column is not tried again: backward from
    // 0 of 4 tries 3, 2, 1. If none of them has items, the selection stays where it is.
    for (int k = 1; k < count; ++k) {
        const int column = forward ? (current + k) % count : (current - k + count) % count;
        if (queries.isColumnSkipped(column) || !hasItems(column))
            continue;
        selection.selectByKeyboard(column, 0);
        return;
    }
}
