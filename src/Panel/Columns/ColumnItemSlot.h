#pragma once

#include <QUuid>

#include <memory>
#include <optional>

class ClipboardItem;

// One item as a column body shows it: the item, its selection index in the
// column (none for an item outside keyboard order), whether it reads pinned,
// and the kind of view that stands for it.
struct ColumnItemSlot {
    enum class Role { row, tile, singleCharacterTile };

    std::shared_ptr<ClipboardItem> item;
    std::optional<int> itemIndex;
    bool pinned = false;
    Role role = Role::row;

    QUuid id() const;
    bool operator==(const ColumnItemSlot&) const = default;
};
