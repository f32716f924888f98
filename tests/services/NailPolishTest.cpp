/*
 * Plays the nail-polish popups by touch and checks the popup's state, the recorded sounds and the
 * reports that reach the host. A test scripts the random draw, opens a popup, picks up a bottle,
 * steers the brush tip over the nails and reads the result after a step. The finger stays down
 * from pickUp() until lift(), so one hold can paint several nails. Time is simulated, so the
 * delays after a win are measured to within a frame.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Classes/services/NailPolishPopup.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Format.h"
#include "engine/scene/Sprite.h"
#include "tests/services/ServiceFixture.h"
#include "tests/support/ServiceSolvers.h"

using engine::Point;
using engine::Rect;

namespace test {
namespace {

// Played once for each nail newly painted, so its count shows how many strokes took effect.
constexpr const char* PaintSound = "right selection.mp3";

class NailPolishTest : public ServiceTest {
protected:
    // Opens a hand popup whose customer wants `polish`, and waits until it can be played.
    NailPolishPopup* openHand(int polish) {
        // The draw is masked to its low two bits.
        h.useScriptedRandom({static_cast<std::uint32_t>(8 + polish - 1)});
        // For polish 3 the scripted value is 10, whose low two bits give 2, the zero-based choice.
        // The script must be set before create(), because the wanted polish is drawn from it.
        NailPolishPopup* popup = open(NailPolish_HandPopup::create(), 6, 0);
        waitForOpening(h, *popup);
        return popup;
    }

    // Puts the finger down on a bottle and keeps it there.
    void pickUp(const NailPolishPopup& popup, int bottle) {
        // A failed ASSERT leaves only this helper, so the calling test would go on without a
        // finger down.
        std::optional<Point> at = h.tapPoint(popup.bottle(bottle));
        ASSERT_TRUE(at.has_value());
        h.touchDown(*at);
        h.step();
    }

    // Moves the held brush so that the polish tip (the left edge of the brush's box, 30 points
    // below its top) lands on `target`, given in the body's space.
    void tipTo(const NailPolishPopup& popup, Point target) {
        // The brush's position follows the finger, so the finger must stand off from the target by
        // as much as the position does from the tip. With the position at (340, 350) and the tip
        // at (300, 370), a target of (200, 500) puts the finger at (240, 480).
        const engine::Sprite& brush = *popup.brush();
        Rect box = brush.box();
        Point tip{box.minX(), box.maxY() - 30};
        h.touchMove(popup.body()->toWorld(target - (tip - brush.position())));
        h.step();
    }
    void tipToNail(const NailPolishPopup& popup, int nail) { tipTo(popup, popup.nail(nail)->position()); }
    void lift() {
        // The release is sent at the world origin, not where the brush was; what counts here is
        // that the finger lifts.
        h.touchUp({0, 0});
        h.step();
    }

    // The indices are zero-based and ascending, so a result compares directly with a literal list.
    std::vector<int> visibleMarkers(const NailPolishPopup& popup) const {
        std::vector<int> shown;
        for (int i = 0; i < NailPolishPopup::Nails; ++i) {
            if (popup.marker(i)->isVisible()) shown.push_back(i);
        }
        return shown;
    }
    std::size_t plays(const std::string& file) { return h.audio().playsOf(file).size(); }
};

// Plays eight games, four polishes on each limb. Both limbs show the wanted polish with the same
// set of pictures, while the limb and the painted nails have their own.
TEST_F(NailPolishTest, SolvedForEveryPolishOnTheHandAndTheFoot) {
    struct Limb {
        const char* name;
        std::function<NailPolishPopup*()> create;
        const char* picture;
        const char* paintedNail;
    };
    const std::vector<Limb> limbs{
        {"hand", [] { return NailPolish_HandPopup::create(); }, "HNP_Hand_1.png", "HNP_imgNail%d_%d.png"},
        {"foot", [] { return NailPolish_LegPopup::create(); }, "LNP_Leg_1.png", "LNP_imgNail%d_%d.png"},
    };
    for (const Limb& limb : limbs) {
        for (int polish = 1; polish <= 4; ++polish) {
            SCOPED_TRACE(engine::format("%s, polish %d", limb.name, polish));
            // The host is shared by all the popups of this test, and the check below wants exactly
            // one report per game.
            host->reports.clear();
            // Adding 4 * polish changes only the bits above the mask: polish 2 gives 9, whose low
            // two bits are 1.
            h.useScriptedRandom({static_cast<std::uint32_t>(4 * polish + polish - 1)});
            NailPolishPopup* popup = open(limb.create(), 6, 4);
            EXPECT_EQ(popup->wantedPolish(), polish);
            EXPECT_EQ(popup->wantedPicture()->pictureName(), engine::format("HNP_Thinking_Item%d.png", polish));
            EXPECT_EQ(popup->paintedPicture()->pictureName(), limb.picture);

            double won = solveNailPolish(h, *popup);
            for (int n = 0; n < NailPolishPopup::Nails; ++n) {
                EXPECT_TRUE(popup->nail(n)->isVisible()) << "nail " << n + 1;
                EXPECT_EQ(popup->nail(n)->pictureName(), engine::format(limb.paintedNail, polish, n + 1));
            }
            // The winning nail moves the count on by two, from 4 to 6, so after a win it is one
            // more than the number of nails.
            EXPECT_EQ(popup->paintedCount(), NailPolishPopup::Nails + 1);
            // Runs a second past the 2.0 s at which the report is due, so a repeated report in
            // that time would fail the count too.
            h.advance(3);
            ASSERT_EQ(host->reports.size(), 1u);
            // The success sequence 1.0 s after the fifth nail, and its report 1.0 s after that.
            EXPECT_NEAR(host->reports[0].time - won, 2.0, Frame + 1e-9);
            EXPECT_EQ(host->reports[0].station, 6);
            EXPECT_EQ(host->reports[0].chair, 4);
        }
    }
}

// Polish 3 belongs to bottle index 2, so index 0 is a wrong pick.
TEST_F(NailPolishTest, AWrongBottleShakesAndTheRightOneCanBePickedAtOnce) {
    NailPolishPopup* popup = openHand(3);
    h.advance(1.5);
    ASSERT_GT(popup->hint()->hand()->actionCount(), 0u) << "the hint slides before any pick";

    pickUp(*popup, 0);
    // The shake is looked up by its tag one step after the touch, while it is still running.
    EXPECT_NE(popup->bottle(0)->actionByTag(WrongShakeActionTag), nullptr);
    EXPECT_EQ(plays("wrong selection.mp3"), 1u);
    EXPECT_FALSE(popup->isBrushHeld());
    EXPECT_FALSE(popup->brush()->isVisible());
    EXPECT_TRUE(popup->bottle(0)->isVisible());
    EXPECT_TRUE(visibleMarkers(*popup).empty());
    EXPECT_GT(popup->hint()->hand()->actionCount(), 0u) << "a wrong pick leaves the hint running";
    // The wrong pick holds nothing, but the finger is still down; it has to lift before a new
    // touch can begin.
    lift();

    pickUp(*popup, 2);
    EXPECT_TRUE(popup->isBrushHeld());
    EXPECT_TRUE(popup->brush()->isVisible());
    EXPECT_EQ(popup->brush()->pictureName(), "HNP_MoveStick3.png");
    EXPECT_FALSE(popup->bottle(2)->isVisible());
    EXPECT_EQ(visibleMarkers(*popup), (std::vector<int>{0, 1, 2, 3, 4}));
    // Taking the right bottle stops the hint, which the wrong pick did not.
    EXPECT_EQ(popup->hint()->hand()->actionCount(), 0u);
}

TEST_F(NailPolishTest, OnlyTheBrushTipPaints) {
    NailPolishPopup* popup = openHand(1);
    pickUp(*popup, 0);
    // The nail's box is in the body's space, the same space that tipTo() takes its target in.
    Rect nail = popup->nail(0)->box();
    // Just left of the nail, then with the brush's middle over the nail: neither paints.
    tipTo(*popup, {nail.minX() - 2, nail.midY()});
    EXPECT_FALSE(popup->isPainted(0));
    const engine::Sprite& brush = *popup->brush();
    Rect box = brush.box();
    Point middle{box.midX(), box.midY()};
    // The same shift as in tipTo(), but with the middle of the brush's box in place of the tip.
    // The brush then covers the nail while its tip lies off to the left.
    h.touchMove(popup->body()->toWorld(nail.origin + Point{nail.size.width / 2, nail.size.height / 2} -
                                       (middle - brush.position())));
    h.step();
    EXPECT_EQ(popup->paintedCount(), 0);
    // The tip on the nail's edge paints it.
    tipTo(*popup, {nail.minX(), nail.maxY()});
    // The target was the top left corner of the nail's box, so points on the left and top edges
    // count as inside.
    EXPECT_TRUE(popup->isPainted(0));
    EXPECT_EQ(popup->paintedCount(), 1);
}

TEST_F(NailPolishTest, PaintingAPaintedNailDoesNothingAndOnlyTheFifthDistinctNailWins) {
    NailPolishPopup* popup = openHand(2);
    pickUp(*popup, 1);
    tipToNail(*popup, 0);
    // Takes the tip off the nail, so that the next move enters it a second time.
    tipTo(*popup, {200, 500});
    tipToNail(*popup, 0);
    EXPECT_EQ(popup->paintedCount(), 1);
    EXPECT_EQ(plays(PaintSound), 1u);
    // Five moves touch three new nails, and the repeats of 3 and 1 add nothing: the count goes
    // from 1 to 4.
    for (int n : {1, 2, 3, 3, 1}) tipToNail(*popup, n);
    EXPECT_EQ(popup->paintedCount(), 4);
    EXPECT_EQ(plays(PaintSound), 4u);
    // A win would have been reported after 2.0 s, so this wait is long enough to show that four
    // nails are not enough.
    h.advance(2.5);
    EXPECT_EQ(plays("popup complete particle.mp3"), 0u);
    EXPECT_TRUE(host->reports.empty());

    tipToNail(*popup, 4);
    EXPECT_EQ(popup->paintedCount(), NailPolishPopup::Nails + 1);
    // The win puts the brush away and the bottle back although the finger has not lifted.
    EXPECT_FALSE(popup->brush()->isVisible());
    EXPECT_TRUE(popup->bottle(1)->isVisible());
    h.advance(2.1);
    EXPECT_EQ(host->reports.size(), 1u);
}

TEST_F(NailPolishTest, LiftingTheFingerRestartsTheHintAndKeepsThePaintedNails) {
    NailPolishPopup* popup = openHand(4);
    pickUp(*popup, 3);
    // Paints every other nail, which leaves 1 and 3 as the only markers to expect at the next
    // pick.
    for (int n : {0, 2, 4}) tipToNail(*popup, n);
    lift();
    EXPECT_FALSE(popup->isBrushHeld());
    EXPECT_FALSE(popup->brush()->isVisible());
    EXPECT_TRUE(popup->bottle(3)->isVisible());
    EXPECT_TRUE(visibleMarkers(*popup).empty());
    // The hint's action is already running while the hand is still transparent, so the action
    // count and the opacity are checked apart.
    EXPECT_GT(popup->hint()->hand()->actionCount(), 0u);
    EXPECT_EQ(popup->hint()->hand()->opacity(), 0) << "the hint comes back after 0.2 s";
    h.advance(0.25);
    EXPECT_EQ(popup->hint()->hand()->opacity(), 255);

    pickUp(*popup, 3);
    // Markers come back only for the nails still bare, since paint outlasts the hold.
    EXPECT_EQ(visibleMarkers(*popup), (std::vector<int>{1, 3}));
    EXPECT_EQ(popup->paintedCount(), 3);
    for (int n : {0, 2, 4}) EXPECT_TRUE(popup->isPainted(n));
}

TEST_F(NailPolishTest, AfterTheWinPickingTheBottleShowsNoMarkersAndPaintsNothing) {
    NailPolishPopup* popup = openHand(1);
    solveNailPolish(h, *popup);
    // The solver has played this sound too, so later strokes are compared with the count taken
    // here.
    std::size_t paints = plays(PaintSound);
    pickUp(*popup, 0);
    EXPECT_TRUE(visibleMarkers(*popup).empty());
    for (int n = 0; n < NailPolishPopup::Nails; ++n) tipToNail(*popup, n);
    EXPECT_EQ(plays(PaintSound), paints);
    EXPECT_EQ(popup->paintedCount(), NailPolishPopup::Nails + 1);
    lift();
    EXPECT_EQ(popup->hint()->hand()->actionCount(), 0u) << "no hint after the win";
    h.advance(3);
    // The one report is that of the solved game; the strokes after it add none.
    EXPECT_EQ(host->reports.size(), 1u);
    EXPECT_EQ(plays("popup complete particle.mp3"), 1u);
}

}  // namespace
}  // namespace test
