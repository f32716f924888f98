/*
 * Turns what a popup shows into touches on the harness and reports when the winning one was made.
 * Each solver waits for the popup to open, derives its target from a picture name, a label or the
 * hint hand, and then taps or drags. The wait for lastMoveAt comes just before the winning touch,
 * and the time is read before the frame step that follows it. Problems are recorded as non-fatal
 * gtest failures, so a solver may carry on or return the current game time.
 */
#include "tests/support/ChoosingSolvers.h"

#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "Classes/services/BoyGirlClothSelection.h"
#include "Classes/services/EyebrawPopup.h"
#include "Classes/services/HatPopup.h"
#include "Classes/services/LipStickPopup.h"
#include "Classes/services/MeasurementPopup.h"
#include "Classes/state/HintAnimation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/support/ServiceSolvers.h"

using engine::Point;
using engine::Rect;

namespace test {

namespace {

// Counted in frames: 300 of them are 5 seconds at 60 frames a second.
constexpr int PatienceFrames = 5 * 60;
constexpr double Frame = 1.0 / 60;

// A time already past does nothing, which is why 0 as the wanted time means "at once".
void waitUntil(Harness& h, double time) {
    if (time > h.time()) h.advance(time - h.time());
}

// Taps the node; the tap of the winning move waits until `at`.
double tapAt(Harness& h, const engine::Node* node, double at = 0) {
    waitUntil(h, at);
    // Read after the wait and before the step, so the caller gets the moment of the tap and not of
    // the frame after it.
    const double tapped = h.time();
    EXPECT_TRUE(h.tap(node)) << node->className() << " cannot be tapped";
    h.step();
    return tapped;
}

// The number in a picture name after `prefix`, as in "Use_ThumbL_4.png" after "Use_ThumbL_".
int numberAfter(const std::string& name, const std::string& prefix) {
    EXPECT_EQ(name.rfind(prefix, 0), 0u) << name << " does not start with " << prefix;
    // atoi stops at the first character that is not a digit, so "4.png" gives 4.
    return std::atoi(name.c_str() + prefix.size());
}

// How many rub spots a 1 x 1 probe at `corner` (in the body's space) touches.
int spotsUnder(const LipStickPopup& popup, Point corner) {
    int hits = 0;
    for (int i = 0; i < LipStickPopup::RubSpots; ++i) {
        hits += Rect(corner.x, corner.y, 1, 1).intersectsRect(popup.rubSpot(i)->box()) ? 1 : 0;
    }
    return hits;
}

// Two points a little apart that each touch exactly one spot, so every rub between them colours
// the lips by exactly one step.
std::optional<std::pair<Point, Point>> singleSpotRub(const LipStickPopup& popup) {
    // Scans each spot's box in steps of 2 and returns the first pair that fits. The bound x + 2
    // keeps the second point inside the box: in one from 0 to 10, x runs from 0 to 8. Spots may
    // overlap, so both points are counted against all of them.
    for (int i = 0; i < LipStickPopup::RubSpots; ++i) {
        Rect box = popup.rubSpot(i)->box();
        for (float y = box.minY(); y <= box.maxY(); y += 2) {
            for (float x = box.minX(); x + 2 <= box.maxX(); x += 2) {
                Point a{x, y};
                Point b{x + 2, y};
                if (spotsUnder(popup, a) == 1 && spotsUnder(popup, b) == 1) return std::make_pair(a, b);
            }
        }
    }
    return std::nullopt;
}

// Drags the picked shape onto a side's outline: down on the shape, then one move onto it.
double dropShape(Harness& h, const EyebrawPopup& popup, const engine::Sprite* shape, EyebrawPopup::Side side,
                 double at) {
    std::optional<Point> down = h.tapPoint(shape);
    EXPECT_TRUE(down.has_value()) << "the wanted shape cannot be touched";
    if (!down) return h.time();
    // Picking up takes one frame of its own, so it starts a frame early: for 10 s the finger goes
    // down at about 9.983 s and the move onto the outline falls at 10 s.
    waitUntil(h, at - Frame);
    h.touchDown(*down);
    h.step();
    // The outline's position is in the body's space while touches are in world space. It is
    // converted after the pick, so it follows the body's current place.
    Point onto = popup.body()->toWorld(popup.outline(side)->position());
    // The move counts as the winning moment, not the release one frame later.
    const double moved = h.time();
    h.touchMove(onto);
    h.step();
    h.touchUp(onto);
    h.step();
    return moved;
}

}  // namespace

double solveClothSelection(Harness& h, const BoyGirlClothSelection& popup, double lastMoveAt) {
    waitForOpening(h, popup);
    const engine::Sprite* hand = popup.hint()->pointingHand();
    // The hand's position is read only after it shows, since it is the sole clue to the right
    // outfit.
    EXPECT_TRUE(h.runUntil([&] { return hand->isVisible(); }, PatienceFrames)) << "the hint never showed";
    // The outfit nearest to where the hand points, on screen.
    const Point pointed = hand->parent()->toWorld(hand->position());
    // Hand and outfits may have different parents, so both are compared in world space.
    const engine::Sprite* nearest = nullptr;
    float best = std::numeric_limits<float>::max();
    for (int i = 0; i < BoyGirlClothSelection::Outfits; ++i) {
        const engine::Sprite* outfit = popup.outfit(i);
        const Point at = outfit->parent()->toWorld(outfit->position());
        // The squared distance is enough to rank the outfits, so no root is taken.
        const float d = (at.x - pointed.x) * (at.x - pointed.x) + (at.y - pointed.y) * (at.y - pointed.y);
        if (d < best) {
            best = d;
            nearest = outfit;
        }
    }
    return tapAt(h, nearest, lastMoveAt);
}

double solveHat(Harness& h, const HatPopup& popup, double lastMoveAt) {
    waitForOpening(h, popup);
    const std::string hat = popup.hat()->pictureName();
    int gender = 0;
    int pattern = 0;
    // "HT_Hat1_3.png" gives gender 1 and pattern 3, which leads to the swatch "HT_Thumb3.png". The
    // gender is read only to get past it.
    EXPECT_EQ(std::sscanf(hat.c_str(), "HT_Hat%d_%d.png", &gender, &pattern), 2) << hat;
    for (int i = 1; i <= HatPopup::Patterns; ++i) {
        if (popup.swatch(i)->pictureName() == "HT_Thumb" + std::to_string(pattern) + ".png") {
            return tapAt(h, popup.swatch(i), lastMoveAt);
        }
    }
    ADD_FAILURE() << "no swatch shows the pattern of " << hat;
    return h.time();
}

double solveMeasurement(Harness& h, const MeasurementPopup& popup, double lastMoveAt) {
    waitForOpening(h, popup);
    const int wanted = std::atoi(popup.wantedLabel()->text().c_str());
    // Read afresh on every call, because each tap changes the number under the arrow.
    auto underArrow = [&] { return std::atoi(popup.number(MeasurementPopup::UnderArrow)->text().c_str()); };
    double last = h.time();
    // The limit of 20 taps ends the loop if the tape does not respond. If the number already
    // matches, nothing is tapped and the current time is returned.
    for (int taps = 0; underArrow() != wanted && taps < 20; ++taps) {
        const int step = wanted > underArrow() ? 1 : -1;
        // From 32 to a wanted 34, the first tap leads to 33 and goes out at once; the second would
        // reach 34 and waits for lastMoveAt.
        const bool winning = underArrow() + step == wanted;
        last = tapAt(h, step > 0 ? popup.nextButton() : popup.prevButton(), winning ? lastMoveAt : 0);
    }
    EXPECT_EQ(underArrow(), wanted) << "the tape never reached " << wanted;
    return last;
}

double solveLipstick(Harness& h, const LipStickPopup& popup, double lastMoveAt) {
    waitForOpening(h, popup);
    const std::string wanted = popup.wantedPicture()->pictureName();
    const engine::Sprite* lipstick = nullptr;
    for (int i = 1; i <= LipStickPopup::Lipsticks; ++i) {
        if (popup.lipstick(i)->pictureName() == wanted) lipstick = popup.lipstick(i);
    }
    EXPECT_NE(lipstick, nullptr) << "no lipstick matches the bubble";
    std::optional<std::pair<Point, Point>> rub = singleSpotRub(popup);
    EXPECT_TRUE(rub.has_value()) << "no place on the lips touches a single spot";
    if (!lipstick || !rub) return h.time();
    std::optional<Point> down = h.tapPoint(lipstick);
    if (!down) return h.time();
    h.touchDown(*down);
    h.step();
    EXPECT_TRUE(popup.isHolding()) << "the lipstick was not picked";

    // The stick follows the finger; it colours with the top right corner of its box.
    const Rect box = popup.stick()->box();
    // Distance from the stick's position to its colouring corner. With the position at (100, 50)
    // and the corner at (120, 90) it is (20, 40), so touching the lips at (200, 300) needs the
    // finger at (180, 260) in the body's space.
    const Point tipOffset{box.maxX() - popup.stick()->x(), box.maxY() - popup.stick()->y()};
    auto fingerFor = [&](Point corner) { return popup.body()->toWorld(corner - tipOffset); };
    Point finger = *down;
    double last = h.time();
    // At 10 a rub, opacity 230 still rubs at once, while 240 would reach 250 and waits for
    // lastMoveAt. Filling from 0 takes 25 such rubs, so 60 leaves room and still ends the loop if
    // nothing colours.
    for (int move = 0; !popup.isDone() && move < 60; ++move) {
        // One step is left when the next rub passes 249.
        if (popup.lips()->opacity() + 10 > 249) waitUntil(h, lastMoveAt);
        // Alternating between the two points gives every move a new position.
        finger = fingerFor(move % 2 == 0 ? rub->first : rub->second);
        last = h.time();
        h.touchMove(finger);
        h.step();
    }
    h.touchUp(finger);
    h.step();
    EXPECT_TRUE(popup.isDone()) << "the lips never filled";
    return last;
}

double solveEyebrow(Harness& h, const EyebrawPopup& popup, double lastMoveAt) {
    waitForOpening(h, popup);
    const int wanted = numberAfter(popup.outline(EyebrawPopup::Left)->pictureName(), "Use_ThumbL_");
    const engine::Sprite* shape = nullptr;
    for (int i = 1; i <= EyebrawPopup::Shapes; ++i) {
        if (popup.shape(i)->pictureName() == "EBP_Panel_Thumb" + std::to_string(wanted) + ".png") shape = popup.shape(i);
    }
    EXPECT_NE(shape, nullptr) << "no shape matches the outlines";
    if (!shape) return h.time();
    // The left side goes first without waiting; the right one completes the pair, so its time is
    // the result.
    dropShape(h, popup, shape, EyebrawPopup::Left, 0);
    return dropShape(h, popup, shape, EyebrawPopup::Right, lastMoveAt);
}

}  // namespace test
