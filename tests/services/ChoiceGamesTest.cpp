/*
 * Plays the outfit, hat and measuring-tape popups with scripted random draws, so each test knows
 * the right answer in advance. A popup is opened on the service floor, tapped by hand or by a
 * solver, and its result is read from the reports the host collects. Timing is part of what is
 * checked: the lock after a wrong tap, the customer's animations and the delay between the winning
 * move and the report. The draws must be in place before a popup is created, and reports must be
 * cleared before the next win is measured.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Classes/services/BoyGirlClothSelection.h"
#include "Classes/services/HatPopup.h"
#include "Classes/services/MeasurementPopup.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "engine/base/Format.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/services/ServiceFixture.h"
#include "tests/support/ChoosingSolvers.h"
#include "tests/support/ServiceSolvers.h"

namespace test {
namespace {

// Length of one frame in seconds, used as the tolerance for times that can only be observed at
// frame steps.
constexpr double Frame = 1.0 / 60;

class ChoiceGamesTest : public ServiceTest {
protected:
    BoyGirlClothSelection* openCloth(int gender, std::vector<std::uint32_t> draws) {
        // The script is installed before the popup exists, so even its earliest draw comes from
        // the list. The gender is set before opening, while the popup is not yet on the floor.
        h.useScriptedRandom(std::move(draws));
        BoyGirlClothSelection* popup = BoyGirlClothSelection::create();
        popup->UpdateValue(gender);
        return open(popup, 9, 0);
    }
    HatPopup* openHat(int gender, std::vector<std::uint32_t> draws) {
        h.useScriptedRandom(std::move(draws));
        HatPopup* popup = HatPopup::create();
        popup->UpdateValue(gender);
        return open(popup, 8, 0);
    }

    // Steps until the popup reports, and checks it reported a win: once, and `winDelay` + 1 s
    // after the winning move.
    void expectWonAt(double wonAt, double winDelay) {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(h.runUntil([&] { return !host->reports.empty(); }, 25 * 60));
        ASSERT_EQ(host->reports.size(), 1u);
        // With a winDelay of 0.4 the report is due 1.4 s after the winning tap, give or take one
        // frame. The 1e-9 absorbs rounding in the sum.
        EXPECT_NEAR(host->reports[0].time - wonAt, winDelay + 1.0, Frame + 1e-9);
        EXPECT_FALSE(h.logged("Time Over"));
        // Callers open popup after popup in a loop, and the count of one above holds only if each
        // starts from an empty list.
        host->reports.clear();
    }
};

// ---- every wanted value can be won ----

TEST_F(ChoiceGamesTest, EveryOutfitAndPatternIsWonByItsTap) {
    for (int gender : {1, 2}) {
        // Outfit 2 is given the draws 3 and 2. The two numbers add up to 5, which is odd, so they
        // never agree, and a popup that kept its first draw would fail the first check.
        for (int right = 0; right < BoyGirlClothSelection::Outfits; ++right) {
            SCOPED_TRACE("outfit " + std::to_string(right) + " for gender " + std::to_string(gender));
            // The first draw is the one made before the floor dresses the popup.
            BoyGirlClothSelection* popup = openCloth(gender, {5 - static_cast<std::uint32_t>(right), static_cast<std::uint32_t>(right)});
            EXPECT_EQ(popup->rightOutfit(), right);
            // Outfits are indexed from 0 but their pictures are numbered from 1: outfit 2 for
            // gender 1 shows CLTHSELECT_cloththumb1_3.png.
            EXPECT_EQ(popup->outfit(right)->pictureName(), engine::format("CLTHSELECT_cloththumb%d_%d.png", gender, right + 1));
            expectWonAt(solveClothSelection(h, *popup), 0.4);
            EXPECT_EQ(popup->lastTapped(), right);
        }
        for (int pattern = 1; pattern <= HatPopup::Patterns; ++pattern) {
            SCOPED_TRACE("pattern " + std::to_string(pattern) + " for gender " + std::to_string(gender));
            // Patterns are numbered from 1 and draws from 0, so the deciding second draw is one
            // less: pattern 4 gets the draws 1 and 3.
            HatPopup* popup = openHat(gender, {static_cast<std::uint32_t>(5 - pattern), static_cast<std::uint32_t>(pattern - 1)});
            EXPECT_EQ(popup->wantedPattern(), pattern);
            EXPECT_EQ(popup->statue()->pictureName(), engine::format("HT_Statue%d.png", gender));
            expectWonAt(solveHat(h, *popup), 0.4);
            EXPECT_EQ(popup->lastTapped(), pattern);
        }
    }
}

// The floor's dressing draws the right choice again: the hint and the hat follow the second draw.
TEST_F(ChoiceGamesTest, TheSecondDrawDecides) {
    // The second draw, 3, gives pattern 4, where the first would have given pattern 1.
    HatPopup* hat = openHat(2, {0, 3});
    EXPECT_EQ(hat->wantedPattern(), 4);
    EXPECT_EQ(hat->hat()->pictureName(), "HT_Hat2_4.png");
    BoyGirlClothSelection* cloth = openCloth(1, {0, 4});
    EXPECT_EQ(cloth->rightOutfit(), 4);
    // Both popups are open at once, so one wait brings both hints to the point where their hands
    // can be compared with the right choices.
    h.advance(3.6);
    EXPECT_TRUE(hat->hint()->pointingHand()->isVisible());
    EXPECT_EQ(hat->hint()->pointingHand()->position(), hat->swatch(4)->position());
    EXPECT_EQ(cloth->hint()->pointingHand()->position(), cloth->outfit(4)->position());
}

TEST_F(ChoiceGamesTest, TapsWithinTheLockAfterAWrongTapAreSwallowedAndIgnored) {
    struct Case {
        const char* name;
        std::function<TapChoicePopup*()> open;
        std::function<engine::Sprite*(TapChoicePopup*, bool right)> choice;
    };
    // The second draw is 2 in both cases, which makes swatch 3 and outfit 2 the right choices. The
    // casts hold because each choice function only receives the popup made by the open function
    // beside it.
    const Case cases[] = {
        {"hat", [this] { return openHat(1, {0, 2}); },
         [](TapChoicePopup* p, bool right) { return static_cast<HatPopup*>(p)->swatch(right ? 3 : 1); }},
        {"cloth", [this] { return openCloth(2, {0, 2}); },
         [](TapChoicePopup* p, bool right) { return static_cast<BoyGirlClothSelection*>(p)->outfit(right ? 2 : 5); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TapChoicePopup* popup = c.open();
        waitForOpening(h, *popup);
        const int floorTouches = host->touchesReached;
        ASSERT_TRUE(h.tap(c.choice(popup, false)));
        EXPECT_NE(c.choice(popup, false)->actionByTag(WrongShakeActionTag), nullptr) << "the wrong choice shakes";
        h.advance(0.4);
        ASSERT_TRUE(h.tap(c.choice(popup, true)));
        // An accepted tap would be reported 1.4 s later, so 1.5 s of silence shows that it was
        // ignored. By then the lock is over as well, and the same choice can be tapped again.
        h.advance(1.5);
        EXPECT_TRUE(host->reports.empty()) << "the right tap inside the lock was not answered";
        EXPECT_EQ(host->touchesReached, floorTouches) << "nor did it reach the floor";
        const double won = h.time();
        ASSERT_TRUE(h.tap(c.choice(popup, true)));
        expectWonAt(won, 0.4);
    }
}

TEST_F(ChoiceGamesTest, TheCustomerShakesTheHeadOnceAtATimeAndTheRightTapTurnsItIntoANod) {
    // Outfit 0 is the right one, so the taps on 3, 4 and 5 below are all wrong.
    BoyGirlClothSelection* popup = openCloth(1, {0, 0});
    waitForOpening(h, *popup);
    engine::Sprite* customer = popup->customer();
    ASSERT_TRUE(h.tap(popup->outfit(3)));
    h.step();
    EXPECT_EQ(customer->pictureName(), "CLTHSELECT_BoyGirl1No1.png");
    // The shake takes 0.8 s; a wrong tap once the lock is over shakes the outfit but lets the
    // customer's shake run on to its end.
    h.advance(0.55);
    ASSERT_TRUE(h.tap(popup->outfit(4)));
    EXPECT_EQ(popup->lastTapped(), 4);
    // About 0.85 s have passed since the first wrong tap, just beyond the 0.8 s shake. Had the
    // second tap restarted it, the customer would still be moving here.
    h.advance(0.3);
    EXPECT_EQ(customer->actionCount(), 0u);
    EXPECT_EQ(customer->pictureName(), "CLTHSELECT_BoyGirl1.png");

    // Brings the time since the tap on outfit 4 to 0.6 s, so its lock has ended before the next
    // tap.
    h.advance(0.3);
    ASSERT_TRUE(h.tap(popup->outfit(5)));
    h.advance(0.55);
    ASSERT_GT(customer->actionCount(), 0u) << "still shaking";
    // This tap falls about 0.25 s before the shake would end, so the nod has to replace it instead
    // of waiting for it.
    ASSERT_TRUE(h.tap(popup->outfit(0)));
    h.step();
    EXPECT_EQ(customer->pictureName(), "CLTHSELECT_BoyGirl1Yes1.png");
    h.advance(0.43);
    EXPECT_EQ(customer->pictureName(), "CLTHSELECT_BoyGirl1Yes1.png") << "the nod plays twice";
}

// ---- the tape ----

class MeasurementTest : public ChoiceGamesTest {
protected:
    MeasurementPopup* openTape(int wanted) {
        // The lowest measurement is 27 and belongs to draw 0, so 30 inches needs a draw of 3.
        h.useScriptedRandom({static_cast<std::uint32_t>(wanted - 27)});
        MeasurementPopup* popup = open(MeasurementPopup::create(), 7, 0);
        waitForOpening(h, *popup);
        return popup;
    }
    std::vector<std::string> numbers(const MeasurementPopup& popup) const {
        std::vector<std::string> shown;
        for (int i = 0; i < MeasurementPopup::Numbers; ++i) shown.push_back(popup.number(i)->text());
        return shown;
    }
};

TEST_F(MeasurementTest, EveryMeasurementWinsWhenItFirstArrivesUnderTheArrow) {
    for (int wanted = 27; wanted <= 32; ++wanted) {
        SCOPED_TRACE(wanted);
        MeasurementPopup* popup = openTape(wanted);
        EXPECT_EQ(popup->wantedLabel()->text(), std::to_string(wanted) + " Inch");
        const engine::Point tapeStart = popup->tape()->position();
        // The arrow starts at 24 and each Next moves it up by one, so a wanted 30 takes 6 taps.
        // The loop makes the first 5, none of which may show the tick.
        for (int tap = 1; tap < wanted - 24; ++tap) {
            ASSERT_TRUE(h.tap(popup->nextButton()));
            h.step();
            EXPECT_EQ(popup->tick(), nullptr) << "no match at offset " << tap;
        }
        const double won = h.time();
        ASSERT_TRUE(h.tap(popup->nextButton()));
        EXPECT_EQ(popup->offset(), wanted - 24);
        EXPECT_EQ(popup->number(MeasurementPopup::UnderArrow)->text(), std::to_string(wanted));
        ASSERT_NE(popup->tick(), nullptr);
        // A win sets both buttons to 254, which differs from the 255 of a lit button and the 150
        // of a dimmed one.
        EXPECT_EQ(popup->nextButton()->opacity(), 254);
        EXPECT_EQ(popup->prevButton()->opacity(), 254);
        h.advance(0.6);
        // The tape moves 72 to the left for each inch: 216 for a wanted 27, and 576 for 32.
        EXPECT_FLOAT_EQ(popup->tape()->x(), tapeStart.x - 72.0f * static_cast<float>(wanted - 24));
        // The buttons are dead now.
        ASSERT_TRUE(h.tap(popup->nextButton()));
        EXPECT_EQ(popup->offset(), wanted - 24);
        // The time is measured from the winning tap, so the 0.6 s spent above counts towards the
        // 2.8 s until the report.
        expectWonAt(won, 1.8);
    }
}

TEST_F(MeasurementTest, PrevDimsItselfAtTheStartAndNextLightsItAgain) {
    // 32 is eight taps away, so nothing tapped in this test can win and disable the buttons.
    MeasurementPopup* popup = openTape(32);
    EXPECT_EQ(popup->prevButton()->opacity(), 150);
    ASSERT_TRUE(h.tap(popup->prevButton()));
    EXPECT_EQ(popup->offset(), 0) << "Prev starts dimmed and does nothing";

    ASSERT_TRUE(h.tap(popup->nextButton()));
    EXPECT_EQ(popup->prevButton()->opacity(), 255);
    EXPECT_EQ(numbers(*popup), (std::vector<std::string>{"22", "23", "24", "25", "26", "27"}));
    h.step();
    ASSERT_TRUE(h.tap(popup->prevButton()));
    EXPECT_EQ(popup->offset(), 0);
    EXPECT_EQ(numbers(*popup), (std::vector<std::string>{"21", "22", "23", "24", "25", "26"}));
    EXPECT_EQ(popup->prevButton()->opacity(), 255) << "arriving at the start does not dim Prev";
    h.step();
    // Prev dims only when it is tapped with the offset already at 0, not when it gets there. This
    // tap therefore changes the opacity and leaves the offset alone.
    ASSERT_TRUE(h.tap(popup->prevButton()));
    EXPECT_EQ(popup->prevButton()->opacity(), 150);
    EXPECT_EQ(popup->offset(), 0);
    h.step();
    ASSERT_TRUE(h.tap(popup->nextButton()));
    EXPECT_EQ(popup->prevButton()->opacity(), 255);
    EXPECT_EQ(popup->offset(), 1);
}

TEST_F(MeasurementTest, QuickTapsSlideTheTapeByTheirSum) {
    MeasurementPopup* popup = openTape(32);
    const float start = popup->tape()->x();
    for (int tap = 0; tap < 3; ++tap) {
        ASSERT_TRUE(h.tap(popup->nextButton()));
        // Six frames put the taps 0.1 s apart. Offset and labels follow each tap at once, while
        // the tape catches up later and must end exactly 3 * 72 = 216 from its start, with no part
        // of a slide lost.
        h.step(6);
    }
    EXPECT_EQ(popup->offset(), 3);
    EXPECT_EQ(popup->number(MeasurementPopup::UnderArrow)->text(), "27");
    h.advance(0.6);
    EXPECT_FLOAT_EQ(popup->tape()->x(), start - 3 * 72.0f);
}

}  // namespace
}  // namespace test
