#pragma once

#include <QString>

class ModelContext;

// The History tab's clear action on the store: deletes every unpinned item
// and saves. A failed save is reported, never taken for a cleared history.
class HistoryClearer {
public:
    struct Outcome {
        bool cleared = false;
        int deleted = 0;
        // The store's description of a failure; empty when cleared.
        QString error;
    };

    static Outcome clear(ModelContext& context);
    // How many items the store holds, pins included; 0 when it cannot tell.
    static int itemCount(ModelContext& context);
};
