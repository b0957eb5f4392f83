#pragma once

#include <QObject>

// Tells that a context of one store saved, whichever context and thread it
// was: a reader connected with a receiver of its own thread hears of the
// saves of background contexts too, queued to its thread.
class StoreSaveNotifier : public QObject {
    Q_OBJECT
signals:
    void saved();
};
