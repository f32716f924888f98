#include "Classes/state/ProgressCommit.h"

#include <exception>

#include "engine/director/Director.h"

namespace {

int openCommits = 0;
bool flushWaiting = false;

}  // namespace

ProgressCommit::ProgressCommit() { ++openCommits; }

ProgressCommit::~ProgressCommit() {
    if (--openCommits > 0) return;
    // Leaving through an exception means the writes did not all happen: keep none of them
    // committed rather than half of them.
    if (flushWaiting && std::uncaught_exceptions() == 0) engine::Director::get().store().flush();
    flushWaiting = false;
}

void flushProgress() {
    if (openCommits > 0) {
        flushWaiting = true;
        return;
    }
    engine::Director::get().store().flush();
}
