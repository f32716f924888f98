#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;

using Scheduling = test::NodeTest;

TEST_F(Scheduling, SchedulingTheSameKeyTwiceKeepsOneEntry) {
    std::vector<std::uint64_t> frames;
    auto tick = [&](float) { frames.push_back(h.frame()); };
    node->callRepeating("Timer", 1.0f, tick);
    node->callRepeating("Timer", 1.0f, tick);
    h.advance(3.0);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{60, 120, 180}));
}

TEST_F(Scheduling, ReschedulingTakesTheNewIntervalCountedFromTheCall) {
    std::vector<std::uint64_t> frames;
    auto tick = [&](float) { frames.push_back(h.frame()); };
    node->callRepeating("Timer", 1.0f, tick);
    h.step(30);
    node->callRepeating("Timer", 0.5f, tick);
    h.step(90);
    EXPECT_EQ(frames, (std::vector<std::uint64_t>{60, 90, 120}));
}

TEST_F(Scheduling, DelayZeroFiresNextFrameNeverTheSame) {
    std::vector<std::uint64_t> frames;
    // Scheduled from inside a frame's update, which runs before that frame's timers.
    struct Probe : Node {
        std::function<void()> onUpdate;
        void update(float) override { onUpdate(); }
    };
    auto* probe = create<Probe>();
    scene->add(probe);
    bool scheduled = false;
    probe->onUpdate = [&] {
        if (scheduled) return;
        scheduled = true;
        std::uint64_t scheduledIn = h.frame();
        probe->callOnce("next", 0, [&, scheduledIn](float) { frames.push_back(h.frame() - scheduledIn); });
    };
    probe->startUpdate();
    h.step(3);
    EXPECT_EQ(frames, std::vector<std::uint64_t>{1});
}

// Wherever a zero-delay call is scheduled from inside frame N (an action's call, another
// timed call, posted work), it fires in frame N + 1.
TEST_F(Scheduling, DelayZeroFromAnyCallbackOfAFrameFiresInTheNextFrame) {
    struct Case {
        const char* what;
        std::function<void(std::function<void()> schedule)> from;
    } cases[] = {
        {"an action's call", [this](auto schedule) { node->run(act::call(schedule)); }},
        {"a timed call", [this](auto schedule) { node->callOnce("outer", 0, [schedule](float) { schedule(); }); }},
        {"posted work", [](auto schedule) { Director::get().post(schedule); }},
    };
    for (const Case& c : cases) {
        std::uint64_t scheduledIn = 0, firedIn = 0;
        c.from([&] {
            scheduledIn = h.frame();
            node->callOnce("next", 0, [&](float) { firedIn = h.frame(); });
        });
        h.step(3);
        ASSERT_NE(scheduledIn, 0u) << c.what;
        EXPECT_EQ(firedIn, scheduledIn + 1) << c.what;
    }
}

TEST_F(Scheduling, ACallbackCanCancelItselfAndCallsDueLaterInTheFrame) {
    int own = 0, other = 0;
    node->callRepeating("a", 0.1f, [&](float) {
        ++own;
        node->cancelCall("a");
        node->cancelCall("b");
    });
    node->callRepeating("b", 0.1f, [&](float) { ++other; });
    h.advance(1.0);
    EXPECT_EQ(own, 1);
    EXPECT_EQ(other, 0);
}

// A call that cancels a call due later in the same frame and then stops the node's update
// (the floor's end check does both) must leave the frame's other due calls untouched: the
// cancelled one stays silent and a call scheduled meanwhile waits for its own time.
TEST_F(Scheduling, StoppingTheUpdateInsideACallKeepsTheFramesOtherCallsIntact) {
    node->startUpdate();
    int cancelledCalls = 0;
    std::vector<std::uint64_t> laterFrames;
    node->callRepeating("check", 0.1f, [&](float) {
        if (node->hasCall("later")) return;
        node->cancelCall("spawn");
        node->stopUpdate();
        node->callOnce("later", 1.0f, [&](float) { laterFrames.push_back(h.frame()); });
    });
    node->callRepeating("spawn", 0.1f, [&](float) { ++cancelledCalls; });
    h.advance(2.0);
    EXPECT_EQ(cancelledCalls, 0);
    EXPECT_EQ(laterFrames, std::vector<std::uint64_t>{66});
}

TEST_F(Scheduling, CancelAllStopsCallsAndUpdateButLeavesActions) {
    int calls = 0;
    node->callRepeating("a", 0.1f, [&](float) { ++calls; });
    node->startUpdate();
    node->run(act::moveBy(1.0f, {10, 0}));
    node->cancelAllCalls();
    EXPECT_FALSE(node->hasCall("a"));
    EXPECT_FALSE(Director::get().scheduler().hasUpdate(node));
    h.advance(1.0);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(node->x(), 10);
}

TEST_F(Scheduling, RepeatingDueTimesDoNotDriftAndDtIsTheTimeSinceTheLastFiring) {
    std::vector<float> dts;
    node->callRepeating("t", 0.1f, [&](float dt) { dts.push_back(dt); }, 3, 0.5f);
    h.advance(2.0);
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_NEAR(dts[0], 0.5f, 0.02f);
    EXPECT_NEAR(dts[1] + dts[2], 0.2f, 0.02f);
    EXPECT_FALSE(node->hasCall("t"));
}

// Pause, entry and resume, for actions, calls and updates alike.
class Freezing : public Scheduling {
protected:
    struct Counter : Node {
        int updates = 0;
        void update(float) override { ++updates; }
    };
    Counter* counter(Node* parent) {
        auto* c = create<Counter>();
        parent->add(c);
        c->startUpdate();
        return c;
    }
};

