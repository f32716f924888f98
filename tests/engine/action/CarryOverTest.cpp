/*
 * Pins down the exact frame in which timed actions end, with 60 frames to the second. The rule
 * under test is that time left over in a frame carries into whatever starts at that moment, so
 * chains, held timelines and timers do not lose part of a frame at each link. The tests raise a
 * flag or note the frame number from a callback and step the harness until it shows.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;

class ActionTimingTest : public test::NodeTest {
protected:
    // Steps until the flag is set and returns the frame it was set in (0 if never).
    std::uint64_t frameWhen(const bool& flag, int limit = 400) {
        h.runUntil([&] { return flag; }, limit);
        return flag ? h.frame() : 0;
    }
};

struct ChainCase {
    float stepSeconds;
    std::uint64_t lastFrame;
};

class CarryOverChain : public ActionTimingTest, public ::testing::WithParamInterface<ChainCase> {};

// Each step's callback starts the next step, as a walking actor does; the whole chain must end
// in the first frame at or after its exact end time.
TEST_P(CarryOverChain, TenChainedStepsEndInTheFirstFrameAtOrAfterTheirExactEnd) {
    const ChainCase c = GetParam();
    int steps = 0;
    bool finished = false;
    // Captures itself and the counters by reference, so these locals must outlive the chain.
    std::function<void()> next = [&] {
        // The move started below the lambda is the first step, so the tenth callback ends the
        // tenth move and starts nothing more.
        if (++steps == 10) {
            finished = true;
            return;
        }
        node->run(act::sequence(act::moveTo(c.stepSeconds, {static_cast<float>(steps), 0}), act::call(next)));
    };
    node->run(act::sequence(act::moveTo(c.stepSeconds, {0, 0}), act::call(next)));
    EXPECT_EQ(frameWhen(finished), c.lastFrame);
    EXPECT_EQ(steps, 10);
}

// Ten steps of 0.012 s end at 0.12 s, which is 7.2 frames, so frame 8; 0.010 s gives exactly 6,
// and 0.017 s gives 10.2, so 11. Starting each step on a fresh frame would take 10 frames in the
// first case.
INSTANTIATE_TEST_SUITE_P(StepLengths, CarryOverChain,
                         ::testing::Values(ChainCase{0.012f, 8}, ChainCase{0.010f, 6}, ChainCase{0.017f, 11}));

TEST_F(ActionTimingTest, ZeroLengthSelfRestartsStopAtSixtyFourPassesAndGoOnNextFrame) {
    int passes = 0;
    std::function<void()> again = [&] {
        ++passes;
        node->run(act::call(again));
    };
    node->run(act::call(again));
    h.step();
    // Each call starts another with no time passing, so without a limit the step would never end.
    // The call left pending goes on in the next step.
    EXPECT_EQ(passes, ActionManager::kMaxPasses);
    h.step();
    EXPECT_EQ(passes, 2 * ActionManager::kMaxPasses);
}

struct EntryCase {
    const char* what;
    std::function<IntervalAction*(std::function<void()> mark)> timeline;
    std::uint64_t frame;
    friend void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.what; }
};

class HeldUntilEntry : public ActionTimingTest, public ::testing::WithParamInterface<EntryCase> {};

// A popup starts its timeline before it is added; when a call of the action step adds it, the
// timeline starts at that call's moment and is stepped in the same frame by the time left.
TEST_P(HeldUntilEntry, ATimelineHeldBeforeEntryStartsAtTheMomentOfTheAdd) {
    const EntryCase c = GetParam();
    // Held by a RefPtr because no parent owns it until the call adds it.
    RefPtr<Node> popup = Node::create();
    std::uint64_t marked = 0;
    popup->run(c.timeline([&] { marked = h.frame(); }));
    // 0.05 s is three frames, so the add comes at the end of frame 3 with no time left over:
    // zero-length timelines still mark frame 3, while another 0.01 s needs frame 4.
    node->run(act::sequence(act::wait(0.05f), act::call([&] { scene->add(popup.get()); })));
    h.step(10);
    EXPECT_EQ(marked, c.frame) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Timelines, HeldUntilEntry,
    ::testing::Values(
        EntryCase{"a call at the head", [](std::function<void()> mark) { return act::call(mark); }, 3},
        EntryCase{"a call after a zero wait",
                  [](std::function<void()> mark) { return act::sequence(act::wait(0), act::call(mark)); }, 3},
        EntryCase{"a call after 0.01 s, past the frame",
                  [](std::function<void()> mark) { return act::sequence(act::wait(0.01f), act::call(mark)); }, 4}));

struct TimeBaseCase {
    const char* what;
    float seconds;
    std::uint64_t frame;
};

class TimeBase : public ActionTimingTest, public ::testing::WithParamInterface<TimeBaseCase> {};

TEST_P(TimeBase, ADelayFiresInTheFirstFrameAtOrAfterIt) {
    const TimeBaseCase c = GetParam();
    bool fired = false;
    node->run(act::sequence(act::wait(c.seconds), act::call([&] { fired = true; })));
    h.runUntil([&] { return fired; }, 300000);
    EXPECT_EQ(h.frame(), c.frame) << c.what;
}

// 0.1 s is 6 frames and an hour is 3600 * 60 = 216000; the hour would reveal rounding errors that
// pile up over many steps.
INSTANTIATE_TEST_SUITE_P(Delays, TimeBase,
                         ::testing::Values(TimeBaseCase{"0.1 s", 0.1f, 6}, TimeBaseCase{"1 s", 1.0f, 60},
                                           TimeBaseCase{"one hour", 3600.0f, 216000}));

TEST_F(ActionTimingTest, AScaleStartedByATimerOnFrameSixEndsOnFrameSixtySix) {
    bool ended = false;
    node->callOnce("start", 0.1f, [&](float) {
        EXPECT_EQ(h.frame(), 6u);
        node->run(act::sequence(act::scaleTo(1.0f, 2.0f), act::call([&] { ended = true; })));
    });
    EXPECT_EQ(frameWhen(ended), 66u);
    EXPECT_EQ(node->scale(), 2.0f);
}

TEST_F(ActionTimingTest, AnActionStartedByATapAfterFrameTenEndsOnFrameTwentyEight) {
    bool ended = false;
    auto* listener = TouchListener::create();
    listener->began = [&](const Touch&) {
        node->run(act::sequence(act::moveBy(0.3f, {10, 0}), act::call([&] { ended = true; })));
        return true;
    };
    node->listen(listener);
    h.step(10);
    h.tapAt({5, 5});
    // 0.3 s is 18 frames, counted from the tap after frame 10 with no extra frame for the start.
    EXPECT_EQ(frameWhen(ended), 28u);
}

}  // namespace
