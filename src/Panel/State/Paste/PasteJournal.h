#pragma once

#include "Platform/Desktop/PasteboardSnapshot.h"

#include <QString>

#include <optional>

// What the clipboard held before a run of pastes, kept outside the program
// until the run has put it back, so that a paste cut off (the program killed
// or crashed while the pasted item owned the clipboard) does not cost it:
// the next start takes it back. An ordinary copy goes to a file of the
// user's own (mode 0600); a password manager's copy never goes to disk: it
// is kept in the kernel's key store of the user, and where that refuses it,
// not at all. Main thread.
class PasteJournal {
public:
    // path: the file, in a folder only the user can read.
    explicit PasteJournal(QString path);

    void keep(const PasteboardSnapshot& snapshot);
    void clear();
    // What a run that did not finish kept, once: reading it clears it.
    std::optional<PasteboardSnapshot> takeLeftOver();

    // A copy a password manager marked as secret.
    static bool isSecret(const PasteboardSnapshot& snapshot);

private:
    QString path_;
    QString keyName_;
};
