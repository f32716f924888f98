/*
 * Plays two popups by dragging. In the lipstick one the tip of a held stick is rubbed over spots,
 * each of which makes the lips more opaque until the colour is full; in the eyebrow one a shape is
 * dropped on the outline of each side. Both draw what is wanted from scripted values, and the
 * lipstick popup also draws the places of its spots, so the helpers prepare the draws before the
 * popup is made. Wins are timed through expectWonAt(), which also clears the reports for the next
 * game.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Classes/services/EyebrawPopup.h"
#include "Classes/services/LipStickPopup.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Format.h"
#include "engine/scene/Sprite.h"
#include "tests/services/ServiceFixture.h"
#include "tests/support/ChoosingSolvers.h"
#include "tests/support/ServiceSolvers.h"

using engine::Point;

namespace test {
namespace {

// The length of one step in seconds, used both to count back steps and as the tolerance for times.
constexpr double Frame = 1.0 / 60;
// Rounded up so that k * Tenth never falls short of k tenths of the range. Nine of them still fit
// in 32 bits.
constexpr std::uint32_t Tenth = 429496730;  // 2^32 / 10, rounded up

class RubAndShapeTest : public ServiceTest {
protected:
    // The random draws of a lipstick popup: where its 46 spots go, then the wanted lipstick. Laid
    // out in a grid of 10 by 5 the spots touch no other; stacked, they all lie on one place.
    static std::vector<std::uint32_t> lipstickDraws(int wanted, bool stacked) {
        // Each spot takes two draws, one per axis, so 92 values come before the wanted lipstick.
        // Spot 23 gets 3 and 4 tenths: column 3, and row 2 at two tenths a row.
        std::vector<std::uint32_t> draws;
        for (int i = 0; i < LipStickPopup::RubSpots; ++i) {
            draws.push_back(stacked ? 5 * Tenth : static_cast<std::uint32_t>(i % 10) * Tenth);
            draws.push_back(stacked ? 5 * Tenth : static_cast<std::uint32_t>(i / 10) * 2 * Tenth);
        }
        // Must come last, as the spots use up the values ahead of it.
        draws.push_back(static_cast<std::uint32_t>(wanted - 1));
        return draws;
    }
    LipStickPopup* openLipstick(int wanted, bool stacked = false) {
        h.useScriptedRandom(lipstickDraws(wanted, stacked));
        LipStickPopup* popup = open(LipStickPopup::create(), 5, 0);
        waitForOpening(h, *popup);
        return popup;
    }
    EyebrawPopup* openEyebrow(int wanted) {
        h.useScriptedRandom({static_cast<std::uint32_t>(wanted - 1)});
        EyebrawPopup* popup = open(EyebrawPopup::create(), 5, 0);
        waitForOpening(h, *popup);
        return popup;
    }

    // Puts the finger where the stick's tip lies on the centre of a rub spot.
    Point fingerOnSpot(const LipStickPopup& popup, int spot) const {
        // The tip is the top right corner of the stick's box, measured from the stick's position,
        // which follows the finger. With a tip offset of (30, 80), a spot at (500, 250) needs the
        // finger at (470, 170).
        const engine::Rect box = popup.stick()->box();
        const Point tip{box.maxX() - popup.stick()->x(), box.maxY() - popup.stick()->y()};
        return popup.body()->toWorld(popup.rubSpot(spot)->position() - tip);
    }
    void pickLipstick(const LipStickPopup& popup, int number) {
        // Lipsticks are numbered from 1 and need no shift. The lipstick must be within reach, so
        // that there is a point to tap.
        h.touchDown(*h.tapPoint(popup.lipstick(number)));
        h.step();
    }
    // One move of the stick's tip onto each of `spots` in turn.
    void rub(const LipStickPopup& popup, int firstSpot, int spots) {
        for (int i = firstSpot; i < firstSpot + spots; ++i) {
            h.touchMove(fingerOnSpot(popup, i));
            h.step();
        }
    }
    void lift() {
        h.touchUp({1000, 600});
        h.step();
    }

    // Drags a shape onto a side's outline and lets go there.
    void dropShape(const EyebrawPopup& popup, int shape, EyebrawPopup::Side side) {
        h.touchDown(*h.tapPoint(popup.shape(shape)));
        h.step();
        // The outline's position is read at the time of the drop, because an outline that is done
        // moves away.
        const Point onto = popup.body()->toWorld(popup.outline(side)->position());
        h.touchMove(onto);
        h.step();
        h.touchUp(onto);
        h.step();
    }

    // A parked hand can still be visible, so it must also be opaque to some degree and lie inside
    // 1136 by 640.
    bool hintShown(const ServicePopup& popup) const {
        const engine::Sprite* hand = popup.hint()->hand();
        return hand->isVisible() && hand->opacity() > 0 && hand->x() < 1136 && hand->y() < 640;
    }

    void expectWonAt(double wonAt, double winDelay) {
        ASSERT_TRUE(h.runUntil([&] { return !host->reports.empty(); }, 25 * 60));
        ASSERT_EQ(host->reports.size(), 1u);
        // The report comes 1.0 s after the success sequence, and winDelay is the time from the win
        // to that sequence: 1.0 s for the lipstick, none for the eyebrows.
        EXPECT_NEAR(host->reports[0].time - wonAt, winDelay + 1.0, Frame + 1e-9);
        host->reports.clear();
    }
};

// ---- the lipstick ----

TEST_F(RubAndShapeTest, EveryLipstickIsWonByRubbingIt) {
    for (int wanted = 1; wanted <= LipStickPopup::Lipsticks; ++wanted) {
        SCOPED_TRACE(wanted);
        h.useScriptedRandom(lipstickDraws(wanted, false));
        LipStickPopup* popup = open(LipStickPopup::create(), 5, 0);
        EXPECT_EQ(popup->wantedPicture()->pictureName(), engine::format("Lp_Thumb%d.png", wanted));
        expectWonAt(solveLipstick(h, *popup), 1.0);
        EXPECT_EQ(popup->lips()->pictureName(), engine::format("LP_Use_LipStick%d.png", wanted));
        EXPECT_EQ(popup->lips()->opacity(), 255);
    }
}

TEST_F(RubAndShapeTest, AWrongLipstickOnlyShakesAndTheRightOneCanBePickedNext) {
    LipStickPopup* popup = openLipstick(3);
    pickLipstick(*popup, 1);
    // A wrong lipstick never enters the hand; it stays on show and shakes there.
    EXPECT_FALSE(popup->isHolding());
    EXPECT_NE(popup->lipstick(1)->actionByTag(WrongShakeActionTag), nullptr);
    EXPECT_TRUE(popup->lipstick(1)->isVisible());
    lift();
    pickLipstick(*popup, 3);
    EXPECT_TRUE(popup->isHolding());
    EXPECT_FALSE(popup->lipstick(3)->isVisible()) << "it is in the hand now";
    EXPECT_TRUE(popup->stick()->isVisible());
    EXPECT_EQ(popup->stick()->pictureName(), "Lp_Movestick3.png");
}

TEST_F(RubAndShapeTest, TheColourStaysWhenTheFingerLiftsAndTheRubContinuesFromIt) {
    LipStickPopup* popup = openLipstick(2);
    pickLipstick(*popup, 2);
    rub(*popup, 0, 10);
    // Ten spots give 100, so each new spot adds 10.
    EXPECT_EQ(popup->lips()->opacity(), 100);
    lift();
    EXPECT_FALSE(popup->isHolding());
    EXPECT_FALSE(popup->stick()->isVisible());
    EXPECT_TRUE(popup->lipstick(2)->isVisible());
    h.advance(0.3);
    EXPECT_TRUE(popup->hint()->pointingHand()->isVisible()) << "the hint points at the lipstick again";
    // These moves are sent with no finger down, so they must neither add colour nor use up the
    // spots they cross.
    rub(*popup, 10, 3);
    EXPECT_EQ(popup->lips()->opacity(), 100) << "no rubbing without the stick";

    pickLipstick(*popup, 2);
    EXPECT_EQ(popup->lips()->opacity(), 100);
    // Five of the spots crossed without the stick now count, and the colour goes on from 100 to
    // 150.
    rub(*popup, 10, 5);
    EXPECT_EQ(popup->lips()->opacity(), 150);
}

TEST_F(RubAndShapeTest, TheHitThatPasses249GivesFullColourAndLaterHitsDoNothing) {
    // The moves are those made before the winning one: 24 single spots bring the lips to 240,
    // while the stacked layout starts from nothing.
    struct Case {
        const char* name;
        bool stacked;
        int moves;
    };
    // Stacked spots take the lips from nothing to full in one move over 46 spots.
    for (Case c : {Case{"one spot a move", false, 24}, Case{"every spot in one move", true, 0}}) {
        SCOPED_TRACE(c.name);
        LipStickPopup* popup = openLipstick(4, c.stacked);
        pickLipstick(*popup, 4);
        rub(*popup, 0, c.moves);
        EXPECT_EQ(popup->lips()->opacity(), c.stacked ? 0 : 240);
        EXPECT_FALSE(popup->isDone());
        const std::size_t rightSounds = h.audio().playsOf("right selection.mp3").size();
        // With single spots this is the 25th hit: 240 + 10 is 250, past 249, so the lips jump to
        // 255. With stacked spots this one move meets all 46, and the hits left over after the
        // 25th must do nothing, which the single sound confirms.
        rub(*popup, 30, 1);
        EXPECT_EQ(popup->lips()->opacity(), 255);
        EXPECT_TRUE(popup->isDone());
        EXPECT_FALSE(popup->stick()->isVisible());
        EXPECT_EQ(popup->lipstick(4)->opacity(), 150);
        EXPECT_EQ(h.audio().playsOf("right selection.mp3").size(), rightSounds + 1);
        // Spots 31 to 35 have not been touched before, so it is the finished state that makes
        // these moves count for nothing.
        rub(*popup, 31, 5);
        lift();
        EXPECT_EQ(popup->lips()->opacity(), 255);
        EXPECT_EQ(h.audio().playsOf("right selection.mp3").size(), rightSounds + 1);
        // Seven steps have run since the winning move was sent: one for that move, five for the
        // later rubs and one for the lift.
        expectWonAt(h.time() - 7 * Frame, 1.0);
    }
}

// ---- the eyebrows ----

TEST_F(RubAndShapeTest, EveryEyebrowShapeIsWonOnBothSides) {
    for (int wanted = 1; wanted <= EyebrawPopup::Shapes; ++wanted) {
        SCOPED_TRACE(wanted);
        h.useScriptedRandom({static_cast<std::uint32_t>(wanted - 1)});
        EyebrawPopup* popup = open(EyebrawPopup::create(), 5, 0);
        EXPECT_EQ(popup->outline(EyebrawPopup::Right)->pictureName(), engine::format("Use_ThumbR_%d.png", wanted));
        // The eyebrows have no delay before the success sequence, so the report is due 1.0 s after
        // the win.
        expectWonAt(solveEyebrow(h, *popup), 0.0);
        for (EyebrawPopup::Side side : {EyebrawPopup::Left, EyebrawPopup::Right}) {
            EXPECT_TRUE(popup->colour(side)->isVisible());
            EXPECT_EQ(popup->colour(side)->pictureName(),
                      engine::format(side == EyebrawPopup::Left ? "Use_Thumb_ColorL_%d.png" : "Use_Thumb_ColorR_%d.png", wanted));
        }
    }
}

TEST_F(RubAndShapeTest, AWrongShapeFlashesThatSidesColourAndGoesHome) {
    EyebrawPopup* popup = openEyebrow(6);
    dropShape(*popup, 2, EyebrawPopup::Right);
    engine::Sprite* colour = popup->colour(EyebrawPopup::Right);
    EXPECT_TRUE(colour->isVisible());
    // The wrong shape is flashed with whatever picture the side already has; only a right drop
    // sets a new one.
    EXPECT_EQ(colour->pictureName(), "Use_Thumb_ColorR_1.png") << "still its starting picture";
    EXPECT_EQ(popup->shape(2)->position(), popup->home(2));
    // Samples the middle of the shake, when the colour stands to the right of its resting x of
    // 714.
    h.advance(0.15);
    EXPECT_GT(colour->x(), 714) << "shaking right";
    h.advance(0.4);
    EXPECT_FALSE(colour->isVisible());
    // The shake's moves add up in floating point, so the return to 714 is compared with a small
    // tolerance.
    EXPECT_FLOAT_EQ(colour->x(), 714);
    EXPECT_FALSE(popup->isDone(EyebrawPopup::Right));
}

TEST_F(RubAndShapeTest, ARightDropSoonAfterAWrongDropStaysVisible) {
    EyebrawPopup* popup = openEyebrow(3);
    dropShape(*popup, 7, EyebrawPopup::Left);
    // Makes the right drop while the flash of the wrong one is still running.
    h.advance(0.1);
    dropShape(*popup, 3, EyebrawPopup::Left);
    // By now the first flash would have ended and hidden the colour. It must have been stopped,
    // and its shake undone, for the colour to be visible at its exact place.
    h.advance(0.6);
    engine::Sprite* colour = popup->colour(EyebrawPopup::Left);
    EXPECT_TRUE(popup->isDone(EyebrawPopup::Left));
    EXPECT_TRUE(colour->isVisible());
    EXPECT_EQ(colour->position(), (Point{432, 393}));
    EXPECT_EQ(colour->pictureName(), "Use_Thumb_ColorL_3.png");
}

TEST_F(RubAndShapeTest, TheRightSideFirstSendsTheHintLeftAndTheLeftDropWins) {
    EyebrawPopup* popup = openEyebrow(5);
    dropShape(*popup, 5, EyebrawPopup::Right);
    EXPECT_TRUE(popup->isDone(EyebrawPopup::Right));
    // A finished outline is moved far off the screen, so no later drop can meet it.
    EXPECT_GT(popup->outline(EyebrawPopup::Right)->x(), 10000) << "out of reach";
    h.advance(1.0);
    ASSERT_TRUE(hintShown(*popup));
    // The sliding hand ends up by the left colour, not the right one.
    ASSERT_TRUE(h.runUntil([&] { return popup->hint()->hand()->y() > 330; }, 90));
    // The left colour rests at x 432 and the right one at 714, so 600 tells them apart.
    EXPECT_LT(popup->hint()->hand()->x(), 600);
    EXPECT_TRUE(host->reports.empty());

    // A drop on the outline already done lands nowhere: that side lies out of reach.
    dropShape(*popup, 5, EyebrawPopup::Right);
    EXPECT_FALSE(popup->isDone(EyebrawPopup::Left));
    // Taken before the drop starts, two steps ahead of its release.
    const double won = h.time();
    dropShape(*popup, 5, EyebrawPopup::Left);
    EXPECT_TRUE(popup->isDone(EyebrawPopup::Left));
    // The release falls about two frames after the time taken, so counting from one frame later
    // keeps the win inside the tolerance.
    expectWonAt(won + Frame, 0.0);
}

TEST_F(RubAndShapeTest, AShapeLetGoAnywhereElseGoesHomeAndLeavesNoHint) {
    EyebrawPopup* popup = openEyebrow(1);
    // Gives the first hint time to appear, so that its stop at the touch can be seen.
    h.advance(1.5);
    ASSERT_TRUE(hintShown(*popup)) << "the first hint runs from the start";
    h.touchDown(*h.tapPoint(popup->shape(4)));
    h.step();
    EXPECT_FALSE(hintShown(*popup));
    // A point on neither outline, so the drop is not judged as right or wrong.
    h.touchMove(popup->body()->toWorld({600, 250}));
    h.step();
    EXPECT_EQ(popup->shape(4)->position(), (Point{600, 250})) << "it follows the finger";
    h.touchUp(popup->body()->toWorld({600, 250}));
    h.step();
    EXPECT_EQ(popup->shape(4)->position(), popup->home(4));
    // Unlike the lipstick's hint, which returns after the finger lifts, this one stays away once a
    // shape has been touched and let go.
    h.advance(2);
    EXPECT_FALSE(hintShown(*popup));
    EXPECT_FALSE(popup->isDone(EyebrawPopup::Left));
    EXPECT_FALSE(popup->isDone(EyebrawPopup::Right));
}

}  // namespace
}  // namespace test
