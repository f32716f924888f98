/*
 * Plays the ring popup by taps: the wanted ring has to be placed first, then the wanted stone, and
 * setting the stone wins. Two scripted draws choose the pair. Besides the win, the tests check
 * that wrong picks shake and that the hint hand moves to the picture needed next.
 */
#include <gtest/gtest.h>

#include "Classes/services/RingPopup.h"
#include "Classes/state/EffectHelpers.h"
#include "engine/base/Format.h"
#include "tests/services/MatchingFixture.h"

using engine::Point;

namespace test {
namespace {

class RingTest : public MatchingTest {
protected:
    // The ring's value is drawn first, then the stone's. For ring 3 and stone 4 they are 10 and
    // 15, which leave 2 and 3 when divided by 4, the zero-based choices.
    RingPopup* openRing(int ring, int stone) {
        return openWith([] { return RingPopup::create(); }, 4,
                        {static_cast<std::uint32_t>(8 + ring - 1), static_cast<std::uint32_t>(12 + stone - 1)});
    }
};

// Covers all sixteen pairs, so a mix-up between the ring's draw and the stone's would show in the
// pictures.
TEST_F(RingTest, SolvedForEveryRingAndStone) {
    for (int ring = 1; ring <= 4; ++ring) {
        for (int stone = 1; stone <= 4; ++stone) {
            SCOPED_TRACE(engine::format("ring %d, stone %d", ring, stone));
            host->reports.clear();
            RingPopup* popup = openRing(ring, stone);
            EXPECT_EQ(popup->wantedRingPicture()->pictureName(), engine::format("RP_Thinking_Ring%d.png", ring));
            EXPECT_EQ(popup->wantedStonePicture()->pictureName(), engine::format("RP_Thinking_Diamond%d.png", stone));
            EXPECT_FALSE(popup->placedRing()->isVisible());

            double won = solveRing(h, *popup);
            EXPECT_TRUE(popup->placedRing()->isVisible());
            EXPECT_EQ(popup->placedRing()->pictureName(), engine::format("RP_MainRing%d.png", ring));
            EXPECT_TRUE(popup->placedStone()->isVisible());
            EXPECT_EQ(popup->placedStone()->pictureName(), engine::format("RP_MainDiamond%d.png", stone));
            // Runs past the 1.0 s after which the win is reported.
            h.advance(1.5);
            ASSERT_EQ(host->reports.size(), 1u);
            EXPECT_NEAR(host->reports[0].time - won, 1.0, Frame + 1e-9);
        }
    }
}

TEST_F(RingTest, PicksTable) {
    enum Column { R, S };
    struct Pick {
        Column column;
        int number;
    };
    // The hint is the picture that the hand must point at once the last pick has been answered.
    struct Row {
        const char* what;
        std::vector<Pick> picks;
        bool ringPlaced, stonePlaced;
        int shakes;
        Pick hint;
    };
    // Wanted: ring 3 and stone 3, the same number.
    const std::vector<Row> rows{
        {"the wanted stone before its ring shakes", {{S, 3}}, false, false, 1, {S, 3}},
        {"a wrong ring", {{R, 1}}, false, false, 1, {R, 3}},
        {"the ring points at the stone", {{R, 3}}, true, false, 0, {S, 3}},
        {"a wrong ring after the ring points back at the ring", {{R, 3}, {R, 4}}, true, false, 1, {R, 3}},
        {"a wrong stone after the ring", {{R, 3}, {S, 2}}, true, false, 1, {S, 3}},
        {"the ring again changes nothing", {{R, 3}, {R, 3}}, true, false, 0, {S, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Ring and stone share the number 3, so in the first row stone 3 can only be refused
        // because no ring is placed yet.
        RingPopup* popup = openRing(3, 3);
        int shakes = 0;
        for (const Pick& pick : row.picks) {
            engine::Sprite* picture = pick.column == R ? popup->ring(pick.number - 1) : popup->stone(pick.number - 1);
            tapOn(picture);
            // Read directly after tapOn(), which steps once, while a shake would still be running.
            shakes += picture->actionByTag(WrongShakeActionTag) != nullptr;
        }
        EXPECT_EQ(popup->isRingPlaced(), row.ringPlaced);
        EXPECT_EQ(popup->isStonePlaced(), row.stonePlaced);
        EXPECT_EQ(shakes, row.shakes);
        // This also waits half a second, so a shaken picture is back in its place before the hand
        // is compared with it.
        std::optional<Point> hint = hintAfterItShows(*popup);
        const engine::Sprite* at = row.hint.column == R ? popup->ring(row.hint.number - 1)
                                                        : popup->stone(row.hint.number - 1);
        ASSERT_TRUE(hint.has_value());
        EXPECT_EQ(*hint, at->position());
        h.advance(1.5);
        // No row places the stone, so none may win, and the count stays 0 over the whole table.
        EXPECT_EQ(successes(), 0u);
        popup->detach();
    }
}

TEST_F(RingTest, TheSuccessStartsOnceWhenTheStoneIsSet) {
    RingPopup* popup = openRing(2, 4);
    // Indices count from 0, so this is ring 2, the wanted one; stone index 3 below is stone 4.
    tapOn(popup->ring(1));
    EXPECT_EQ(successes(), 0u);
    tapOn(popup->stone(3));
    // The success begins on the step of the tap, with no delay after the stone.
    EXPECT_EQ(successes(), 1u);
    // Taps both placed pictures again after the win; neither may start a second success or a
    // second report.
    tapOn(popup->stone(3));
    tapOn(popup->ring(1));
    h.advance(2);
    EXPECT_EQ(successes(), 1u);
    EXPECT_EQ(host->reports.size(), 1u);
}

}  // namespace
}  // namespace test
