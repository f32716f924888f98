/*
 * Plays each service mini-game by reading the wanted picture's tag, finding the playable picture
 * with the same tag and touching it through the harness. The dispatcher picks a solver by the
 * popup's runtime type. The solvers here wait for the opening, make the early moves, wait until
 * the requested game time and then make the last move. The harness clock is the only timing they
 * share, so the returned time is read just before the step that follows the winning touch. Failed
 * expectations are recorded without throwing, which is why the helpers also return early.
 */
#include "tests/support/ServiceSolvers.h"

#include <optional>

#include <gtest/gtest.h>

#include "Classes/services/BoyGirlClothSelection.h"
#include "Classes/services/EaringPopup.h"
#include "Classes/services/EyebrawPopup.h"
#include "Classes/services/HatPopup.h"
#include "Classes/services/LipStickPopup.h"
#include "Classes/services/MeasurementPopup.h"
#include "Classes/services/NailPolishPopup.h"
#include "Classes/services/PerfumePopup.h"
#include "Classes/services/ReadyClothPopup.h"
#include "Classes/services/RingPopup.h"
#include "engine/scene/Sprite.h"
#include "tests/support/ChoosingSolvers.h"

using engine::Point;
using engine::Rect;

namespace test {

namespace {

// Long enough for any opening or lock, short enough to fail fast.
constexpr int PatienceFrames = 5 * 60;

void waitUntil(Harness& h, double time) {
    // A time already past is left alone, so the default of 0 means no pause. At game time 4 with a
    // target of 10, the clock advances by 6.
    if (time > h.time()) h.advance(time - h.time());
}

Point centre(const Rect& r) { return {r.midX(), r.midY()}; }

// Where the brush must stand for its tip to touch `target` (both in the body's space). The tip
// is the polish end of the brush picture: the left edge of its box, 30 points below the top.
Point brushFor(const engine::Sprite& brush, Point target) {
    // Only the offset from the brush's position to its tip matters, so the brush may be anywhere
    // when this is asked. With the position at (100, 100), a left edge of 80 and a top of 150, the
    // tip is (80, 120). For a target of (200, 200) the result is (220.5, 179.5), which puts the
    // tip half a point right of and below the target.
    Rect box = brush.box();
    Point tip{box.minX(), box.maxY() - 30};
    return target - (tip - brush.position()) + Point{0.5f, -0.5f};
}

// Picks the wanted bottle and strokes the brush over the given nails, then lifts the finger.
double paintNails(Harness& h, const NailPolishPopup& popup, int from, int to) {
    const engine::Node& body = *popup.body();
    const engine::Sprite* bottle = nullptr;
    for (int i = 0; i < NailPolishPopup::Bottles; ++i) {
        if (popup.bottle(i)->tag() == popup.wantedPicture()->tag()) bottle = popup.bottle(i);
    }
    EXPECT_NE(bottle, nullptr) << "no bottle matches the bubble";
    // EXPECT_NE records the failure but lets the function run on, so this return is what keeps a
    // null bottle from being used.
    if (!bottle) return h.time();
    std::optional<Point> down = h.tapPoint(bottle);
    EXPECT_TRUE(down.has_value()) << "the wanted bottle cannot be touched";
    if (!down) return h.time();
    h.touchDown(*down);
    h.step();
    Point at = *down;
    double last = h.time();
    // The range is half open: from 0 to 4 covers nails 0 to 3. The finger stays down throughout,
    // with one move and one step for each nail.
    for (int i = from; i < to; ++i) {
        at = body.toWorld(brushFor(*popup.brush(), popup.nail(i)->position()));
        h.touchMove(at);
        // Read before the step, so it is the time of the move itself. Lifting the finger later
        // does not change the result.
        last = h.time();
        h.step();
    }
    h.touchUp(at);
    h.step();
    return last;
}

// The first of `count` pictures that carries `tag`.
template <class Picture>
const engine::Sprite* tagged(Picture picture, int count, int tag) {
    for (int i = 0; i < count; ++i) {
        if (picture(i)->tag() == tag) return picture(i);
    }
    ADD_FAILURE() << "no picture carries tag " << tag;
    return nullptr;
}

// A tap on the picture; returns the game time of the tap.
double tapOn(Harness& h, const engine::Sprite* picture) {
    // A null picture, as tagged returns when nothing matches, fails the expectation here without
    // reaching the harness.
    double at = h.time();
    EXPECT_TRUE(picture && h.tap(picture)) << "the picture cannot be tapped";
    h.step();
    return at;
}

}  // namespace

// Solvers are called without a time, so the ones defined here play straight through with no pause
// before the winning move.
double solveServicePopup(Harness& h, ServicePopup& popup) {
    if (auto* p = dynamic_cast<NailPolishPopup*>(&popup)) return solveNailPolish(h, *p);
    if (auto* p = dynamic_cast<PerfumePopup*>(&popup)) return solvePerfume(h, *p);
    if (auto* p = dynamic_cast<EaringPopup*>(&popup)) return solveEarrings(h, *p);
    if (auto* p = dynamic_cast<RingPopup*>(&popup)) return solveRing(h, *p);
    if (auto* p = dynamic_cast<ReadyClothPopup*>(&popup)) return solveOutfit(h, *p);
    if (auto* p = dynamic_cast<BoyGirlClothSelection*>(&popup)) return solveClothSelection(h, *p);
    if (auto* p = dynamic_cast<HatPopup*>(&popup)) return solveHat(h, *p);
    if (auto* p = dynamic_cast<MeasurementPopup*>(&popup)) return solveMeasurement(h, *p);
    if (auto* p = dynamic_cast<LipStickPopup*>(&popup)) return solveLipstick(h, *p);
    if (auto* p = dynamic_cast<EyebrawPopup*>(&popup)) return solveEyebrow(h, *p);
    ADD_FAILURE() << "no solver for the service game " << popup.className();
    return h.time();
}

void waitForOpening(Harness& h, const ServicePopup& popup) {
    // The body's own opening outlasts the pictures' jump.
    bool settled = h.runUntil(
        [&] { return popup.timeBar() && popup.body()->scale() == 1 && popup.body()->actionCount() == 0; },
        PatienceFrames);
    // A popup that does not settle in time is reported, but the caller still goes on to play it.
    EXPECT_TRUE(settled) << "the popup never finished opening";
}

// The last nail gets a stroke of its own, so the finger is up during the wait and the bottle is
// picked again afterwards.
double solveNailPolish(Harness& h, const NailPolishPopup& popup, double lastMoveAt) {
    waitForOpening(h, popup);
    paintNails(h, popup, 0, NailPolishPopup::Nails - 1);
    waitUntil(h, lastMoveAt);
    return paintNails(h, popup, NailPolishPopup::Nails - 1, NailPolishPopup::Nails);
}

double solvePerfume(Harness& h, const PerfumePopup& popup, double lastMoveAt) {
    waitForOpening(h, popup);
    const engine::Node& body = *popup.body();
    double last = h.time();
    for (int k = 0; k < PerfumePopup::Wanted; ++k) {
        int wanted = popup.panelPicture(k)->tag();
        const engine::Sprite* chemical = nullptr;
        for (int i = 0; i < PerfumePopup::Chemicals; ++i) {
            if (popup.chemical(i)->tag() == wanted) chemical = popup.chemical(i);
        }
        EXPECT_NE(chemical, nullptr) << "no chemical matches panel picture " << k;
        if (!chemical) return h.time();
        // A player waits for the last pour to settle before the next one.
        EXPECT_TRUE(h.runUntil([&] { return !popup.isBusy(); }, PatienceFrames));
        // The pause comes after the previous pour has settled and before the last chemical is
        // touched, so the whole last drag happens after the requested time.
        if (k == PerfumePopup::Wanted - 1) waitUntil(h, lastMoveAt);
        std::optional<Point> down = h.tapPoint(chemical);
        EXPECT_TRUE(down.has_value()) << "chemical " << wanted << " cannot be touched";
        if (!down) return h.time();
        h.touchDown(*down);
        h.step();
        Point drop = body.toWorld(centre(PerfumePopup::PourArea));
        h.touchMove(drop);
        // The pour is timed by the move onto the pour area, not by the touch or the release around
        // it.
        last = h.time();
        h.step();
        h.touchUp(drop);
        h.step();
    }
    return last;
}

double solveEarrings(Harness& h, const EaringPopup& popup, double lastMoveAt, bool rightFirst) {
    waitForOpening(h, popup);
    auto left = [&](int i) { return popup.leftEarring(i); };
    auto right = [&](int i) { return popup.rightEarring(i); };
    // Both matches are looked up before either tap, so the order of the taps cannot affect which
    // earrings are chosen.
    const engine::Sprite* leftMatch = tagged(left, EaringPopup::PerColumn, popup.leftOutline()->tag());
    const engine::Sprite* rightMatch = tagged(right, EaringPopup::PerColumn, popup.rightOutline()->tag());
    tapOn(h, rightFirst ? rightMatch : leftMatch);
    waitUntil(h, lastMoveAt);
    return tapOn(h, rightFirst ? leftMatch : rightMatch);
}

double solveRing(Harness& h, const RingPopup& popup, double lastMoveAt) {
    waitForOpening(h, popup);
    auto rings = [&](int i) { return popup.ring(i); };
    auto stones = [&](int i) { return popup.stone(i); };
    tapOn(h, tagged(rings, RingPopup::PerColumn, popup.wantedRingPicture()->tag()));
    waitUntil(h, lastMoveAt);
    // The wanted stone is read only now, after the ring tap has had its step and the wait is over.
    return tapOn(h, tagged(stones, RingPopup::PerColumn, popup.wantedStonePicture()->tag()));
}

double solveOutfit(Harness& h, const ReadyClothPopup& popup, double lastMoveAt, int first, bool lowerFirst) {
    waitForOpening(h, popup);
    auto uppers = [&](int i) { return popup.upper(i); };
    auto lowers = [&](int i) { return popup.lower(i); };
    // The garment number counts from 1 and the rail from 0, so 1 picks index 0. Nothing checks the
    // range, so the caller must keep it from 1 to 3.
    tapOn(h, lowerFirst ? popup.lower(first - 1) : popup.upper(first - 1));
    waitUntil(h, lastMoveAt);
    // The garment that goes with the worn one carries the tag the worn one took.
    if (lowerFirst) return tapOn(h, tagged(uppers, ReadyClothPopup::PerRail, popup.wornLower()->tag()));
    // The worn garment's tag can be read here because tapOn has already stepped the game once
    // after the first tap.
    return tapOn(h, tagged(lowers, ReadyClothPopup::PerRail, popup.wornUpper()->tag()));
}

}  // namespace test
