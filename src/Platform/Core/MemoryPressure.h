#pragma once

#include <QObject>

// The hub for memory-pressure events. Caches subscribe to pressure() and
// shrink; the Linux source (the kernel's pressure-stall information) and
// tests both raise events through post().
class MemoryPressure : public QObject {
    Q_OBJECT
public:
    enum class Level { Warning, Critical };
    Q_ENUM(Level)

    static MemoryPressure& shared();

    // Emits pressure(level) on the hub's thread; callable from any thread.
    void post(Level level);
    // Gives the free pages of the heap, and of every thread's arena, back to
    // the system after something large has been let go (an engine, a model:
    // the allocator keeps them for reuse otherwise). Callable from any thread.
    static void returnFreeHeap();
    // Lets the process's threads share one heap instead of an arena per
    // thread (glibc's default, up to eight per core): the GUI thread, the
    // capture worker, the detectors, the highlighter and the painting pool
    // each kept free pages of their own, and a second arena still held some
    // 2 MB of them. Their allocations are small and mostly served from each
    // thread's cache without the heap's lock: capture and the panel's first
    // frame are no slower on one heap. A count the user set in
    // MALLOC_ARENA_MAX is left alone. Called at start, before any thread.
    static void limitHeapArenas();

signals:
    void pressure(MemoryPressure::Level level);
};
