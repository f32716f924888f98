/*
 * Checks object lifetime under reference counting with release pools. A counted test class tracks
 * how many instances exist, and the tests create objects through the factory, hold them with smart
 * pointers, and drain the pool to see when they die. A pool has to be active before anything is
 * created, because a new object's first reference belongs to it.
 */
#include <gtest/gtest.h>

#include "engine/base/Ref.h"

namespace {

// Shared by the tests here, so each one that reads it sets it to zero first.
int liveObjects = 0;

class Counted : public engine::Ref {
public:
    Counted() { ++liveObjects; }
    ~Counted() override { --liveObjects; }
    // The factory passes its arguments to init; returning false makes it delete the object and
    // return null.
    bool init(bool succeed) { return succeed; }
};

TEST(RefTest, CreatePatternHandsSuccessToThePoolAndDeletesFailure) {
    liveObjects = 0;
    engine::ReleasePool pool;
    Counted* ok = engine::create<Counted>(true);
    ASSERT_NE(ok, nullptr);
    // The pool holds the new object's single reference, so ok is a borrowed pointer that dies at
    // the drain.
    EXPECT_EQ(pool.size(), 1u);
    EXPECT_EQ(engine::create<Counted>(false), nullptr);
    EXPECT_EQ(liveObjects, 1);  // the failed one is already gone
    pool.drain();
    EXPECT_EQ(liveObjects, 0);
}

TEST(RefTest, RetainedObjectsSurviveTheDrain) {
    liveObjects = 0;
    // Declared outside the block so that it outlives the pool.
    engine::RefPtr<Counted> kept;
    {
        engine::ReleasePool pool;
        kept = engine::create<Counted>(true);
        pool.drain();
        EXPECT_EQ(liveObjects, 1);
        // The drain gave up the pool's reference, which leaves the one held by kept.
        EXPECT_EQ(kept->referenceCount(), 1u);
    }
    kept.reset();
    EXPECT_EQ(liveObjects, 0);
}

TEST(RefTest, NestedPoolsRestoreTheOuterOne) {
    engine::ReleasePool outer;
    {
        engine::ReleasePool inner;
        // The newest pool is the active one; its destruction makes the enclosing pool active
        // again, so pools must end in reverse order of creation.
        EXPECT_EQ(engine::ReleasePool::active(), &inner);
    }
    EXPECT_EQ(engine::ReleasePool::active(), &outer);
}

TEST(RefTest, RefPtrCopiesAndMovesKeepCountsRight) {
    liveObjects = 0;
    engine::ReleasePool pool;
    Counted* raw = engine::create<Counted>(true);
    {
        engine::RefPtr<Counted> a(raw);
        engine::RefPtr<Counted> b = a;
        // Three references: the pool's, a's and b's.
        EXPECT_EQ(raw->referenceCount(), 3u);
        engine::RefPtr<Counted> c = std::move(b);
        // A move hands the reference over: b is left empty and the count stays at 3.
        EXPECT_FALSE(b);
        EXPECT_EQ(raw->referenceCount(), 3u);
        engine::RefPtr<Counted>& alias = c;
        // Releasing the old pointer before retaining the new one could destroy an object whose
        // last reference is this one, so the count has to come through unchanged.
        c = alias;  // self-assignment keeps the object
        EXPECT_EQ(raw->referenceCount(), 3u);
    }
    // Leaving the block releases a and c, and b was already empty, so 3 becomes 1: the pool's own
    // reference.
    EXPECT_EQ(raw->referenceCount(), 1u);
    pool.drain();
    EXPECT_EQ(liveObjects, 0);
}

}  // namespace
