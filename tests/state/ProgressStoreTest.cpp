/*
 * Pins down how saved progress is stored: the keys behind the setters and getters, the moment a
 * write is flushed, the limits of the currencies, the daily reset and what a won level records.
 * Most tests run a table of small lambdas against the fixture's store, which records written and
 * unflushed keys and can simulate a kill before a chosen key. The backing store's committed
 * snapshot shows what would survive such a kill. Cases of one table share a store, so the loops
 * flush, reset, remove or reseed values before the next case. The key strings are the format of
 * existing saves, odd spellings included.
 */
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>

#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "tests/state/StateFixture.h"

namespace state_test {
namespace {

using ProgressStore = StateTest;

// Each setter, the exact keys it writes, and whether it flushes before returning.
struct WriteCase {
    const char* name;
    std::function<void()> call;
    // Being a set, it ignores the order and repetition of writes. It is empty for a call that must
    // write nothing, such as a star number of 0 or 4.
    std::set<std::string> keys;
    // False means that the key must still be pending when the call returns, so a setter that
    // starts to flush fails the test as well.
    bool flushes;
};

TEST_F(ProgressStore, EverySetterWritesItsExactKeys) {
    // Some rows exist for their differences. `DC_setGlobalLevelWithoutLosingPatientCount` flushes
    // while the matching increment leaves the same key pending. Achievement kind 2 writes two
    // keys, a total and one of its challenge counters. Kinds -1 and 7 lie just outside the valid
    // range and write nothing.
    const WriteCase cases[] = {
        {"setToolPickSpeedOfDoctor", [] { setToolPickSpeedOfDoctor(0.3f); }, {"ToolPickSpeedOfDoctor"}, true},
        {"INCCoin", [] { INCCoin(5); }, {"GameCoin"}, true},
        {"DECCoin", [] { DECCoin(5); }, {"GameCoin"}, true},
        {"INCDiamond", [] { INCDiamond(5); }, {"GameDiamond"}, true},
        {"DECDiamond", [] { DECDiamond(5); }, {"GameDiamond"}, true},
        {"INCTools", [] { INCTools(5); }, {"GameTools"}, true},
        {"DECTools", [] { DECTools(5); }, {"GameTools"}, true},
        {"setCurLevel_RemainingTime", [] { setCurLevel_RemainingTime(1, 2); },
         {"Level_Remaining_Min", "Level_Remaining_Sec"}, true},
        {"setCurLevel_GetCoin", [] { setCurLevel_GetCoin(1); }, {"_CurrentLevelGetCoin"}, true},
        {"setCurLevel_GetCoinTarget", [] { setCurLevel_GetCoinTarget(1); }, {"_CurrentLevelGetCoinTarget"}, true},
        {"setCurLevel_GetTips", [] { setCurLevel_GetTips(1); }, {"_CurrentLevelGetTips"}, true},
        {"setCurLevel_GetStar", [] { setCurLevel_GetStar(1); }, {"_CurrentLevelGetStar"}, true},
        {"setCurLevel_GetPerStarCoin 1", [] { setCurLevel_GetPerStarCoin(1, 9); }, {"_CurrentLevelGetStar1Coin"}, true},
        {"setCurLevel_GetPerStarCoin 2", [] { setCurLevel_GetPerStarCoin(2, 9); }, {"_CurrentLevelGetStar2Coin"}, true},
        {"setCurLevel_GetPerStarCoin 3", [] { setCurLevel_GetPerStarCoin(3, 9); }, {"_CurrentLevelGetStar3Coin"}, true},
        {"setCurLevel_GetPerStarCoin 0", [] { setCurLevel_GetPerStarCoin(0, 9); }, {}, true},
        {"setCurLevel_GetPerStarCoin 4", [] { setCurLevel_GetPerStarCoin(4, 9); }, {}, true},
        {"setCurLevel_TargetCustomer", [] { setCurLevel_TargetCustomer(1); }, {"_CurrentLevelTargetCustomer"}, true},
        {"setCurLevel_ServedCustomer", [] { setCurLevel_ServedCustomer(1); }, {"_CurrentLevelServedCustomer"}, true},
        {"setCurLevel_VideoStatus", [] { setCurLevel_VideoStatus(12, true); }, {"_CurrentLevelVideoStatus12"}, true},
        {"setCurLevel_DiamondStatus", [] { setCurLevel_DiamondStatus(12, true); },
         {"CurrentLevel_DiamondStatus_1_12"}, true},
        {"setGoalSuccessMSG", [] { setGoalSuccessMSG("Well done"); }, {"GoalSuccessMSGStr"}, true},
        {"setGoalFailMSG", [] { setGoalFailMSG("Too bad"); }, {"setGoalFailMSGStr"}, true},
        {"setHowManyStarInPerticularLevelOfShop", [] { setHowManyStarInPerticularLevelOfShop(11, 2); },
         {"HowManyStarGetInLevelOfShop_1_11"}, true},
        {"incShopStar", [] { incShopStar(2); }, {"StarInLevelScreenOfShop_1"}, true},
        {"setWhichLevelStarEffect", [] { setWhichLevelStarEffect(11); }, {"setWhichLevelStarEffect_1"}, true},
        {"setLevelReach", [] { setLevelReach(11); }, {"LevelReachOfShop_1"}, true},
        {"incLevelPlayedCount", [] { incLevelPlayedCount(1); }, {"LevelPlayedCount_1"}, true},
        {"SetManagePowerUPInView", [] { SetManagePowerUPInView(4, 2); }, {"PowerUpPopup_4"}, true},
        {"SetPowerUP", [] { SetPowerUP(3, true); }, {"Level_PowerUp_3"}, true},
        {"setPowerUpGoingToUse", [] { setPowerUpGoingToUse(3); }, {"PowerUpGoingToUse"}, true},
        {"setAchievmentTaken", [] { setAchievmentTaken(17, true); }, {"AchievmentTakenStatus_1_17"}, true},
        {"setAchievmentNotificationShown", [] { setAchievmentNotificationShown(17, true); },
         {"AchievmentTakenNotificationShown_1_17"}, true},
        {"incAchievment 0", [] { incAchievment(0, 1, 0); }, {"Archiement_1_Count_1"}, true},
        {"incAchievment 1", [] { incAchievment(1, 1, 0); }, {"Archiement_2_Count_1"}, true},
        {"incAchievment 2", [] { incAchievment(2, 1, 0); }, {"Archiement_3_Count_1", "Archiement_3_1_Count_1"}, true},
        {"incAchievment 3", [] { incAchievment(3, 1, 0); }, {"Archiement_4_Count_1"}, true},
        {"incAchievment 6", [] { incAchievment(6, 1, 0); }, {"Archiement_7_Count_1"}, true},
        {"incAchievment 7", [] { incAchievment(7, 5, 0); }, {}, true},
        {"incAchievment -1", [] { incAchievment(-1, 5, 0); }, {}, true},
        {"DC_setLevel", [] { DC_setLevel("DC_MKChairLevelOf_", 1, 2); }, {"DC_MKChairLevelOf_1"}, true},
        {"DC_setItemIntro", [] { DC_setItemIntro("DC_MKChairLevelOf_", 1, 2); }, {"Intro_DC_MKChairLevelOf__1"}, true},
        {"DC_setStorageState", [] { DC_setStorageState(3, true); }, {"DC_isStorageUnlock_3"}, true},
        {"DC_setToolLevel", [] { DC_setToolLevel(55, 1); }, {"DCToolLevelOf_55"}, true},
        {"DC_setActivityUnlockLevel", [] { DC_setActivityUnlockLevel(55, 4); }, {"DCACTIVITY_55_UnlockAt"}, true},
        {"DC_setActivityCoin", [] { DC_setActivityCoin(55, 8); }, {"DCACTIVITY_55_Coin"}, true},
        {"DC_setActivityPatience", [] { DC_setActivityPatience(55, 30.5f); }, {"DCACTIVITY_55_Patience"}, true},
        {"DC_setActivityTarget", [] { DC_setActivityTarget(55, 4); },
         {"DCActivityTargetName", "DCActivityTargetCount"}, true},
        {"DC_setCurrentLevelDoneActivityCount", [] { DC_setCurrentLevelDoneActivityCount(55, 0); },
         {"DC_CurrentLevelDoneActivityCount_55"}, true},
        {"DC_IncCurrentLevelDoneActivityCount", [] { DC_IncCurrentLevelDoneActivityCount(55); },
         {"DC_CurrentLevelDoneActivityCount_55"}, true},
        {"DC_incGlobalCompleteActivityCount", [] { DC_incGlobalCompleteActivityCount(55); },
         {"DCTotalCompleteActivityCount_55"}, true},
        {"DC_setGlobalLevelWithoutLosingPatientCount", [] { DC_setGlobalLevelWithoutLosingPatientCount(0); },
         {"DCincGlobalLevelWithoutLosingPatientCount"}, true},
        {"DC_incGlobalCompletePatientCount", [] { DC_incGlobalCompletePatientCount(); },
         {"DCTotalCompletePatientCount"}, false},
        {"DC_incGlobalCashComboCount", [] { DC_incGlobalCashComboCount(); }, {"DCincGlobalCashComboCount"}, false},
        {"DC_incGlobal2ActivityComboCount", [] { DC_incGlobal2ActivityComboCount(); },
         {"DCincGlobal2ActivityComboCount"}, false},
        {"DC_incGlobalLevelWithoutLosingPatientCount", [] { DC_incGlobalLevelWithoutLosingPatientCount(); },
         {"DCincGlobalLevelWithoutLosingPatientCount"}, false},
        {"DC_incGlobalLevelPowerUPUse", [] { DC_incGlobalLevelPowerUPUse(); }, {"DC_GlobalPowerupUse"}, false},
        {"DC_incAllItemUnlockCount", [] { DC_incAllItemUnlockCount(); }, {"DCincAllItemUnlockCount"}, false},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Pending keys of the previous case have to go before the record is cleared; the rows that
        // do not flush would otherwise leak into the next comparison.
        store().flush();
        store_->clearRecord();
        c.call();
        // Compares whole sets, so an extra key fails just as a missing or misspelled one does.
        EXPECT_EQ(store_->writtenSet(), c.keys);
        if (c.flushes) {
            EXPECT_TRUE(store_->unflushed().empty());
        } else {
            EXPECT_EQ(store_->unflushed(), c.keys);
        }
    }
}

// Each getter and the exact key it reads.
struct ReadCase {
    const char* key;
    // Returns an int for every kind of value: flags and the float patience are converted, so that
    // a stored 1 reads as 1 throughout.
    std::function<int()> read;
};

TEST_F(ProgressStore, EveryGetterReadsItsExactKey) {
    // Arguments are chosen to show which of them enter the key. `getShopStar(2)` reads the key
    // ending in 2, while `getLevelReach(7)` still reads "LevelReachOfShop_1". The intro key has
    // two underscores in a row because the prefix already ends in one and another joins the unit
    // number.
    const ReadCase cases[] = {
        {"GameCoin", [] { return getCoin(); }},
        {"GameDiamond", [] { return getDiamond(); }},
        {"GameTools", [] { return getTools(); }},
        {"Level_Remaining_Min", [] { return getCurLevel_RemainingTimeMin(); }},
        {"Level_Remaining_Sec", [] { return getCurLevel_RemainingTimeSec(); }},
        {"_CurrentLevelGetCoin", [] { return getCurLevel_GetCoin(); }},
        {"_CurrentLevelGetCoinTarget", [] { return getCurLevel_GetCoinTarget(); }},
        {"_CurrentLevelGetTips", [] { return getCurLevel_GetTips(); }},
        {"_CurrentLevelGetStar", [] { return getCurLevel_GetStar(); }},
        {"_CurrentLevelGetStar1Coin", [] { return getCurLevel_GetPerStar1Coin(); }},
        {"_CurrentLevelGetStar2Coin", [] { return getCurLevel_GetPerStar2Coin(); }},
        {"_CurrentLevelGetStar3Coin", [] { return getCurLevel_GetPerStar3Coin(); }},
        {"_CurrentLevelTargetCustomer", [] { return getCurLevel_TargetCustomer(); }},
        {"_CurrentLevelServedCustomer", [] { return getCurLevel_ServedCustomer(); }},
        {"_CurrentLevelVideoStatus12", [] { return int(getCurLevel_VideoStatus(12)); }},
        {"CurrentLevel_DiamondStatus_1_12", [] { return int(getCurLevel_DiamondStatus(12)); }},
        {"HowManyStarGetInLevelOfShop_1_11", [] { return getHowManyStarInPerticularLevelOfShop(11); }},
        {"StarInLevelScreenOfShop_2", [] { return getShopStar(2); }},
        {"setWhichLevelStarEffect_1", [] { return getWhichLevelStarEffect(); }},
        {"LevelReachOfShop_1", [] { return getLevelReach(7); }},
        {"PowerUpPopup_4", [] { return getManagePowerUPInView(4); }},
        {"Level_PowerUp_3", [] { return int(getPowerUP(3)); }},
        {"PowerUpGoingToUse", [] { return getPowerUpGoingToUse(); }},
        {"AchievmentTakenStatus_1_17", [] { return int(getAchievmentTaken(17)); }},
        {"AchievmentTakenNotificationShown_1_17", [] { return int(getAchievmentNotificationShown(17)); }},
        {"Archiement_1_Count_1", [] { return getIsAchievmentCompleted(0); }},
        {"Archiement_2_Count_1", [] { return getIsAchievmentCompleted(1); }},
        {"Archiement_3_6_Count_1", [] { return getIsAchievmentCompleted(2); }},
        {"Archiement_4_Count_1", [] { return getIsAchievmentCompleted(3); }},
        {"Archiement_7_Count_1", [] { return getIsAchievmentCompleted(6); }},
        {"DC_MKChairLevelOf_1", [] { return DC_getLevel("DC_MKChairLevelOf_", 1); }},
        {"Intro_DC_MKChairLevelOf__1", [] { return DC_getItemIntro("DC_MKChairLevelOf_", 1); }},
        {"DC_isStorageUnlock_3", [] { return int(DC_getIsStorageUnlock(3)); }},
        {"DCToolLevelOf_55", [] { return DC_getToolLevel(55); }},
        {"DCACTIVITY_55_UnlockAt", [] { return DC_getActivityUnlockLevel(55); }},
        {"DCACTIVITY_55_Coin", [] { return DC_getActivityCoin(55); }},
        {"DCACTIVITY_55_Patience", [] { return int(DC_getActivityPatience(55)); }},
        {"DCActivityTargetName", [] { return DC_getActivityTargetName(); }},
        {"DCActivityTargetCount", [] { return DC_getActivityTargetCount(); }},
        {"DC_CurrentLevelDoneActivityCount_55", [] { return DC_getCurrentLevelDoneActivityCount(55); }},
        {"DCTotalCompletePatientCount", [] { return DC_getGlobalCompletePatientCount(); }},
        {"DCTotalCompleteActivityCount_55", [] { return DC_getGlobalCompleteActivityCount(55); }},
        {"DCincGlobalCashComboCount", [] { return DC_getGlobalCashComboCount(); }},
        {"DCincGlobal2ActivityComboCount", [] { return DC_getGlobal2ActivityComboCount(); }},
        {"DCincGlobalLevelWithoutLosingPatientCount", [] { return DC_getGlobalLevelWithoutLosingPatientCount(); }},
        {"DC_GlobalPowerupUse", [] { return DC_getGlobalLevelPowerUPUse(); }},
        {"DCincAllItemUnlockCount", [] { return DC_getAllItemUnlockCount(); }},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.key);
        // No first-time data is loaded here, so an absent key has to read as 0. The step from 0 to
        // 1 then proves that the getter depends on exactly this key.
        EXPECT_EQ(c.read(), 0);
        store().setInt(c.key, 1);
        EXPECT_EQ(c.read(), 1);
        // Removed so that a later getter expected to read 0 cannot pick up this value.
        store().remove(c.key);
    }
    // Floats and strings do not fit the int table. The speed is compared exactly, since the same
    // float has to come back from the store.
    store().setFloat("ToolPickSpeedOfDoctor", 0.3f);
    EXPECT_EQ(getToolPickSpeedOfDoctor(), 0.3f);
    store().setString("GoalSuccessMSGStr", "Bravo");
    store().setString("setGoalFailMSGStr", "Sorry!! You failed");
    EXPECT_EQ(getGoalSuccessMSG(), "Bravo");
    EXPECT_EQ(getGoalFailMSG(), "Sorry!! You failed");
}

// A setter of two keys commits the first before it writes the second, so a start killed in
// between keeps the first.
TEST_F(ProgressStore, TwoKeySettersFlushAfterEachKey) {
    struct Case {
        const char* name;
        std::function<void()> call;
        const char* first;
        // The kill strikes just before this key is written, so it must be the one the setter
        // writes last.
        const char* second;
    };
    const Case cases[] = {
        {"setCurLevel_RemainingTime", [] { setCurLevel_RemainingTime(1, 2); }, "Level_Remaining_Min",
         "Level_Remaining_Sec"},
        {"DC_setActivityTarget", [] { DC_setActivityTarget(55, 4); }, "DCActivityTargetName", "DCActivityTargetCount"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_->killBefore(c.second);
        EXPECT_THROW(c.call(), Killed);
        // Looks at the committed data rather than the store, where a first key written but not yet
        // flushed would also be visible and the test would prove nothing.
        engine::ValueMap committed = backing_.committedSnapshot();
        EXPECT_EQ(committed.count(c.first), 1u);
        EXPECT_EQ(committed.count(c.second), 0u);
    }
}

TEST_F(ProgressStore, DailyResetZeroesEveryViewButNotThePowerUpTotal) {
    resetAllAchievments();
    std::set<std::string> keys = store_->writtenSet();
    // Three views times 15 keys make 45: six plain achievement counters (1, 2 and 4 to 7), eight
    // power-up challenge counters and one played count. A new daily counter changes this sum.
    EXPECT_EQ(keys.size(), 3u * (6 + 8 + 1));
    for (const char* key : {"Archiement_1_Count_1", "Archiement_2_Count_3", "Archiement_7_Count_2",
                            "Archiement_3_1_Count_1", "Archiement_3_8_Count_3", "LevelPlayedCount_2"}) {
        EXPECT_EQ(keys.count(key), 1u) << key;
    }
    // The power-up totals share the "Archiement_3" stem with the challenge counters but must be
    // left out of the reset.
    for (const char* key : {"Archiement_3_Count_1", "Archiement_3_Count_2", "Archiement_3_Count_3"}) {
        EXPECT_EQ(keys.count(key), 0u) << key;
    }
    // The reset must have flushed its last write by the time it returns.
    EXPECT_TRUE(store_->unflushed().empty());
}

TEST_F(ProgressStore, CurrenciesMoveWithoutBoundsButNeverWrap) {
    struct Case {
        const char* name;
        // Written to all three currencies before the change, so that one loop serves them all and
        // no case depends on the one before.
        int start;
        std::function<void()> change;
        std::function<int()> read;
        int expected;
    };
    // Results outside the int range stop at its ends, because signed overflow is undefined
    // behaviour. INT_MIN + 1 minus 5 stays at INT_MIN. Debiting INT_MIN from 0 would give one more
    // than INT_MAX, so the result is INT_MAX; negating the amount first would already overflow.
    // Zero is no floor: 300 - 500 gives -200.
    const Case cases[] = {
        {"coins up", 300, [] { INCCoin(200); }, getCoin, 500},
        {"coins below zero", 300, [] { DECCoin(500); }, getCoin, -200},
        {"diamonds up", 50, [] { INCDiamond(1); }, getDiamond, 51},
        {"diamonds down", 50, [] { DECDiamond(20); }, getDiamond, 30},
        {"store units up", 45, [] { INCTools(5); }, getTools, 50},
        {"store units down", 50, [] { DECTools(10); }, getTools, 40},
        {"coins at the top stay there", INT_MAX, [] { INCCoin(1); }, getCoin, INT_MAX},
        {"a debit at the bottom stays there", INT_MIN + 1, [] { DECCoin(5); }, getCoin, INT_MIN},
        {"the largest possible debit amount is taken as it is", 0, [] { DECDiamond(INT_MIN); }, getDiamond, INT_MAX},
        {"a negative debit amount credits", 10, [] { DECTools(-5); }, getTools, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store().setInt("GameCoin", c.start);
        store().setInt("GameDiamond", c.start);
        store().setInt("GameTools", c.start);
        c.change();
        EXPECT_EQ(c.read(), c.expected);
    }
}

TEST_F(ProgressStore, DailyCountersByKind) {
    struct Case {
        int kind;
        int expected;
    };
    // Kind 2 is read from the eight power-up challenge counters, which its count also feeds.
    const Case cases[] = {{0, 3}, {1, 3}, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}, {7, 0}, {-1, 0}};
    // Adding 1 and then 2 gives 3 for the valid kinds 0 to 6. Kinds 7 and -1 are ignored on
    // writing and read as 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // Clears what earlier cases counted. Without it the second call could not be expected to
        // end at 3.
        resetAllAchievments();
        incAchievment(c.kind, 1, 0);
        incAchievment(c.kind, 2, 0);
        EXPECT_EQ(getIsAchievmentCompleted(c.kind), c.expected);
    }
    resetAllAchievments();
    // Counter 5 is set to 9 while the increment below feeds 2 into another one. Reading 9 shows
    // that the maximum is taken, as a sum would give 11.
    store().setInt("Archiement_3_5_Count_1", 9);
    incAchievment(2, 2, 0);
    EXPECT_EQ(getIsAchievmentCompleted(2), 9) << "the largest of the eight counters";
    // The 3 comes from the kind 2 case of the loop above (1 + 2) and has survived the resets since
    // then; the 2 was added just now.
    EXPECT_EQ(store().getInt("Archiement_3_Count_1"), 3 + 2) << "the power-up total is never reset";
}

struct LevelUpCase {
    const char* name;
    // Counted from 1, whereas the stored stars and the star effect use the level minus 1: level 3
    // is stored under index 2.
    int level;
    int reach;
    int best;
    int stars;
    // after
    int bestAfter;
    // Starts from the 10 stars the test seeds, so 12 means that 2 were added.
    int totalStarsAfter;
    int reachAfter;
    int diamondsAfter;
    // The index of the level whose star effect is due, or -1 when the test's starting value was
    // left alone.
    int starEffectAfter;
};

// `StateTest` already brings in the gtest base class, so the parameter interface is added alone;
// `TestWithParam` would bring in that base a second time.
class LevelUpTest : public StateTest, public ::testing::WithParamInterface<LevelUpCase> {};

TEST_P(LevelUpTest, RecordsAWonLevel) {
    const LevelUpCase& c = GetParam();
    // `LevelUp` receives just the stars and takes the level from this global, so it has to be set
    // before the call.
    WhichLevel = c.level;
    setLevelReach(c.reach);
    setHowManyStarInPerticularLevelOfShop(c.level - 1, c.best);
    store().setInt("StarInLevelScreenOfShop_1", 10);
    store().setInt("GameDiamond", 50);
    // An impossible index as the starting value, since 0 is a real result: it stands for level 1.
    setWhichLevelStarEffect(-1);

    LevelUp(c.stars);

    EXPECT_EQ(getHowManyStarInPerticularLevelOfShop(c.level - 1), c.bestAfter);
    EXPECT_EQ(getShopStar(1), c.totalStarsAfter);
    EXPECT_EQ(getLevelReach(0), c.reachAfter);
    EXPECT_EQ(getDiamond(), c.diamondsAfter);
    EXPECT_EQ(getWhichLevelStarEffect(), c.starEffectAfter);
    // Winning must not move the player on to the next level by itself.
    EXPECT_EQ(WhichLevel, c.level);
}

// A first clear adds its stars, one diamond and the new reach: 10 + 2 = 12, 50 + 1 = 51, reach 3.
// A replay with more stars adds just the difference, 10 + (3 - 1) = 12, and no diamond. With equal
// or fewer stars nothing changes, not even the star effect. Case names become part of the test
// names, so they must be unique and contain no spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelUpTest,
    ::testing::Values(LevelUpCase{"FirstClear", 3, 2, 0, 2, 2, 12, 3, 51, 2},
                      LevelUpCase{"ReplayWithMoreStars", 1, 5, 1, 3, 3, 12, 5, 50, 0},
                      LevelUpCase{"ReplayWithFewerStars", 1, 5, 3, 2, 3, 10, 5, 50, -1},
                      LevelUpCase{"ReplayWithAsManyStars", 2, 5, 2, 2, 2, 10, 5, 50, -1},
                      LevelUpCase{"FirstClearOfTheLastLevel", 60, 59, 0, 1, 1, 11, 60, 51, 59}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace state_test
