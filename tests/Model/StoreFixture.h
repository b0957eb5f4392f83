/*
 * Opens an on-disk store in a temporary folder before each test and gives short ways to add items
 * to its main context.
 */
#pragma once

#include "Model/ClipboardItem.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

// A real history store file in a fresh folder, with its main context.
class StoreFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        store = openStore();
        ASSERT_TRUE(store);
    }
    QString storePath() const { return dir.file(QStringLiteral("default.store")); }
    std::shared_ptr<ObjectStore> openStore()
    {
        return ObjectStore::open(
            {&ClipboardItem::entityDescription()}, {QStringLiteral("default.store"), storePath(), false});
    }
    ModelContext& context() { return store->mainContext(); }
    std::shared_ptr<ClipboardItem> insert(ClipboardItemType type, const QString& text = {})
    {
        auto item = ClipboardItem::create(type);
        // The default argument is a null string and leaves the text unset; an empty but non-null
        // one is still set.
        if (!text.isNull())
            item->setTextContent(text);
        context().insert(item);
        return item;
    }

    // Declared before the store, so it is destroyed after the fixture's own hold on the store is
    // released.
    TempDir dir;
    std::shared_ptr<ObjectStore> store;
};
