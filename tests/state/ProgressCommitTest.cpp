#include <gtest/gtest.h>

#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "tests/state/StateFixture.h"

namespace state_test {
namespace {

class ProgressCommitTest : public StateTest {
protected:
    int committedInt(const std::string& key) { return backing_.committedSnapshot()[key].asInt(); }
};

// A first clear with its star coins: the best stars, the level reach, the first-clear diamond,
// the coins and a design counter all become lasting in the one flush at the end.
TEST_F(ProgressCommitTest, WritesInsideACommitLastTogetherAtItsEnd) {
    WhichLevel = 1;
    const std::size_t flushesBefore = backing_.flushCount();
    {
        ProgressCommit commit;
        LevelUp(3);
        INCCoin(120);
        DC_incGlobalLevelWithoutLosingPatientCount();
        incAchievment(3, 1, 0);
        EXPECT_EQ(backing_.flushCount(), flushesBefore);
        EXPECT_EQ(getCoin(), 120) << "reads see the writes at once";
        EXPECT_EQ(committedInt("GameCoin"), 0);
        EXPECT_EQ(committedInt("HowManyStarGetInLevelOfShop_1_0"), 0);
    }
    EXPECT_EQ(backing_.flushCount(), flushesBefore + 1);
    EXPECT_EQ(committedInt("GameCoin"), 120);
    EXPECT_EQ(committedInt("GameDiamond"), 1);
    EXPECT_EQ(committedInt("HowManyStarGetInLevelOfShop_1_0"), 3);
    EXPECT_EQ(committedInt("LevelReachOfShop_1"), 1);
    EXPECT_EQ(committedInt("DCincGlobalLevelWithoutLosingPatientCount"), 1);
    EXPECT_EQ(committedInt("Archiement_4_Count_1"), 1);
}

TEST_F(ProgressCommitTest, NestedCommitsFlushOnceWhenTheOutermostCloses) {
    const std::size_t flushesBefore = backing_.flushCount();
    {
        ProgressCommit outer;
        INCCoin(5);
        {
            ProgressCommit inner;
            INCDiamond(2);
        }
        EXPECT_EQ(backing_.flushCount(), flushesBefore);
        EXPECT_EQ(committedInt("GameDiamond"), 0);
    }
    EXPECT_EQ(backing_.flushCount(), flushesBefore + 1);
    EXPECT_EQ(committedInt("GameCoin"), 5);
    EXPECT_EQ(committedInt("GameDiamond"), 2);
    INCCoin(1);
    EXPECT_EQ(committedInt("GameCoin"), 6) << "outside a commit every setter flushes again";
}

// Killed half-way: the coins were written, the mark that they were paid was not. Neither may
// last, or the next start would pay them again.
TEST_F(ProgressCommitTest, AKillInsideACommitKeepsNoneOfItsWrites) {
    store_->killBefore("CurrentLevel_DiamondStatus_1_4");
    EXPECT_THROW(
        {
            ProgressCommit commit;
            INCDiamond(1);
            setCurLevel_DiamondStatus(4, true);
        },
        Killed);
    restartProcess();
    EXPECT_EQ(getDiamond(), 0);
    EXPECT_FALSE(getCurLevel_DiamondStatus(4));
}

TEST_F(ProgressCommitTest, ACommitWithNothingWrittenDoesNotFlush) {
    const std::size_t flushesBefore = backing_.flushCount();
    { ProgressCommit commit; }
    EXPECT_EQ(backing_.flushCount(), flushesBefore);
}

}  // namespace
}  // namespace state_test
