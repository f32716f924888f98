/*
 * Tests the earring popup, in which the player picks the left and the right earring of one wanted
 * pair, in either order. A scripted draw fixes the pair, then taps are made directly or through
 * solveEarrings. The checks cover the outlines, the hint hand, the shake of a wrong pick and the
 * single report after a win. The right column runs backwards, so most expectations rest on
 * translating between a pair, its place in each column and its tag.
 */
#include <gtest/gtest.h>

#include "Classes/services/EaringPopup.h"
#include "Classes/state/EffectHelpers.h"
#include "engine/base/Format.h"
#include "tests/services/MatchingFixture.h"

using engine::Point;

namespace test {
namespace {

class EaringTest : public MatchingTest {
protected:
    EaringPopup* openPair(int pair) {
        // The draw is a multiple of 4 plus pair - 1, so dividing by 4 leaves the pair counted from
        // 0: pair 2 draws 9, which leaves 1.
        return openWith([] { return EaringPopup::create(); }, 4, {static_cast<std::uint32_t>(4 * pair + pair - 1)});
    }
};

TEST_F(EaringTest, SolvedForEveryPairInEitherOrder) {
    struct Pair {
        int pair;
        // The right earring that matches, counted from the top: the right column runs in the
        // reverse order.
        int rightNumber;
    };
    // The two numbers in a row add up to 5. Right earrings carry the tag pair + 4, so pair 2 is
    // matched by the third from the top, with tag 6.
    for (Pair row : {Pair{1, 4}, Pair{2, 3}, Pair{3, 2}, Pair{4, 1}}) {
        for (bool rightFirst : {false, true}) {
            SCOPED_TRACE(engine::format("pair %d, %s first", row.pair, rightFirst ? "right" : "left"));
            // The report of the previous round is still in the list, and the count below expects
            // just one.
            host->reports.clear();
            EaringPopup* popup = openPair(row.pair);
            EXPECT_EQ(popup->wantedPair(), row.pair);
            EXPECT_EQ(popup->rightEarring(row.rightNumber - 1)->tag(), row.pair + 4);
            EXPECT_EQ(popup->leftOutline()->pictureName(), engine::format("EP_UseLeft_Earring_Shadow%d.png", row.pair));

            double won = solveEarrings(h, *popup, 0, rightFirst);
            EXPECT_TRUE(popup->isLeftPlaced() && popup->isRightPlaced());
            EXPECT_EQ(popup->leftOutline()->pictureName(), engine::format("EP_UseLeft_Earring_Thumb%d.png", row.pair));
            EXPECT_EQ(popup->rightOutline()->pictureName(), engine::format("EP_UseRight_Earring_Thumb%d.png", row.pair));
            // The report is due 1 s after the win, and the extra half second would let a second
            // one show up.
            h.advance(1.5);
            ASSERT_EQ(host->reports.size(), 1u);
            EXPECT_NEAR(host->reports[0].time - won, 1.0, Frame + 1e-9);
            EXPECT_EQ(host->reports[0].station, 4);
        }
    }
}

TEST_F(EaringTest, PicksTable) {
    enum Column { L, R };
    struct Pick {
        Column column;
        int number;  // from the top
    };
    // The hint follows the last pick. After a wrong one it points at the wanted earring in the
    // same column, even if that one is already placed; after a right one it points at the match in
    // the other column.
    struct Row {
        const char* what;
        std::vector<Pick> picks;
        bool leftPlaced, rightPlaced;
        int shakes;
        // The earring the hint hand points at after the last pick; none when hidden.
        std::optional<Pick> hint;
    };
    // Wanted pair 2: left earring 2 and right earring 3 (tag 6).
    const std::vector<Row> rows{
        {"a wrong left earring points at the right one", {{L, 1}}, false, false, 1, Pick{L, 2}},
        {"a wrong right earring points at the right one", {{R, 2}}, false, false, 1, Pick{R, 3}},
        {"the left one points at the right side's match", {{L, 2}}, true, false, 0, Pick{R, 3}},
        {"the right one points at the left side's match", {{R, 3}}, false, true, 0, Pick{L, 2}},
        {"a wrong pick after a placed one", {{L, 2}, {L, 4}}, true, false, 1, Pick{L, 2}},
        {"the pair, then a wrong one", {{R, 3}, {L, 2}, {R, 1}}, true, true, 1, Pick{R, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EaringPopup* popup = openPair(2);
        int shakes = 0;
        for (const Pick& pick : row.picks) {
            engine::Sprite* earring = pick.column == L ? popup->leftEarring(pick.number - 1)
                                                       : popup->rightEarring(pick.number - 1);
            tapOn(earring);
            // Looked up right after the tap, while the shake is still attached to the earring. The
            // comparison adds 1 for a shake and 0 otherwise.
            shakes += earring->actionByTag(WrongShakeActionTag) != nullptr;
        }
        EXPECT_EQ(popup->isLeftPlaced(), row.leftPlaced);
        EXPECT_EQ(popup->isRightPlaced(), row.rightPlaced);
        EXPECT_EQ(shakes, row.shakes);
        std::optional<Point> hint = hintAfterItShows(*popup);
        // Stops the test on a mismatch, so the hint read below is known to hold a value.
        ASSERT_EQ(hint.has_value(), row.hint.has_value());
        if (row.hint) {
            const engine::Sprite* at = row.hint->column == L ? popup->leftEarring(row.hint->number - 1)
                                                             : popup->rightEarring(row.hint->number - 1);
            EXPECT_EQ(*hint, at->position());
        }
        // Takes the popup away before the next row opens its own, since a row without a complete
        // pair never reaches a win.
        popup->detach();
    }
}

TEST_F(EaringTest, TappingAMatchAgainAfterTheWinStartsNothing) {
    EaringPopup* popup = openPair(3);
    solveEarrings(h, *popup);
    ASSERT_EQ(successes(), 1u);
    // For pair 3 these are the matching earrings again: the third on the left and the second on
    // the right.
    tapOn(popup->leftEarring(2));
    tapOn(popup->rightEarring(1));
    // Two plays come from solving the pair and two from the repeated taps.
    EXPECT_EQ(plays("right selection.mp3"), 4u) << "the pick feedback repeats";
    // Twice the 1 s between a win and its report, so a second win would have been noticed.
    h.advance(2);
    EXPECT_EQ(successes(), 1u);
    EXPECT_EQ(host->reports.size(), 1u);
}

}  // namespace
}  // namespace test
