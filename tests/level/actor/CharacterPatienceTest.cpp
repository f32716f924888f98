/*
 * Checks a customer's patience: how long it lasts, how the two bars drain and refill, and which
 * mood and body follow from it. The percent is read straight from the bars, but the mood is worked
 * out in the next frame, so a test has to step the harness between changing a bar and checking the
 * mood. A change of mood recolours the bars and starts or stops the shaking of the bubble tops.
 * The body keeps a sad or angry state of its own, which outlasts the mood and waits for a walk to
 * end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Classes/state/DesignData.h"
#include "engine/audio/RecordingAudio.h"
#include "tests/level/actor/ActorFixture.h"

namespace actor_test {
namespace {

using engine::Point;

class CharacterPatienceTest : public ActorTest {
protected:
    void SetUp() override {
        ActorTest::SetUp();
        // With these values the list {4, 41} lasts 100 + 29 = 129 s, the time the drain tests
        // count with.
        DC_setActivityPatience(41, 29);
        DC_setActivityPatience(46, 12.5f);
        DC_setActivityCoin(41, 13);
    }

    // A customer whose bars hold `percent` and no longer drain, after one frame of mood.
    Character* customerAt(float percent, const std::vector<int>& steps = {41}) {
        Character* customer = addActor(1, steps, tile(1, 3));
        customer->pauseProgress();
        setPatience(customer, percent);
        return customer;
    }

    // Without the step the customer would still have the mood of its old percent.
    void setPatience(Character* customer, float percent) {
        customer->getFrontBar()->setPercentage(percent);
        customer->getSideBar()->setPercentage(percent);
        h.step();
    }
};

TEST_F(CharacterPatienceTest, PatienceTimeIsAHundredSecondsPlusEachService) {
    DC_setActivityPatience(40, 50);
    DC_setActivityPatience(71, 50);
    struct Case {
        std::vector<int> steps;
        int view;
        float seconds;
    };
    // Steps 40 and 71 add nothing although 50 s is stored for each, so {40, 41, 71} gives 100 +
    // 29. In view 2 the services add no time and the base of 100 is left.
    const Case cases[] = {
        {{4, 41}, 1, 129},
        {{4, 41, 5, 46}, 1, 141.5f},
        {{}, 1, 100},
        {{40, 41, 71}, 1, 129},
        {{4, 41}, 2, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.steps) + " view " + std::to_string(c.view));
        Running_View = c.view;
        Character* customer = addActor(1, c.steps, tile(1, 3));
        EXPECT_FLOAT_EQ(customer->getPatienceTime(), c.seconds);
        EXPECT_FLOAT_EQ(customer->getCharacterPatience(c.steps), c.seconds);
        customer->detach();
    }
    // Running_View is global and would change the patience time of customers made later.
    Running_View = 1;
}

TEST_F(CharacterPatienceTest, BothBarsDrainFromFullToEmptyInThePatienceTime) {
    Character* customer = addActor(1, {4, 41}, tile(1, 3));
    const engine::Nanos start = h.timeNanos();
    for (double seconds : {0.5, 32.25, 64.5, 120.0, 129.0, 140.0}) {
        SCOPED_TRACE(seconds);
        while (h.timeNanos() - start < engine::secondsToNanos(seconds)) h.step();
        // The loop ends on the first frame at or past the wanted time, so the expected percent is
        // worked out from the time that really passed. At 64.5 s it is about 50; at 140 s the
        // formula turns negative and is cut to 0.
        const double elapsed = engine::nanosToSeconds(h.timeNanos() - start);
        const float expected = static_cast<float>(std::max(0.0, 100 * (1 - elapsed / 129)));
        EXPECT_NEAR(customer->getCharacterPercentage(), expected, 0.01);
        EXPECT_FLOAT_EQ(customer->getSideBar()->percentage(), customer->getCharacterPercentage());
    }
    EXPECT_EQ(customer->getCharacterPercentage(), 0);
}

TEST_F(CharacterPatienceTest, TheTutorialCustomerKeepsFullPatienceUntilItsFirstRefillAfterTheTutorial) {
    isHintAvailable = true;
    Character* customer = addActor(1, {4, 41}, tile(1, 3));
    h.advance(60);
    EXPECT_EQ(customer->getCharacterPercentage(), 100);
    customer->Inc_CharProgress_By(10);
    h.advance(10);
    EXPECT_EQ(customer->getCharacterPercentage(), 100);

    isHintAvailable = false;
    // The refill starts the drain, even with an amount of 0. From 100 percent the whole 129 s are
    // left, so half is gone after 64.5 s.
    customer->Inc_CharProgress_By(0);
    h.advance(64.5);
    EXPECT_NEAR(customer->getCharacterPercentage(), 50, 0.05);
}

// A refill puts the percent back at once and drains the rest in the time that was left.
TEST_F(CharacterPatienceTest, RefillReadsBackAtOnceAndDrainsInTheTimeThatWasLeft) {
    struct Case {
        float before;
        float refill;
        float readBack;
        double emptyAfter;
    };
    // The time to empty comes from the percent before the refill: 45 percent of 129 s is 58.05 s,
    // and the bar falls from 55 to 0 in that time. A refill therefore makes the bar drain faster
    // and buys no extra time.
    const Case cases[] = {
        {45, 10, 55, 129 * 0.45},
        {95, 10, 100, 129 * 0.95},
        {60, 0, 60, 129 * 0.60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before);
        Character* customer = customerAt(c.before, {4, 41});
        customer->Inc_CharProgress_By(c.refill);
        EXPECT_FLOAT_EQ(customer->getCharacterPercentage(), c.readBack);
        EXPECT_FLOAT_EQ(customer->getSideBar()->percentage(), c.readBack);
        const engine::Nanos start = h.timeNanos();
        while (h.timeNanos() - start < engine::secondsToNanos(c.emptyAfter / 2)) h.step();
        const double half = engine::nanosToSeconds(h.timeNanos() - start) / c.emptyAfter;
        // The drain runs from the uncapped sum: 95 + 10 = 105 reads as 100 at first, but as 52.5
        // at half time and not as 50.
        EXPECT_NEAR(customer->getCharacterPercentage(),
                    std::min(100.0, (c.before + c.refill) * (1 - half)), 0.05);
        while (h.timeNanos() - start < engine::secondsToNanos(c.emptyAfter)) h.step();
        EXPECT_EQ(customer->getCharacterPercentage(), 0);
        customer->detach();
    }
}

// A refill says "ok" on an odd draw, also for the tutorial customer whose bars stay full; the
// stylist has no bars and neither refills nor speaks.
TEST_F(CharacterPatienceTest, ARefillSpeaksOnAnOddDraw) {
    struct Case {
        const char* what;
        int kind;
        bool tutorial;
        std::uint32_t draw;
        std::size_t plays;
        float after;
    };
    const Case cases[] = {
        {"customer, odd draw", 1, false, 1, 1, 70},
        {"customer, even draw", 1, false, 2, 0, 70},
        {"tutorial customer", 1, true, 3, 1, 100},
        {"stylist", Character::StylistKind, false, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        isHintAvailable = c.tutorial;
        h.useScriptedRandom({c.draw});
        Character* actor = addActor(c.kind, {41}, tile(1, 3));
        // The tutorial customer has to stay at its own 100, and the stylist has no bars to set.
        if (!c.tutorial && c.kind != Character::StylistKind) {
            actor->pauseProgress();
            setPatience(actor, 60);
        }
        h.audio().clearEvents();
        actor->Inc_CharProgress_By(10);
        EXPECT_EQ(h.audio().playsOf("female_ok.mp3").size(), c.plays);
        EXPECT_FLOAT_EQ(actor->getCharacterPercentage(), c.after);
        actor->detach();
        isHintAvailable = false;
    }
}

TEST_F(CharacterPatienceTest, ARefillOfASadCustomerMakesItNormalOnTheNextFrameWithItsSadBody) {
    Character* customer = customerAt(45);
    ASSERT_EQ(customer->getMoodState(), Character::MoodSad);
    customer->Inc_CharProgress_By(10);
    EXPECT_FLOAT_EQ(customer->getCharacterPercentage(), 55);
    EXPECT_EQ(customer->getMoodState(), Character::MoodSad);
    // The refill has set the bars draining again, so they are paused once more to hold 55 for the
    // next frame.
    customer->pauseProgress();
    h.step();
    EXPECT_EQ(customer->getMoodState(), Character::MoodNormal);
    // The mood and the bar picture recover, while the body stays sad.
    EXPECT_TRUE(customer->SadStatus());
    EXPECT_EQ(playing(customer->getFrontView()), "Sad");
    EXPECT_EQ(customer->getFrontBar()->sprite()->pictureName(), "PA_ThinkingPopupTopFill.png");
}

// The mood a customer moves to from each state, and the bill band the same patience pays in
// (shown by the coins of a 13-coin service).
TEST_F(CharacterPatienceTest, MoodAndPayBandByPatience) {
    struct Case {
        const char* from;
        float via;
        float p;
        int mood;
        int coinsOf13;
    };
    constexpr int N = Character::MoodNormal, S = Character::MoodSad, A = Character::MoodAngry;
    // Above 50 the mood is normal, between 30 and 50 sad, at 30 or below angry. Exactly 50 keeps
    // the mood the customer already had, so each starting mood has a case for it. Pay has its own
    // edges at 50 and 20: at 30 percent the customer is already angry but still pays 13 / 2 = 6,
    // and at 20 it pays 13 / 3 = 4.
    const Case cases[] = {
        {"normal", 100, 100, N, 13}, {"normal", 100, 50.01f, N, 13}, {"normal", 100, 50, N, 6},
        {"normal", 100, 49.99f, S, 6}, {"normal", 100, 30.01f, S, 6}, {"normal", 100, 30, A, 6},
        {"sad", 40, 50, S, 6},         {"sad", 40, 50.01f, N, 13},    {"sad", 40, 31, S, 6},
        {"sad", 40, 30, A, 6},         {"angry", 25, 30, A, 6},       {"angry", 25, 20.01f, A, 6},
        {"angry", 25, 20, A, 4},       {"angry", 25, 0, A, 4},        {"angry", 25, 49, S, 6},
        {"angry", 25, 50, A, 6},       {"angry", 25, 51, N, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + std::to_string(c.p));
        // One frame at this percent brings the customer into its starting mood: 100 makes it
        // normal, 40 sad and 25 angry.
        Character* customer = customerAt(c.via);
        setPatience(customer, c.p);
        EXPECT_EQ(customer->getMoodState(), c.mood);
        customer->IncEarnCoinBy();
        EXPECT_EQ(customer->getEarnCoin(), c.coinsOf13);
        customer->detach();
    }
}

TEST_F(CharacterPatienceTest, ANewCustomerIsInStateZeroUntilItsFirstFrameMakesItNormal) {
    Character* customer = addActor(1, {41}, tile(1, 3));
    EXPECT_EQ(customer->getMoodState(), 0);
    h.step();
    EXPECT_EQ(customer->getMoodState(), Character::MoodNormal);
    EXPECT_EQ(playing(customer->getFrontView()), "Idle");
}

TEST_F(CharacterPatienceTest, MoodsChangeTheBarsTheBubbleTopsAndTheBody) {
    Character* customer = customerAt(40);
    EXPECT_EQ(customer->getFrontBar()->sprite()->pictureName(), "PA_ThinkingPopupTopFillRed.png");
    EXPECT_EQ(customer->getSideBar()->sprite()->pictureName(), "PA_ThinkingPopupTopFillSideRed.png");
    EXPECT_TRUE(customer->SadStatus());
    for (const engine::SkeletonNode* view :
         {customer->getFrontView(), customer->getSideView(), customer->getSittingView()}) {
        EXPECT_EQ(playing(view), "Sad");
        EXPECT_TRUE(view->isLooping(1));
    }
    EXPECT_EQ(customer->getFrontTop()->actionCount(), 0u);

    setPatience(customer, 25);
    EXPECT_TRUE(customer->AngryStatus());
    EXPECT_FALSE(customer->SadStatus());
    for (const engine::SkeletonNode* view :
         {customer->getFrontView(), customer->getSideView(), customer->getSittingView()}) {
        EXPECT_EQ(playing(view), "Angry");
    }
    // The back view goes on idling while the other three turn angry.
    EXPECT_EQ(playing(customer->getBackView()), "Idle");
    h.advance(0.1);
    for (engine::Sprite* top : {customer->getFrontTop(), customer->getSideTop()}) {
        EXPECT_EQ(top->actionCount(), 1u);
        EXPECT_NEAR(top->rotation(), -1, 0.05);
    }

    setPatience(customer, 60);
    EXPECT_EQ(customer->getMoodState(), Character::MoodNormal);
    EXPECT_EQ(customer->getFrontBar()->sprite()->pictureName(), "PA_ThinkingPopupTopFill.png");
    EXPECT_EQ(customer->getSideBar()->sprite()->pictureName(), "PA_ThinkingPopupTopFillSide.png");
    // Ending the shake must also reset the rotation, or a top would stay tilted at the angle it
    // had when stopped.
    for (engine::Sprite* top : {customer->getFrontTop(), customer->getSideTop()}) {
        EXPECT_EQ(top->actionCount(), 0u);
        EXPECT_EQ(top->rotation(), 0);
    }
    EXPECT_TRUE(customer->AngryStatus());
    // The idle animation is chosen by the body state, which is still angry here, and not by the
    // normal mood.
    customer->Animation_Idle();
    EXPECT_EQ(playing(customer->getFrontView()), "Angry");
}

// Angry during a walk: the shake starts once, the angry body waits for the walk to end.
TEST_F(CharacterPatienceTest, AWalkingCustomerShakesOnceAndTurnsAngryWhenItStops) {
    Character* customer = addActor(1, {41}, tile(1, 1));
    customer->pauseProgress();
    h.step();
    // The winding route is long enough for the customer to be still on its way after the frame
    // that setPatience steps.
    customer->moveToward(tile(1, 3), tile(1, 3), 13, 0);
    setPatience(customer, 25);
    ASSERT_TRUE(customer->isWalking());
    while (customer->isWalking()) {
        EXPECT_EQ(customer->getMoodState(), Character::MoodAngry);
        EXPECT_FALSE(customer->AngryStatus());
        // A shake started again in each angry frame would pile up actions on the tops, so the
        // count has to stay at 1.
        EXPECT_EQ(customer->getFrontTop()->actionCount(), 1u);
        EXPECT_EQ(customer->getSideTop()->actionCount(), 1u);
        h.step();
    }
    ASSERT_EQ(floor_->arrivals.size(), 1u);
    h.step();
    EXPECT_TRUE(customer->AngryStatus());
    EXPECT_EQ(playing(customer->getFrontView()), "Angry");
    EXPECT_EQ(customer->getFrontTop()->actionCount(), 1u);
    EXPECT_EQ(customer->getSideTop()->actionCount(), 1u);
}

}  // namespace
}  // namespace actor_test
