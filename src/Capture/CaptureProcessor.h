#pragma once

#include "Capture/CaptureInputs.h"

// The second half of the capture road: what happens to a snapshot once the
// pasteboard reader has accepted it. The monitor hands every accepted
// snapshot to its processor on the main thread; the processor classifies it
// off the main thread and stores the result back on the main thread (or
// stores nothing). It must return at once.
class CaptureProcessor {
public:
    virtual ~CaptureProcessor() = default;
    virtual void process(CaptureInputs inputs) = 0;
};
