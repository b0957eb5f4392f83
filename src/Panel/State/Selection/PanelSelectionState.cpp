/*
 * Holds one selection in two forms that change together: plain values for column, position and
 * item id, and at most one lit hover flag and one lit keyboard flag. The combined operations set
 * the values through small notifying setters and move or drop the flags. Each setter notifies on
 * its own, so a directly connected slot can run while the rest of the operation is still to come.
 */
#include "Panel/State/Selection/PanelSelectionState.h"

#include "Panel/State/NotifyingAssign.h"

#include <QHashFunctions>

size_t qHash(const HoverFlagKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.column, key.itemID);
}

size_t qHash(const NavFlagKey& key, size_t seed) noexcept
{
    return qHashMulti(seed, key.column, key.itemIndex);
}

PanelSelectionState::PanelSelectionState(QObject* parent)
    : QObject(parent)
{
}

void PanelSelectionState::setNavSequence(int value)
{
    assignNotifying(this, navSequence_, value, &PanelSelectionState::navSequenceChanged);
}

void PanelSelectionState::setNavRevealEdge(RevealEdge value)
{
    assignNotifying(this, navRevealEdge_, value, &PanelSelectionState::navRevealEdgeChanged);
}

void PanelSelectionState::setSuppressHoverSelection(bool value)
{
    assignNotifying(this, suppressHoverSelection_, value, &PanelSelectionState::suppressHoverSelectionChanged);
}

void PanelSelectionState::setLastScrollWipeTime(std::optional<std::chrono::milliseconds> value)
{
    assignNotifying(this, lastScrollWipeTime_, value, &PanelSelectionState::lastScrollWipeTimeChanged);
}

void PanelSelectionState::setScrollToTopToken(int value)
{
    assignNotifying(this, scrollToTopToken_, value, &PanelSelectionState::scrollToTopTokenChanged);
}

void PanelSelectionState::setSelectedColumnIndex(int value)
{
    assignNotifying(this, selectedColumnIndex_, value, &PanelSelectionState::selectedColumnIndexChanged);
}

void PanelSelectionState::setSelectedItemIndex(std::optional<int> value)
{
    assignNotifying(this, selectedItemIndex_, value, &PanelSelectionState::selectedItemIndexChanged);
}

void PanelSelectionState::setHoveredItemID(const std::optional<QUuid>& value)
{
    assignNotifying(this, hoveredItemID_, value, &PanelSelectionState::hoveredItemIDChanged);
}

void PanelSelectionState::setIsKeyboardNavigating(bool value)
{
    assignNotifying(this, isKeyboardNavigating_, value, &PanelSelectionState::isKeyboardNavigatingChanged);
}

RowSelectionFlag* PanelSelectionState::hoverFlag(int column, const QUuid& itemID)
{
    // operator[] adds a null entry for a new key, and the reference lets the new flag fill it
    // without a second lookup. Entries are not removed and this object is the flags' parent, so a
    // row can keep the pointer while this object lives.
    RowSelectionFlag*& flag = hoverFlags_[HoverFlagKey{column, itemID}];
    if (!flag)
        flag = new RowSelectionFlag(this);
    return flag;
}

RowSelectionFlag* PanelSelectionState::navFlag(int column, int itemIndex)
{
    // Keyed by position, so after a reorder the flag belongs to whichever item now stands there.
    RowSelectionFlag*& flag = navFlags_[NavFlagKey{column, itemIndex}];
    if (!flag)
        flag = new RowSelectionFlag(this);
    return flag;
}

void PanelSelectionState::setActiveHoverFlag(int column, const std::optional<QUuid>& itemID)
{
    // Creates the flag if no row has asked for it yet, so a row built later finds it already lit.
    RowSelectionFlag* next = itemID ? hoverFlag(column, *itemID) : nullptr;
    // Also covers null to null. Without it the same flag would go off and on again, with two
    // signals.
    if (next == activeHoverFlag_)
        return;
    if (activeHoverFlag_)
        activeHoverFlag_->setIsHovered(false);
    activeHoverFlag_ = next;
    if (next)
        next->setIsHovered(true);
}

void PanelSelectionState::setActiveNavFlag(int column, std::optional<int> itemIndex)
{
    RowSelectionFlag* next = itemIndex ? navFlag(column, *itemIndex) : nullptr;
    if (next == activeNavFlag_)
        return;
    if (activeNavFlag_)
        activeNavFlag_->setIsKeyboardSelected(false);
    // Stored before lighting, so a slot that moves the highlight again puts out the right flag.
    activeNavFlag_ = next;
    if (next)
        next->setIsKeyboardSelected(true);
}

void PanelSelectionState::selectByHover(int column, std::optional<int> itemIndex, const std::optional<QUuid>& itemID)
{
    setSelectedColumnIndex(column);
    setSelectedItemIndex(itemIndex);
    setHoveredItemID(itemID);
    setActiveHoverFlag(column, itemID);
    setActiveNavFlag(column, std::nullopt);
}

void PanelSelectionState::clearSelection()
{
    setSelectedItemIndex(std::nullopt);
    setHoveredItemID(std::nullopt);
    // Without an id or position the column argument is not used; selectedColumnIndex_ itself stays
    // as it was.
    setActiveHoverFlag(selectedColumnIndex_, std::nullopt);
    setActiveNavFlag(selectedColumnIndex_, std::nullopt);
}

void PanelSelectionState::setKeyboardNavigating(bool on)
{
    if (on) {
        // Carries a hover selection over: after selectByHover(1, 4, id) the keyboard flag (1, 4)
        // lights and the hover flag goes out. Without a position no keyboard flag is lit.
        setActiveNavFlag(selectedColumnIndex_, selectedItemIndex_);
        setActiveHoverFlag(selectedColumnIndex_, std::nullopt);
    } else {
        setActiveNavFlag(selectedColumnIndex_, std::nullopt);
    }
    setIsKeyboardNavigating(on);
}

void PanelSelectionState::selectByKeyboard(int column, int itemIndex)
{
    setSelectedColumnIndex(column);
    setSelectedItemIndex(itemIndex);
    setIsKeyboardNavigating(true);
    setActiveNavFlag(column, itemIndex);
    setActiveHoverFlag(column, std::nullopt);
}
