/*
 * Follows the four indicators of a HintAnimation through showing, animating, hiding and showing
 * again in a running scene. An indicator can be out of sight through its opacity, its visible flag
 * or a place far outside the window, so the tests read these separately and also look at the draw
 * commands through anythingDrawnOnScreen. Times count from the latest startClock, which the
 * fixture calls once the hint is in the scene. HideHint ends the running animations but leaves
 * some state behind, which matters when a hint is shown again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/state/HintAnimation.h"
#include "engine/render/Render.h"
#include "engine/scene/Sprite.h"
#include "tests/state/fx/FxTestSupport.h"

namespace {

using fx_test::Fit;
using fx_test::FitX;

// The sliding hand stands this far right of the x it is given.
constexpr float Shift = 50 * FitX;

class HintAnimationTest : public fx_test::FxTest {
protected:
    // The base SetUp must run first, since it creates the scene the hint is added to; the clock is
    // restarted last so that the settling frame does not count.
    void SetUp() override {
        FxTest::SetUp();
        hint_ = HintAnimation::create();
        ASSERT_NE(hint_, nullptr);
        scene_->add(hint_, 100);
        h.step();
        startClock();
    }

    // Whether any indicator was drawn inside the window in the last frame.
    bool anythingDrawnOnScreen() {
        const engine::Rect window{0, 0, 1136, 640};
        for (engine::Sprite* sprite : {hint_->hand(), hint_->ring(), hint_->pointingHand(), hint_->arrow()}) {
            for (const engine::DrawCommand* command : h.drawnBy(sprite)) {
                // A command outside the window or fully transparent is ruled out. The commands
                // come from the last frame, so a change shows here only after another step.
                if (command->opacity > 0 && command->worldBox.intersectsRect(window)) return true;
            }
        }
        return false;
    }

    HintAnimation* hint_ = nullptr;
};

TEST_F(HintAnimationTest, AFreshHintHasEveryIndicatorParkedAndHidden) {
    engine::Sprite* hand = hint_->hand();
    EXPECT_EQ(hand->pictureName(), "HandIndicaiton.png");
    EXPECT_EQ(hand->position(), engine::Point(1000000, 1000000));
    EXPECT_EQ(hand->opacity(), 0);
    EXPECT_FLOAT_EQ(hand->scaleX(), Fit);

    engine::Sprite* ring = hint_->ring();
    EXPECT_EQ(ring->pictureName(), "RoundIndication.png");
    EXPECT_EQ(ring->position(), engine::Point(1000000, 1000000));
    EXPECT_EQ(ring->opacity(), 0);
    EXPECT_FLOAT_EQ(ring->scaleY(), Fit);

    engine::Sprite* pointing = hint_->pointingHand();
    EXPECT_EQ(pointing->texture(), hand->texture());
    // The anchor is the picture's top left corner, so that corner is what stands on the point
    // given to ShowTapHintHand.
    EXPECT_EQ(pointing->anchor(), engine::Point(0, 1));
    EXPECT_FLOAT_EQ(pointing->scaleX(), Fit);
    EXPECT_FALSE(pointing->isVisible());

    engine::Sprite* arrow = hint_->arrow();
    EXPECT_EQ(arrow->pictureName(), "ArrowIndication.png");
    EXPECT_EQ(arrow->position(), engine::Point(10000, 10000));
    EXPECT_EQ(arrow->z(), 20);

    EXPECT_FALSE(anythingDrawnOnScreen());
}

TEST_F(HintAnimationTest, TheTapHandAppearsAfterItsDelayAndPulses) {
    struct Case {
        double delay;
        double hiddenUntil;  // a moment before the delay ends (negative: none)
    };
    const Case cases[] = {{0, -1}, {2, 1.95}, {1.2, 1.15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delay);
        startClock();
        hint_->ShowTapHintHand({400, 300}, 15, static_cast<float>(c.delay));
        engine::Sprite* hand = hint_->pointingHand();
        EXPECT_EQ(hand->position(), engine::Point(400, 300));
        EXPECT_FLOAT_EQ(hand->rotation(), 15);
        EXPECT_EQ(hand->anchor(), engine::Point(0, 1));
        if (c.hiddenUntil >= 0) {
            stepTo(c.hiddenUntil);
            EXPECT_FALSE(hand->isVisible());
        }
        stepTo(c.delay);
        h.step();
        EXPECT_TRUE(hand->isVisible());
        // One pulse, counted from the end of the delay: down to 0.8 of the fit scale by 0.3 s,
        // held to 0.4, back up by 0.7, at rest to 1.0. With a delay of 2 the next low point is
        // therefore at 3.3 s.
        stepTo(c.delay + 0.3);
        EXPECT_NEAR(hand->scaleX(), Fit * 0.8f, 1e-3);
        stepTo(c.delay + 0.4);
        EXPECT_NEAR(hand->scaleX(), Fit * 0.8f, 1e-3);
        stepTo(c.delay + 0.7);
        EXPECT_NEAR(hand->scaleX(), Fit, 1e-3);
        stepTo(c.delay + 0.95);
        EXPECT_NEAR(hand->scaleX(), Fit, 1e-3) << "the pulse rests 0.3 s before the next one";
        stepTo(c.delay + 1.0 + 0.3);
        EXPECT_NEAR(hand->scaleX(), Fit * 0.8f, 1e-3);
        h.advance(60);
        EXPECT_EQ(hand->actionCount(), 1u);
        // HideHint stops the pulse but leaves the hand visible, so in the next case it is
        // ShowTapHintHand that has to hide it for the delay.
        hint_->HideHint();
    }
}

TEST_F(HintAnimationTest, ShowingTheTapHandAgainRestartsIt) {
    hint_->ShowTapHintHand({100, 100}, 0, 0);
    h.advance(1);
    ASSERT_TRUE(hint_->pointingHand()->isVisible());
    startClock();
    hint_->ShowTapHintHand({700, 200}, 0, 0.5f);
    EXPECT_EQ(hint_->pointingHand()->position(), engine::Point(700, 200));
    EXPECT_FALSE(hint_->pointingHand()->isVisible());
    // A single action shows that the new call replaced the old pulse; two would fight over the
    // scale.
    EXPECT_EQ(hint_->pointingHand()->actionCount(), 1u);
    stepTo(0.5);
    h.step();
    EXPECT_TRUE(hint_->pointingHand()->isVisible());
}

// Follows the sliding hand frame by frame: each slide ends by hiding the hand for a moment.
TEST_F(HintAnimationTest, TheSlidingHandSlidesItsCountThenParks) {
    engine::Sprite* hand = hint_->hand();
    // Waits 0.5 s, then slides twice for 1 s each. With the shift of 50 * 1.109375 = 55.47 the
    // hand goes from x 155.47 to 655.47 and passes x 405.47, y 225 at 1.0 s.
    hint_->OneWayHintAnimation(0.5f, 100, 200, 600, 250, 2, 1);
    const engine::Point from{100 + Shift, 200};
    const engine::Point to{600 + Shift, 250};
    EXPECT_EQ(hand->position(), from);
    stepTo(0.45);
    EXPECT_EQ(hand->position(), from);
    EXPECT_EQ(hand->opacity(), 0);
    stepTo(0.5);
    h.step();
    EXPECT_EQ(hand->opacity(), 255);
    EXPECT_TRUE(hand->isVisible());
    stepTo(1.0);
    EXPECT_NEAR(hand->x(), (from.x + to.x) / 2, 1.0);
    EXPECT_NEAR(hand->y(), (from.y + to.y) / 2, 1.0);
    stepTo(1.48);
    EXPECT_LT(hand->position().distance(to), 10.0f);

    // Each slide ends on its hidden moment of 0.2 s back at the start.
    std::vector<double> hidden;
    std::vector<double> shown;
    bool wasVisible = hand->isVisible();
    // Running on to 5 s, well past the end of the second slide, would expose a third one.
    // Comparing the visible flag with that of the frame before gives the time of a change.
    while (elapsed() < 5.0) {
        h.step();
        if (wasVisible && !hand->isVisible()) {
            hidden.push_back(elapsed());
            EXPECT_EQ(hand->position(), from);
        }
        if (!wasVisible && hand->isVisible()) shown.push_back(elapsed());
        wasVisible = hand->isVisible();
    }
    ASSERT_EQ(hidden.size(), 2u);
    ASSERT_EQ(shown.size(), 2u);
    // The second slide starts when the hand reappears at 1.5 + 0.2 = 1.7 s and ends at 2.7 s; the
    // last hidden moment also ends with the hand made visible, at 2.9 s.
    const double slideEnds[] = {1.5, 2.7};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_NEAR(hidden[i], slideEnds[i], 0.02) << "slide " << i;
        EXPECT_NEAR(shown[i], slideEnds[i] + 0.2, 0.02) << "slide " << i;
    }
    EXPECT_EQ(hand->position(), engine::Point(10000, 10000));
    EXPECT_EQ(hand->actionCount(), 0u);
}

TEST_F(HintAnimationTest, ARepeatOfMinusOneSlidesWithoutEnd) {
    engine::Sprite* hand = hint_->hand();
    hint_->setSlideRotation(30);
    hint_->OneWayHintAnimation(1.2f, 300, 300, 500, 100, -1, 1);
    EXPECT_FLOAT_EQ(hand->rotation(), 30);
    // Ten minutes hold about 500 rounds of 1.2 s, and the one action is still there.
    h.advance(600);
    EXPECT_EQ(hand->actionCount(), 1u);
    EXPECT_NE(hand->position(), engine::Point(10000, 10000));
}

// After HideHint nothing shows on screen: the indicators stand off screen and stop, and the
// pulsing hand keeps its visibility.
TEST_F(HintAnimationTest, HidingParksEveryIndicator) {
    hint_->ShowTapHintHand({400, 300}, 0, 0);
    hint_->OneWayHintAnimation(0, 100, 100, 500, 500, -1, 1);
    // Moves the anchor off centre so that the check below proves HideHint puts it back.
    hint_->arrow()->setAnchor({0, 0.5f});
    h.advance(0.5);
    ASSERT_TRUE(anythingDrawnOnScreen());

    hint_->HideHint();
    h.step();
    EXPECT_FALSE(anythingDrawnOnScreen());
    EXPECT_TRUE(hint_->pointingHand()->isVisible());
    EXPECT_EQ(hint_->pointingHand()->position(), engine::Point(10000, 10000));
    EXPECT_EQ(hint_->hand()->position(), engine::Point(10000, 100000));
    EXPECT_EQ(hint_->hand()->opacity(), 0);
    EXPECT_EQ(hint_->ring()->position(), engine::Point(10000, 100000));
    EXPECT_EQ(hint_->arrow()->position(), engine::Point(10000, 10000));
    EXPECT_EQ(hint_->arrow()->anchor(), engine::Point(0.5f, 0.5f));
    for (engine::Sprite* sprite : {hint_->hand(), hint_->ring(), hint_->pointingHand(), hint_->arrow()}) {
        EXPECT_EQ(sprite->actionCount(), 0u);
    }
    const float scale = hint_->pointingHand()->scaleX();
    h.advance(1);
    EXPECT_FLOAT_EQ(hint_->pointingHand()->scaleX(), scale);
}

// A popup hides the hint while the hand waits hidden between two slides, then starts it again:
// the first slide of the new hint must be seen.
TEST_F(HintAnimationTest, ASlideRestartedAfterAHiddenMomentIsSeen) {
    engine::Sprite* hand = hint_->hand();
    hint_->OneWayHintAnimation(0, 100, 100, 500, 100, -1, 1);
    // The slide ends at 1.0 s and the hand is hidden until 1.2 s, so this is the middle of the
    // gap. HideHint is then called with the visible flag off; unless that flag is turned on again,
    // the next slide would run unseen at full opacity.
    stepTo(1.1);
    ASSERT_FALSE(hand->isVisible());
    hint_->HideHint();
    startClock();
    hint_->OneWayHintAnimation(0.5f, 100, 100, 500, 100, -1, 1);
    stepTo(1.0);
    EXPECT_TRUE(hand->isVisible());
    EXPECT_EQ(hand->opacity(), 255);
    EXPECT_TRUE(anythingDrawnOnScreen());
}

}  // namespace
