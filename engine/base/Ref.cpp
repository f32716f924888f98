/*
 * Implements the reference counts and the nested pools that drop autoreleased references later.
 * Pools link to the one they replaced, so they must be destroyed in reverse order of construction.
 */
#include "engine/base/Ref.h"

#include "engine/base/Log.h"

namespace engine {

namespace {
ReleasePool* activePool = nullptr;
}

Ref::~Ref() = default;

void Ref::retain() { ++refs_; }

void Ref::release() {
    if (refs_ == 0) {
        logFailedCheck("release of a dead object", "release", __LINE__);
        return;
    }
    if (--refs_ == 0) delete this;
}

// Takes no extra reference: the caller's own one passes to the pool. Without a pool nothing will
// drop it.
Ref* Ref::autorelease() {
    if (ReleasePool* pool = ReleasePool::active()) {
        pool->add(this);
    } else {
        logFailedCheck("autorelease without a release pool", "autorelease", __LINE__);
    }
    return this;
}

ReleasePool::ReleasePool() : outer_(activePool) { activePool = this; }

ReleasePool::~ReleasePool() {
    drain();
    activePool = outer_;
}

void ReleasePool::add(Ref* object) { objects_.push_back(object); }

void ReleasePool::drain() {
    // Releasing can destroy objects whose destructors autorelease others; keep going until empty.
    while (!objects_.empty()) {
        // The batch is swapped out first because releases may add to objects_, which would
        // invalidate a running iteration.
        std::vector<Ref*> batch;
        batch.swap(objects_);
        for (Ref* object : batch) object->release();
    }
}

ReleasePool* ReleasePool::active() { return activePool; }

}  // namespace engine
