#pragma once

// Writes that must stand or fall together, such as a credit and the key that marks it paid.
// While a ProgressCommit is open, the progress store and design data functions write without
// flushing; when the outermost one closes, everything written meanwhile is flushed at once.
// So a process killed at any point keeps either all of those writes or none of them.
class ProgressCommit {
public:
    ProgressCommit();
    ~ProgressCommit();
    ProgressCommit(const ProgressCommit&) = delete;
    ProgressCommit& operator=(const ProgressCommit&) = delete;
};

// Flushes the store, unless a ProgressCommit is open: then the flush waits for it to close.
void flushProgress();
