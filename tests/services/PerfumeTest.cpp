/*
 * Plays the perfume popup by dragging numbered chemicals into the bottle and checks the wanted
 * list, the coloured layers, the sounds and the reports. Three scripted draws decide which
 * chemicals are wanted, and a win takes all three, in any order. Each pour fills the next layer
 * and locks the popup for a while, so a test has to call waitOutTheLock() before its next pour.
 * Positions are kept in the body's space and turned into world points for the touches.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Classes/services/PerfumePopup.h"
#include "Classes/state/EffectHelpers.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Format.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/services/ServiceFixture.h"
#include "tests/support/ServiceSolvers.h"

using engine::Color3B;
using engine::Point;

namespace test {
namespace {

class PerfumeTest : public ServiceTest {
protected:
    // The draws must be scripted before create(), since the wanted chemicals come from them.
    PerfumePopup* openWith(std::vector<std::uint32_t> draws) {
        h.useScriptedRandom(std::move(draws));
        PerfumePopup* popup = open(PerfumePopup::create(), 6, 1);
        waitForOpening(h, *popup);
        return popup;
    }

    // Finds a chemical by its tag, so the tests do not depend on the order in which the popup
    // keeps them. Returns null when no tag matches.
    engine::Sprite* chemicalNumbered(const PerfumePopup& popup, int number) const {
        for (int i = 0; i < PerfumePopup::Chemicals; ++i) {
            if (popup.chemical(i)->tag() == number) return popup.chemical(i);
        }
        return nullptr;
    }

    // Touches the chemical, drags it to `to` (world space) and lets go.
    void dragChemical(const PerfumePopup& popup, int number, Point to) {
        std::optional<Point> from = h.tapPoint(chemicalNumbered(popup, number));
        ASSERT_TRUE(from.has_value());
        h.touchDown(*from);
        // Each touch gets its own step, so the popup can react to the press and to the move before
        // the release.
        h.step();
        h.touchMove(to);
        h.step();
        h.touchUp(to);
        h.step();
    }
    Point bottleMiddle(const PerfumePopup& popup) const {
        const engine::Rect& pour = PerfumePopup::PourArea;
        return popup.body()->toWorld({pour.midX(), pour.midY()});
    }
    void pourChemical(const PerfumePopup& popup, int number) { dragChemical(popup, number, bottleMiddle(popup)); }
    void waitOutTheLock(const PerfumePopup& popup) {
        // The limit of 120 makes a lock that never opens fail the test instead of hanging it.
        ASSERT_TRUE(h.runUntil([&] { return !popup.isBusy(); }, 120));
    }
    std::size_t plays(const std::string& file) { return h.audio().playsOf(file).size(); }
};

// Adds the colours channel by channel as ints and keeps the remainder by 256: 200 + 100 gives 44,
// not 255. The layers are expected to mix in the same way, with no clamping.
Color3B sum(std::initializer_list<Color3B> colours) {
    int r = 0, g = 0, b = 0;
    for (Color3B c : colours) {
        r += c.r;
        g += c.g;
        b += c.b;
    }
    return {static_cast<std::uint8_t>(r % 256), static_cast<std::uint8_t>(g % 256), static_cast<std::uint8_t>(b % 256)};
}

TEST_F(PerfumeTest, SolvedForEveryWantedChemical) {
    struct Case {
        std::vector<std::uint32_t> draws;
        std::array<int, 3> wanted;
    };
    // Draws are masked to their low three bits; a repeat is drawn again.
    const std::vector<Case> cases{
        {{0, 1, 2}, {1, 2, 3}},
        {{3, 12, 13}, {4, 5, 6}},
        {{6, 15, 8}, {7, 8, 1}},
        {{13, 5, 13, 1, 13, 9, 7}, {6, 2, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::format("wanted %d %d %d", c.wanted[0], c.wanted[1], c.wanted[2]));
        // Each game is checked for exactly one report, so the last game's must go first.
        host->reports.clear();
        PerfumePopup* popup = openWith(c.draws);
        for (int i = 0; i < PerfumePopup::Wanted; ++i) {
            EXPECT_EQ(popup->wanted(i), c.wanted[i]);
            EXPECT_EQ(popup->panelPicture(i)->pictureName(), engine::format("PP_Panel_Thumb%d.png", c.wanted[i]));
        }
        double won = solvePerfume(h, *popup);
        EXPECT_EQ(popup->pourCount(), 3);
        // The report is due 1.85 s after the win, so this leaves more than a second for an
        // unwanted second one.
        h.advance(3);
        ASSERT_EQ(host->reports.size(), 1u);
        // The success sequence 0.85 s after the third pour, and its report 1.0 s after that.
        EXPECT_NEAR(host->reports[0].time - won, 1.85, Frame + 1e-9);
        EXPECT_EQ(host->reports[0].station, 6);
        EXPECT_EQ(host->reports[0].chair, 1);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(popup->layer(i)->percentage(), 100);
    }
}

TEST_F(PerfumeTest, EachPourFillsTheNextLayerAndTheLayersMixWithWrapping) {
    // These draws make chemicals 1, 5 and 3 wanted, in that order on the panel.
    PerfumePopup* popup = openWith({0, 4, 2});
    const Color3B one = PerfumePopup::chemicalColour(1);
    const Color3B three = PerfumePopup::chemicalColour(3);
    const Color3B five = PerfumePopup::chemicalColour(5);

    // Poured out of the panel's order.
    pourChemical(*popup, 5);
    EXPECT_EQ(popup->pourCount(), 1);
    // Layers fill by order of pouring: 5 is second on the panel but colours the first layer, and
    // does so before the fill has finished.
    EXPECT_EQ(popup->layer(0)->tint(), five);
    // Long enough for the layer to fill, and later for the colours to mix, before they are read.
    h.advance(1.2);
    EXPECT_EQ(popup->layer(0)->percentage(), 100);
    EXPECT_EQ(popup->layer(1)->percentage(), 0);

    waitOutTheLock(*popup);
    pourChemical(*popup, 1);
    EXPECT_EQ(popup->layer(1)->tint(), one);
    h.advance(1.2);
    const Color3B wrapped{215, 108, 53};
    // Ties the literal to the colour table first, so a changed colour fails here and not only in
    // the layer checks below.
    EXPECT_EQ(sum({five, one}), wrapped);
    EXPECT_EQ(popup->layer(0)->tint(), wrapped);
    EXPECT_EQ(popup->layer(1)->tint(), wrapped);

    waitOutTheLock(*popup);
    pourChemical(*popup, 3);
    h.advance(1.2);
    // The third layer's colour plus the two mixed ones below it.
    Color3B all = sum({three, wrapped, wrapped});
    // All three layers end on one colour. For red, 215 + 215 is 430, which wraps to 174 before the
    // third chemical's own red is added.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(popup->layer(i)->tint(), all) << "layer " << i + 1;
}

TEST_F(PerfumeTest, AnUnwantedChemicalShakesAndStays) {
    PerfumePopup* popup = openWith({0, 1, 2});
    // The draws make 1, 2 and 3 wanted, so 7 is not.
    engine::Sprite* unwanted = chemicalNumbered(*popup, 7);
    Point home = unwanted->position();
    pourChemical(*popup, 7);
    EXPECT_NE(unwanted->actionByTag(WrongShakeActionTag), nullptr);
    // The pick-up sound never plays because the drag is refused at the first touch; the later move
    // to the bottle carries nothing.
    EXPECT_EQ(plays("object pick_common.mp3"), 0u);
    EXPECT_FALSE(popup->isDragging());
    // Lets the shake finish, as it may hold the chemical off its place while it runs.
    h.advance(1);
    EXPECT_EQ(unwanted->position(), home);
    EXPECT_EQ(popup->pourCount(), 0);
    EXPECT_FALSE(popup->isBusy());
}

TEST_F(PerfumeTest, LettingGoOutsideTheBottleSendsTheChemicalHome) {
    PerfumePopup* popup = openWith({0, 1, 2});
    engine::Sprite* chemical = chemicalNumbered(*popup, 2);
    Point home = chemical->position();
    Point outside = popup->body()->toWorld({620, 420});
    std::optional<Point> from = h.tapPoint(chemical);
    ASSERT_TRUE(from.has_value());
    h.touchDown(*from);
    h.touchMove(outside);
    h.step();
    EXPECT_TRUE(popup->isDragging());
    // A dragged chemical is raised to 10, above its usual 1, and must drop back on release.
    EXPECT_EQ(chemical->z(), 10);
    // Checks the test's own premise: the chemical's box must not touch the pour area, or letting
    // go could count as a pour.
    EXPECT_FALSE(chemical->box().intersectsRect(PerfumePopup::PourArea));
    h.touchUp(outside);
    // Read with no step after the release, so the chemical must jump home at once and not glide
    // there.
    EXPECT_EQ(chemical->position(), home);
    EXPECT_EQ(chemical->z(), 1);
    EXPECT_FALSE(popup->isDragging());
    // Leaves time for a pour to show if one had been started by mistake.
    h.advance(2);
    EXPECT_EQ(popup->pourCount(), 0);
    EXPECT_EQ(popup->wanted(1), 2);
    EXPECT_EQ(popup->layer(0)->percentage(), 0);
}

TEST_F(PerfumeTest, ATouchDuringThePourLockIsIgnored) {
    PerfumePopup* popup = openWith({0, 1, 2});
    pourChemical(*popup, 1);
    // Pouring leaves the popup busy, and the second drag below is made half a second into that
    // time.
    ASSERT_TRUE(popup->isBusy());
    h.advance(0.5);
    engine::Sprite* second = chemicalNumbered(*popup, 2);
    Point home = second->position();
    pourChemical(*popup, 2);
    EXPECT_EQ(popup->pourCount(), 1);
    EXPECT_EQ(popup->wanted(1), 2);
    EXPECT_EQ(second->position(), home);
    // The one play belongs to the first chemical; the ignored touch does not even pick up the
    // second.
    EXPECT_EQ(plays("object pick_common.mp3"), 1u);

    waitOutTheLock(*popup);
    // The same drag works once the lock is over, which shows that the lock alone had blocked it.
    pourChemical(*popup, 2);
    EXPECT_EQ(popup->pourCount(), 2);
    EXPECT_EQ(popup->wanted(1), PerfumePopup::Poured);
}

TEST_F(PerfumeTest, APouredChemicalIsNoLongerWanted) {
    PerfumePopup* popup = openWith({0, 1, 2});
    pourChemical(*popup, 3);
    // Chemical 3 has panel index 2, and its entry is replaced by a marker once it has been poured.
    EXPECT_EQ(popup->wanted(2), PerfumePopup::Poured);
    waitOutTheLock(*popup);
    h.advance(1);
    pourChemical(*popup, 3);
    // A second helping is treated like a chemical that was never wanted: it shakes and does not
    // count.
    EXPECT_NE(chemicalNumbered(*popup, 3)->actionByTag(WrongShakeActionTag), nullptr);
    EXPECT_EQ(popup->pourCount(), 1);
    // Longer than the 1.85 s that a win takes to be reported.
    h.advance(2);
    EXPECT_TRUE(host->reports.empty()) << "one pour of three does not win";
}

}  // namespace
}  // namespace test