TEST_F(Freezing, PausingANodeFreezesItsOwnWorkNotItsChild) {
    Counter* parent = counter(scene);
    Counter* child = counter(parent);
    int calls = 0;
    parent->callRepeating("t", 0, [&](float) { ++calls; });
    parent->run(act::moveBy(1.0f, {60, 0}));
    h.step(10);
    parent->pause();
    int updatesAtPause = parent->updates, callsAtPause = calls;
    float xAtPause = parent->x();
    h.step(30);
    EXPECT_EQ(parent->updates, updatesAtPause);
    EXPECT_EQ(calls, callsAtPause);
    EXPECT_EQ(parent->x(), xAtPause);
    EXPECT_EQ(child->updates, 40);
    parent->resume();
    h.step(1);
    EXPECT_NEAR(parent->x(), 11 * 1.0f, 0.01f);  // one frame further, no jump
}

TEST_F(Freezing, SubtreePauseFreezesAllAndALaterChildRuns) {
    Counter* parent = counter(scene);
    Counter* child = counter(parent);
    parent->pauseTree();
    Counter* later = counter(parent);
    h.step(5);
    EXPECT_EQ(parent->updates, 0);
    EXPECT_EQ(child->updates, 0);
    EXPECT_EQ(later->updates, 5);
    parent->resumeTree();
    h.step(1);
    EXPECT_EQ(child->updates, 1);
}

// A timed call keeps the time it had left while its node is paused (alone or as part of a
// subtree) and goes on from there after the resume.
TEST_F(Freezing, PausedCallsKeepTheirRemainingTimeAndResumeWithoutAJump) {
    struct Case {
        const char* what;
        bool subtree;
        float interval;  // 0: a single call after 1 s
        std::vector<std::uint64_t> frames;
    } cases[] = {
        {"a single call", false, 0, {80}},
        {"a repeating call", false, 0.5f, {30, 80, 110, 140}},
        {"a call of a child under a subtree pause", true, 0.5f, {30, 80, 110, 140}},
    };
    for (const Case& c : cases) {
        Node* parent = Node::create();
        Node* owner = Node::create();
        parent->add(owner);
        scene->add(parent);
        std::vector<std::uint64_t> frames;
        std::uint64_t base = h.frame();
        auto note = [&](float) { frames.push_back(h.frame() - base); };
        if (c.interval > 0) {
            owner->callRepeating("t", c.interval, note);
        } else {
            owner->callOnce("t", 1.0f, note);
        }
        h.step(40);
        if (c.subtree) {
            parent->pauseTree();
        } else {
            owner->pause();
        }
        h.step(20);
        if (c.subtree) {
            parent->resumeTree();
        } else {
            owner->resume();
        }
        h.step(100);
        EXPECT_EQ(frames, c.frames) << c.what;
        parent->detach();
    }
}

// Whether a call fires is decided when its turn comes in the frame, not when the frame's due
// calls are gathered: a node paused by an update and resumed by a call due before its own
// still fires on time, and a pause within the frame keeps the time the call had left.
TEST_F(Freezing, APauseOrResumeEarlierInTheFrameIsSeenWhenTheCallsTurnComes) {
    enum class Step { Pause, Resume };
    struct Case {
        const char* what;
        std::uint64_t updateFrame;
        Step inUpdate;
        Step inEarlierCall;
        std::uint64_t fires;
    } cases[] = {
        {"paused by an update, resumed by an earlier call of its due frame", 30, Step::Pause, Step::Resume, 30},
        {"paused by the update a frame before, resumed by an earlier call", 29, Step::Pause, Step::Resume, 31},
        {"paused by an earlier call, resumed by the next frame's update", 31, Step::Resume, Step::Pause, 31},
    };
    struct Probe : Node {
        std::function<void()> onUpdate;
        void update(float) override { onUpdate(); }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* target = Node::create();
        auto* updater = create<Probe>();
        scene->add(target);
        scene->add(updater);
        auto apply = [target](Step step) {
            if (step == Step::Pause) {
                target->pause();
            } else {
                target->resume();
            }
        };
        std::uint64_t base = h.frame();
        updater->onUpdate = [&, apply] {
            if (h.frame() - base == c.updateFrame) apply(c.inUpdate);
        };
        updater->startUpdate();
        std::vector<std::uint64_t> fired;
        // Scheduled first with the same due time, so it fires first in frame 30.
        updater->callOnce("earlier", 0.5f, [&, apply](float) { apply(c.inEarlierCall); });
        target->callOnce("due", 0.5f, [&](float) { fired.push_back(h.frame() - base); });
        h.step(40);
        EXPECT_EQ(fired, std::vector<std::uint64_t>{c.fires});
        target->detach();
        updater->detach();
    }
}

TEST_F(Freezing, CallsOfANodeNotYetAddedCountFromEntry) {
    RefPtr<Node> late = Node::create();
    std::uint64_t firedAt = 0;
    late->callOnce("t", 0.5f, [&](float) { firedAt = h.frame(); });
    h.step(40);
    scene->add(late.get());
    h.step(40);
    EXPECT_EQ(firedAt, 70u);
}

TEST_F(Scheduling, RemovalCancelsEverythingOfTheSubtree) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->add(child);
    scene->add(parent);
    int calls = 0;
    child->callRepeating("t", 0, [&](float) { ++calls; });
    child->run(act::forever(act::moveBy(1.0f, {1, 0})));
    h.step(2);
    parent->detach();
    EXPECT_EQ(child->actionCount(), 0u);
    EXPECT_FALSE(child->hasCall("t"));
    h.step(2);
    EXPECT_EQ(calls, 2);
}

}  // namespace
