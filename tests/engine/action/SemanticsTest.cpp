/*
 * Fixes how actions behave when they meet something else: another action, a direct change of the
 * node, an early stop, an ease curve or a node that is not in the tree yet. Most tests run an
 * action, step the harness by frames of 1/60 s and read back position, scale, rotation or the
 * action count. A game-defined interval action, the bare ease functions and the progress bar
 * follow at the end.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/scene/FrameAnimation.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;

using ActionSemantics = test::NodeTest;

TEST_F(ActionSemantics, OverlappingMoveBysAddUp) {
    node->run(act::moveBy(0.5f, {72, 0}));
    node->run(act::moveBy(0.5f, {72, 0}));
    h.advance(1.0);
    // If each action wrote an absolute position from its own start, this would read 72.
    EXPECT_FLOAT_EQ(node->x(), 144);
}

TEST_F(ActionSemantics, MoveByComposesWithPositionSetDirectly) {
    node->run(act::moveBy(1.0f, {60, 0}));
    h.step(30);
    node->setPosition(node->x() + 100, 0);
    // 30 of the 60 units are done when the 100 is added, so 130 goes on to 160; the 31st frame
    // makes sure the end is passed.
    h.step(31);
    EXPECT_FLOAT_EQ(node->x(), 160);
}

// Half-way through a one-second action, something else moves or turns the node by a fixed
// amount: relative kinds keep that change, "to" kinds override it.
TEST_F(ActionSemantics, RelativeKindsKeepOtherChangesAndToKindsOverrideThem) {
    struct Case {
        const char* what;
        std::function<IntervalAction*()> make;
        std::function<void(Node*)> meddle;
        Point position;
        float rotation;
    } cases[] = {
        {"move-by", [] { return act::moveBy(1.0f, {60, 0}); }, [](Node* n) { n->setX(n->x() + 100); }, {160, 0}, 0},
        {"jump-by", [] { return act::jumpBy(1.0f, {60, 0}, 50, 2); }, [](Node* n) { n->setX(n->x() + 100); },
         {160, 0}, 0},
        {"jump-to, an offset from its start", [] { return act::jumpTo(1.0f, {60, 0}, 50, 1); },
         [](Node* n) { n->setX(n->x() + 100); }, {160, 0}, 0},
        {"rotate-by", [] { return act::rotateBy(1.0f, 90); }, [](Node* n) { n->setRotation(n->rotation() + 10); },
         {0, 0}, 100},
        {"move-to", [] { return act::moveTo(1.0f, {60, 0}); }, [](Node* n) { n->setX(n->x() + 100); }, {60, 0}, 0},
        {"rotate-to", [] { return act::rotateTo(1.0f, 90); }, [](Node* n) { n->setRotation(n->rotation() + 10); },
         {0, 0}, 90},
    };
    for (const Case& c : cases) {
        // The node is shared by the cases, so what the last one left must be undone.
        node->setPosition(0, 0);
        node->setRotation(0);
        node->run(c.make());
        h.step(30);
        c.meddle(node);
        h.step(31);
        EXPECT_FLOAT_EQ(node->x(), c.position.x) << c.what;
        EXPECT_FLOAT_EQ(node->y(), c.position.y) << c.what;
        EXPECT_FLOAT_EQ(node->rotation(), c.rotation) << c.what;
        EXPECT_EQ(node->actionCount(), 0u) << c.what;
    }
}

TEST_F(ActionSemantics, OfTwoScaleTosTheLaterStartedWins) {
    node->run(act::scaleTo(0.5f, 3.0f));
    node->run(act::scaleTo(0.5f, 2.0f));
    h.advance(1.0);
    EXPECT_EQ(node->scale(), 2.0f);
}

TEST_F(ActionSemantics, StoppingKeepsTheValuesReached) {
    node->run(act::scaleTo(1.0f, 2.0f));
    h.step(30);
    float reached = node->scale();
    node->stopActions();
    h.step(30);
    // Half of the way from 1 to 2 is 1.5. The check after 30 more frames shows that stopping
    // neither finishes nor undoes the action.
    EXPECT_GT(reached, 1.4f);
    EXPECT_LT(reached, 1.6f);
    EXPECT_EQ(node->scale(), reached);
    EXPECT_EQ(node->actionCount(), 0u);
}

TEST_F(ActionSemantics, RepeatOfTheLargestCountRunsAndCountsIterations) {
    int calls = 0;
    // 4294967295 is the largest 32-bit unsigned value, so a count held in a signed int would go
    // wrong. At 0.05 s a round, one second gives 20 rounds, with the action still running.
    auto* repeat = act::repeat(act::sequence(act::wait(0.05f), act::call([&] { ++calls; })), 4294967295u);
    node->run(repeat);
    h.advance(1.0);
    EXPECT_EQ(calls, 20);
    EXPECT_EQ(repeat->iterations(), 20u);
    EXPECT_EQ(node->actionCount(), 1u);
}

TEST_F(ActionSemantics, BackOutOverTogetherCallsOnceAndOvershoots) {
    int calls = 0;
    float maxScale = 0;
    // Back-out drives progress above 1 and then back, so the children are carried past their end
    // before they settle; the call must still fire a single time.
    node->run(act::backOut(act::together(act::scaleTo(0.5f, 2.0f), act::jumpBy(0.5f, {0, 0}, 50, 1),
                                         act::call([&] { ++calls; }))));
    for (int i = 0; i < 40; ++i) {
        h.step();
        maxScale = std::max(maxScale, node->scale());
    }
    EXPECT_EQ(calls, 1);
    EXPECT_GT(maxScale, 2.0f);
    EXPECT_EQ(node->scale(), 2.0f);
    EXPECT_FLOAT_EQ(node->y(), 0);
}

TEST_F(ActionSemantics, OneLongStepAcrossZeroLengthChildrenFiresThemAllInOrder) {
    std::string order;
    // One frame is about 0.0167 s, so the whole sequence fits in it. The 2 in the result shows
    // that the zero-length scale took effect before the call after it ran.
    node->run(act::sequence(act::wait(0.001f), act::call([&] { order += 'a'; }), act::scaleTo(0, 2.0f),
                            act::call([&] { order += std::to_string(static_cast<int>(node->scale())); }),
                            act::wait(0), act::call([&] { order += 'c'; })));
    h.step();
    EXPECT_EQ(order, "a2c");
}

TEST_F(ActionSemantics, ActionsOnANodeNotYetAddedCountTimeFromEntry) {
    RefPtr<Node> late = Node::create();  // kept outside the tree while it waits
    bool done = false;
    late->run(act::sequence(act::wait(0.5f), act::call([&] { done = true; })));
    EXPECT_EQ(late->actionCount(), 1u);
    // The wait is only 30 frames long, so time counted outside the tree would have set done by
    // now.
    h.step(100);
    EXPECT_FALSE(done);
    scene->add(late.get());
    std::uint64_t entered = h.frame();
    h.runUntil([&] { return done; }, 100);
    EXPECT_EQ(h.frame() - entered, 30u);
}

TEST_F(ActionSemantics, InstantsAtTheHeadActOnTheNextStepNotInsideRun) {
    bool called = false;
    node->run(act::call([&] { called = true; }));
    EXPECT_FALSE(called);
    h.step();
    EXPECT_TRUE(called);
}

TEST_F(ActionSemantics, AFinishedActionCountsUntilTheEndOfItsStep) {
    std::size_t seenInside = 0;
    // 0.01 s ends inside the first frame, and the call must still see its own sequence counted.
    node->run(act::sequence(act::wait(0.01f), act::call([&] { seenInside = node->actionCount(); })));
    h.step();
    EXPECT_EQ(seenInside, 1u);
    EXPECT_EQ(node->actionCount(), 0u);
}

TEST_F(ActionSemantics, StopByTagStopsEveryActionWithTheTag) {
    for (int i = 0; i < 3; ++i) node->run(act::forever(act::rotateBy(1.0f, 90)))->setTag(555);
    node->run(act::forever(act::wait(1.0f)))->setTag(7);
    EXPECT_NE(node->actionByTag(555), nullptr);
    node->stopByTag(555);
    EXPECT_EQ(node->actionByTag(555), nullptr);
    EXPECT_EQ(node->actionCount(), 1u);
}

TEST_F(ActionSemantics, RotateToTakesTheShorterWay) {
    node->setRotation(350);
    node->run(act::rotateTo(1.0f, 10));
    h.step(30);
    // From 350 the short way is +20, so half-way is 360 and the end is 370, which fmod turns into
    // 10; the long way would pass 180 here.
    EXPECT_NEAR(node->rotation(), 360, 0.01);
    h.step(30);
    EXPECT_NEAR(std::fmod(node->rotation(), 360.0f), 10, 0.01);
}

TEST_F(ActionSemantics, FrameAnimationKeepsItsLastPicture) {
    Sprite* sprite = Sprite::create("Splash.png");
    scene->add(sprite);
    auto* animation = FrameAnimation::create({"Cyclone_1.png", "Cyclone_2.png", "Cyclone_3.png"}, 0.1f);
    sprite->run(act::animate(animation));
    // Each picture lasts 0.1 s: after 10 frames, or 0.167 s, the second is up, and after 30 the
    // 0.3 s animation is over but its third picture stays.
    h.step(10);
    EXPECT_EQ(sprite->pictureName(), "Cyclone_2.png");
    h.step(20);
    EXPECT_EQ(sprite->pictureName(), "Cyclone_3.png");
}

// A game-defined action that plays on start and stops at its end, the way a sound action does.
class Recorder : public IntervalAction {
public:
    bool init(float seconds, std::vector<std::string>* log) {
        // Borrowed, so the vector must outlive the action and its copies, which write to the same
        // log.
        log_ = log;
        return IntervalAction::init(seconds);
    }
    void start(Node* target) override {
        IntervalAction::start(target);
        log_->push_back("start");
    }
    void stop() override {
        log_->push_back("stop");
        IntervalAction::stop();
    }
    Recorder* copy() const override { return create<Recorder>(duration(), log_); }
    Recorder* reverse() const override { return copy(); }

private:
    std::vector<std::string>* log_ = nullptr;
};

TEST_F(ActionSemantics, ACustomIntervalActionStartsOnRunAndStopsOnceAtItsEndOrWhenStopped) {
    std::vector<std::string> natural, early;
    node->run(create<Recorder>(0.35f, &natural));
    // No step has been taken yet: an interval action starts inside run, unlike the instants above,
    // which wait for the next step.
    EXPECT_EQ(natural, std::vector<std::string>{"start"});
    h.advance(1.0);
    EXPECT_EQ(natural, (std::vector<std::string>{"start", "stop"}));

    Action* a = node->run(act::sequence(act::wait(0.1f), create<Recorder>(0.35f, &early)));
    // At 0.2 s the recorder has run 0.1 of its 0.35 s. Stopping the sequence must pass the stop on
    // to that child, and the extra second shows that it does not come again.
    h.advance(0.2);
    node->stop(a);
    h.advance(1.0);
    EXPECT_EQ(early, (std::vector<std::string>{"start", "stop"}));
}

struct EaseCase {
    Ease ease;
    const char* name;
};

class EaseEnds : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseEnds, StartsAtZeroAndEndsExactlyAtOne) {
    // Exact equality, since an ease that ended only near 1 would leave an action slightly off its
    // target.
    EXPECT_EQ(easeValue(GetParam().ease, 0.0f), 0.0f) << GetParam().name;
    EXPECT_EQ(easeValue(GetParam().ease, 1.0f), 1.0f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(All, EaseEnds,
                         ::testing::Values(EaseCase{Ease::BackIn, "back-in"}, EaseCase{Ease::BackOut, "back-out"},
                                           EaseCase{Ease::BackInOut, "back-in-out"},
                                           EaseCase{Ease::BounceOut, "bounce-out"},
                                           EaseCase{Ease::ElasticOut, "elastic-out"}));

TEST(EaseCurves, BackKindsOvershootAndBounceStaysWithinOne) {
    EXPECT_LT(easeValue(Ease::BackIn, 0.3f), 0.0f);
    EXPECT_GT(easeValue(Ease::BackOut, 0.7f), 1.0f);
    for (float t = 0; t <= 1.0f; t += 0.01f) EXPECT_LE(easeValue(Ease::BounceOut, t), 1.0f + 1e-6f);
    // By hand: 2 to the power -5 is 0.03125 and the sine is 0.5, so the curve stands at 1.015625.
    EXPECT_NEAR(easeValue(Ease::ElasticOut, 0.5f), 1 + std::pow(2.0f, -5.0f) * std::sin((0.5f - 0.075f) * 6.2831853f / 0.3f), 1e-6);
}

class ProgressFromTo : public ActionSemantics {
protected:
    void SetUp() override {
        // The base class must run first, as it provides the scene the bar is added to.
        ActionSemantics::SetUp();
        bar = ProgressTimer::create(Sprite::create("Splash.png"));
        scene->add(bar);
    }
    ProgressTimer* bar = nullptr;
};

TEST_F(ProgressFromTo, WritesItsStartValueAtOnce) {
    bar->run(act::progressFromTo(1.0f, 55, 0));
    // No step comes between: the start value must be written inside run.
    EXPECT_EQ(bar->percentage(), 55);
}

TEST_F(ProgressFromTo, SetValuesAreClamped) {
    // NaN fails ordered comparisons, so a clamp built on plain less-than tests could let it
    // through; it must read as 0.
    struct { float set, read; } cases[] = {{120, 100}, {-5, 0}, {37.5f, 37.5f}, {NAN, 0}};
    for (auto c : cases) {
        bar->setPercentage(c.set);
        EXPECT_EQ(bar->percentage(), c.read) << c.set;
    }
}

TEST_F(ProgressFromTo, AnOverfullStartReadsFullUntilItFallsBelow) {
    // Falls by 100 a second from 110: after 5 frames the true value is about 101.7 and reads 100,
    // after 7 it is about 98.3. Clamping the start itself to 100 would show a drop right away.
    bar->run(act::progressFromTo(1.1f, 110, 0));
    EXPECT_EQ(bar->percentage(), 100);
    h.step(5);  // 0.083 s, before T/11 = 0.1 s
    EXPECT_EQ(bar->percentage(), 100);
    h.step(2);
    EXPECT_LT(bar->percentage(), 100);
    h.advance(1.1);
    EXPECT_EQ(bar->percentage(), 0);
}

}  // namespace
