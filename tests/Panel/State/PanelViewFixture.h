#pragma once

#include "Model/AppSettings.h"
#include "Model/ClipboardItem.h"
#include "Model/FileAvailabilityService.h"
#include "Panel/State/ClipboardPanelViewState.h"
#include "Panel/State/Items/HistoryQuery.h"
#include "Panel/State/PanelController.h"
#include "Panel/State/Staging/BeforeWaitScheduler.h"
#include "Panel/State/Staging/StagingDeadlines.h"
#include "Platform/Store/ModelContext.h"
#include "Platform/Store/ObjectStore.h"
#include "support/FakeClock.h"
#include "support/PanelTestItems.h"

#include <gtest/gtest.h>

#include <memory>

// A history store in memory with the panel view's state over it, on a
// fake clock.
class PanelViewFixture : public ::testing::Test {
protected:
    PanelViewFixture()
        : store(ObjectStore::openInMemory({&ClipboardItem::entityDescription()}))
        , query(store->mainContext())
        , controller(nullptr, clock, deadlines)
        , state(controller, query, AppSettings::shared(), FileAvailabilityService::shared())
    {
    }
    ModelContext& context() { return store->mainContext(); }
    std::shared_ptr<ClipboardItem> add(const PanelTestItems::Spec& spec)
    {
        auto item = PanelTestItems::make(spec);
        context().insert(item);
        return item;
    }
    // Saves and takes the new list over as the query would after the save.
    void save()
    {
        ASSERT_TRUE(context().save());
        query.refetch();
    }

    FakeClock clock;
    DispatcherBeforeWaitScheduler beforeWait;
    StagingDeadlines deadlines{clock, beforeWait};
    std::shared_ptr<ObjectStore> store;
    HistoryQuery query;
    PanelController controller;
    ClipboardPanelViewState state;
};
