/*
 * Dresses the girl and the boy by taps on two rails of garments and checks which pairs win, what
 * is worn and where it sits. The first tap is a free choice that can be changed on its own rail;
 * it settles which garment on the other rail matches. Tests give their taps as lists of Pick,
 * which play() carries out in order while it counts the shakes. Sounds and reports add up over a
 * test, so loops clear them or compare with an earlier count.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/services/ReadyClothPopup.h"
#include "Classes/state/EffectHelpers.h"
#include "engine/base/Format.h"
#include "tests/services/MatchingFixture.h"

using engine::Point;

namespace test {
namespace {

// Left unscoped so that the tables can write {U, 1}; garment() maps U to the upper rail and L to
// the lower.
enum Rail { U, L };
// The number counts from 1, as in the picture names, while the popup's own indices count from 0.
struct Pick {
    Rail rail;
    int number;
};

class OutfitTest : public MatchingTest {
protected:
    // Passes no draws, so openWith() leaves the random source alone: the first pick, not a draw,
    // decides what wins. The lambdas name the base type as their result, so both popups are
    // handled as ReadyClothPopup.
    ReadyClothPopup* openOutfit(bool girl) {
        if (girl) return openWith([]() -> ReadyClothPopup* { return ReadyClothGirlPopup::create(); }, 10);
        return openWith([]() -> ReadyClothPopup* { return ReadyClothBoyPopup::create(); }, 10);
    }

    engine::Sprite* garment(const ReadyClothPopup& popup, Pick pick) const {
        return pick.rail == U ? popup.upper(pick.number - 1) : popup.lower(pick.number - 1);
    }

    // Plays the picks; returns how many of them shook.
    int play(const ReadyClothPopup& popup, const std::vector<Pick>& picks) {
        int shakes = 0;
        for (const Pick& pick : picks) {
            engine::Sprite* picked = garment(popup, pick);
            // An EXPECT is needed here, since ASSERT can only be used in a function that returns
            // void.
            EXPECT_TRUE(h.tap(picked));
            h.step();
            // Looked up one step after its own tap, because a shake ends by itself and could be
            // gone once all the picks are made.
            shakes += picked->actionByTag(WrongShakeActionTag) != nullptr;
        }
        return shakes;
    }
};

// Twelve games: two popups, either rail first, and three garments to begin with.
TEST_F(OutfitTest, SolvedFromEveryFirstPickOnEitherRail) {
    for (bool girl : {true, false}) {
        for (bool lowerFirst : {false, true}) {
            for (int first = 1; first <= 3; ++first) {
                SCOPED_TRACE(engine::format("%s, %s %d first", girl ? "girl" : "boy", lowerFirst ? "lower" : "upper", first));
                host->reports.clear();
                ReadyClothPopup* popup = openOutfit(girl);
                double won = solveOutfit(h, *popup, 0, first, lowerFirst);
                EXPECT_TRUE(popup->isUpperChosen() && popup->isLowerChosen());
                // Upper n goes with lower n + 1, wrapping: 1 with 2, 2 with 3, 3 with 1.
                int upper = popup->chosenUpper() + 1;
                int lower = popup->chosenLower() + 1;
                // For upper 2, 2 % 3 + 1 gives 3; for upper 3, 3 % 3 + 1 wraps to 1.
                EXPECT_EQ(lower, upper % 3 + 1);
                // The garment picked first must still be the one worn, with the second matched to
                // it.
                EXPECT_EQ(lowerFirst ? lower : upper, first);
                EXPECT_TRUE(popup->wornUpper()->isVisible());
                EXPECT_TRUE(popup->wornLower()->isVisible());
                EXPECT_EQ(popup->wornUpper()->pictureName(),
                          engine::format(girl ? "RCG_Use_Top%d.png" : "RCB_Use_Tshirt_%d.png", upper));
                EXPECT_EQ(popup->wornLower()->pictureName(),
                          engine::format(girl ? "RCG_Use_Skirt%d.png" : "RCB_Use_Jeans_%d.png", lower));
                // Half a second more than the 1.0 s between the win and its report.
                h.advance(1.5);
                ASSERT_EQ(host->reports.size(), 1u);
                EXPECT_NEAR(host->reports[0].time - won, 1.0, Frame + 1e-9);
                EXPECT_EQ(host->reports[0].station, 10);
            }
        }
    }
}

// Each row gives a list of taps and the state they must leave behind, and is played on both
// popups.
TEST_F(OutfitTest, PickSequences) {
    struct Row {
        const char* what;
        std::vector<Pick> picks;
        bool won;
        int shakes;
        int wornUpper;  // 0: none worn
        int wornLower;
    };
    // In the row with the changed pick, upper 2 replaces upper 1, so lower 2 is wrong and shakes,
    // and lower 3 then wins. A wrong pick leaves the garment already worn in place.
    const std::vector<Row> rows{
        {"upper 1 then lower 1 is wrong", {{U, 1}, {L, 1}}, false, 1, 1, 0},
        {"upper 1 then lower 2 wins", {{U, 1}, {L, 2}}, true, 0, 1, 2},
        {"lower 1 then upper 3 wins", {{L, 1}, {U, 3}}, true, 0, 3, 1},
        {"lower 1 then upper 1 shakes", {{L, 1}, {U, 1}}, false, 1, 0, 1},
        {"a free pick can be changed", {{U, 1}, {U, 2}}, false, 0, 2, 0},
        {"the changed pick is the one to match", {{U, 1}, {U, 2}, {L, 2}, {L, 3}}, true, 1, 2, 3},
        {"free lower picks change too", {{L, 3}, {L, 2}, {U, 1}}, true, 0, 1, 2},
    };
    for (bool girl : {true, false}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(engine::format("%s: %s", girl ? "girl" : "boy", row.what));
            // Earlier rows may have won already, so only the increase is checked.
            std::size_t before = successes();
            ReadyClothPopup* popup = openOutfit(girl);
            EXPECT_EQ(play(*popup, row.picks), row.shakes);
            // No time is run after the last tap, so the success must start on the step of that tap
            // itself.
            EXPECT_EQ(successes() - before, row.won ? 1u : 0u);
            EXPECT_EQ(popup->isUpperChosen(), row.wornUpper != 0);
            EXPECT_EQ(popup->isLowerChosen(), row.wornLower != 0);
            EXPECT_EQ(popup->wornUpper()->isVisible(), row.wornUpper != 0);
            EXPECT_EQ(popup->wornLower()->isVisible(), row.wornLower != 0);
            // The chosen index is compared only when something is worn, as 0 in the table stands
            // for no garment and has no index.
            if (row.wornUpper) {
                EXPECT_EQ(popup->chosenUpper(), row.wornUpper - 1);
            }
            if (row.wornLower) {
                EXPECT_EQ(popup->chosenLower(), row.wornLower - 1);
            }
            // Takes this popup down before the next row opens its own; three of the seven rows end
            // without a win.
            popup->detach();
        }
    }
}

TEST_F(OutfitTest, WhereTheBoysJeansSit) {
    struct Row {
        const char* what;
        std::vector<Pick> picks;
        Point jeans;
    };
    // The place depends on the order of picks. Jeans 2 set none of their own: picked alone they
    // sit at (366, 187), but after jeans 1 they stay at (368, 182), where jeans 1 were put.
    const std::vector<Row> rows{
        {"jeans 1 picked first", {{L, 1}}, {368, 182}},
        {"jeans 1 picked second", {{U, 3}, {L, 1}}, {368, 187}},
        {"jeans 2 keep the place they stand at", {{L, 2}}, {366, 187}},
        {"jeans 2 after jeans 1", {{L, 1}, {L, 2}}, {368, 182}},
        {"jeans 3", {{L, 3}}, {365, 183}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ReadyClothPopup* popup = openOutfit(false);
        play(*popup, row.picks);
        EXPECT_EQ(popup->wornLower()->position(), row.jeans);
        popup->detach();
    }
}

TEST_F(OutfitTest, TheGirlsTopWonSecondFollowsTheFinger) {
    for (bool girl : {true, false}) {
        SCOPED_TRACE(girl ? "girl" : "boy");
        ReadyClothPopup* popup = openOutfit(girl);
        // Lower 2 goes with upper 1, so this wins with the upper garment picked second.
        play(*popup, {{L, 2}, {U, 1}});
        Point worn = popup->wornUpper()->position();
        Point finger = popup->body()->toWorld({500, 300});
        // The finger comes down away from the middle of the body and then moves. The girl's top
        // lands exactly on the finger, with no offset kept from the first touch, while the boy's
        // shirt stays where it was worn.
        h.touchDown(popup->body()->toWorld({1000, 600}));
        h.touchMove(finger);
        h.step();
        EXPECT_EQ(popup->draggedNode() != nullptr, girl);
        EXPECT_EQ(popup->wornUpper()->position(), girl ? (Point{500, 300}) : worn);
        h.touchUp(finger);
        h.step();
        popup->detach();
    }
}

TEST_F(OutfitTest, TheMatchingGarmentAgainAfterTheWinStartsNothing) {
    for (bool girl : {true, false}) {
        SCOPED_TRACE(girl ? "girl" : "boy");
        host->reports.clear();
        std::size_t before = successes();
        ReadyClothPopup* popup = openOutfit(girl);
        // Lower 3 and upper 2 win; the two taps after that repeat the same garments.
        play(*popup, {{L, 3}, {U, 2}, {U, 2}, {L, 3}});
        // Two seconds cover the 1.0 s to the report, with room for a second one to show up.
        h.advance(2);
        EXPECT_EQ(successes() - before, 1u);
        EXPECT_EQ(host->reports.size(), 1u);
    }
}

}  // namespace
}  // namespace test
