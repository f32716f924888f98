/*
 * Plays the salon's unlock schedule through the global level and the stored design values, and
 * compares the result with the hand-written tables of ExpectedDesign.h. The fixture loads the
 * first-time data, after which a level start means setting `WhichLevel` and running
 * `DC_AutoUnlock`. Tests that need progress run the starts in ascending order from level 1,
 * sometimes changing a stored level in between to see what a later start makes of it. The
 * remaining tests set a level or counter directly and check the number derived from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "tests/state/ExpectedDesign.h"
#include "tests/state/StateFixture.h"

namespace state_test {
namespace {

// A fresh install, then the level starts of a player going through the map.
class DesignData : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        LoadFirstTimeData();
    }

    // `DC_AutoUnlock` takes no argument, so the level reaches it through `WhichLevel`, which must
    // be set first.
    void startLevel(int level) {
        WhichLevel = level;
        DC_AutoUnlock();
    }

    void playUpTo(int level) {
        for (int l = 1; l <= level; ++l) startLevel(l);
    }

    // Scans for the row of unit 0, because a station counts as open from its first unit:
    // "DC_NLChairLevelOf_" gives 4, not the 32 of unit 1. An unknown prefix records a failure and
    // yields 0, which callers would read as open from the start.
    static int stationOpensAt(const std::string& prefix) {
        for (const ExpectedUnit& unit : expectedUnits()) {
            if (prefix == unit.prefix && unit.unit == 0) return unit.opensAt;
        }
        ADD_FAILURE() << "no station " << prefix;
        return 0;
    }
};

TEST_F(DesignData, EachLevelStartUnlocksItsScheduleWithPatienceAndCoins) {
    for (int level = 1; level <= 60; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        startLevel(level);
        // Recounted from zero at each level, since the game's count is a running total. Level 1
        // gives 3; level 2 adds a make-up chair, its set and activity 46, giving 6. Storage slot 0
        // opens there too but is not counted.
        int unlocked = 0;
        for (const ExpectedUnit& unit : expectedUnits()) {
            bool open = level >= unit.opensAt;
            EXPECT_EQ(DC_getLevel(unit.prefix, unit.unit), open ? 1 : 0) << unit.prefix << unit.unit;
            // An empty prefix means that no intro flag exists to check, as for "DC_ShoesLevelOf".
            if (*unit.introPrefix) {
                EXPECT_EQ(DC_getItemIntro(unit.introPrefix, unit.unit), open ? 1 : 0) << unit.prefix << unit.unit;
            }
            if (open && unit.counted) ++unlocked;
        }
        for (int slot = 0; slot < 5; ++slot) {
            bool open = level >= expectedStorageLevels()[static_cast<std::size_t>(slot)];
            EXPECT_EQ(DC_getIsStorageUnlock(slot), open) << "slot " << slot;
            EXPECT_EQ(DC_getItemIntro("DC_StorageLevel_", slot), open ? 1 : 0) << "slot " << slot;
        }
        EXPECT_FALSE(DC_getIsStorageUnlock(5));
        for (const ExpectedActivity& activity : expectedActivities()) {
            bool open = level >= activity.unlockLevel;
            bool stationOpen = level >= stationOpensAt(activity.stationPrefix);
            EXPECT_EQ(DC_getToolLevel(activity.id), open ? 1 : 0) << activity.id;
            EXPECT_EQ(DC_getItemIntro("DC_ToolLevel_", activity.id), open ? 1 : 0) << activity.id;
            if (open) {
                ++unlocked;
                EXPECT_TRUE(stationOpen) << "activity " << activity.id << " would need a locked station";
            }
            // Every station is still at upgrade level 1, so an open one adds 3.0 s.
            EXPECT_FLOAT_EQ(DC_getActivityPatience(activity.id), activity.patienceBase + (stationOpen ? 3.0f : 0.0f))
                << activity.id;
            // Coins and unlock level are compared for locked activities too, so both must be right
            // from the first level start on.
            EXPECT_EQ(DC_getActivityCoin(activity.id), activity.coins) << activity.id;
            EXPECT_EQ(DC_getActivityUnlockLevel(activity.id), activity.unlockLevel) << activity.id;
        }
        EXPECT_EQ(DC_getAllItemUnlockCount(), unlocked);
    }
}

TEST_F(DesignData, FirstLevelOpensTwoStationsAndOneTool) {
    startLevel(1);
    EXPECT_EQ(DC_getAllItemUnlockCount(), 3);
    EXPECT_EQ(DC_getToolLevel(61), 1);
    EXPECT_FLOAT_EQ(DC_getActivityPatience(61), 29.0f);
}

TEST_F(DesignData, ReplayingALevelChangesNothing) {
    struct Case {
        int reached;
        int replayed;
    };
    // The cases build on one another: levels 1 to 11, then 12 to 40, then 41 to 60, with one
    // replay after each stretch.
    const Case cases[] = {{11, 11}, {40, 1}, {60, 30}};
    int from = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "replay " << c.replayed << " after " << c.reached);
        for (int l = from; l <= c.reached; ++l) startLevel(l);
        from = c.reached + 1;
        engine::ValueMap before = backing_.committedSnapshot();
        startLevel(c.replayed);
        // The comparison looks at committed data, so a write the replay left pending would go
        // unnoticed without this flush.
        store().flush();
        EXPECT_EQ(backing_.committedSnapshot(), before);
    }
}

TEST_F(DesignData, LaterUnitsOpenAtTheLevelUnitZeroHasThen) {
    playUpTo(10);
    // Three different values, so that a later unit's level shows which unit 0 it was taken from.
    DC_setLevel("DC_WaitingChairLevelOf_", 0, 3);
    DC_setLevel("DC_MKChairLevelOf_", 0, 2);
    DC_setLevel("DC_MakeupSetLevelOf", 0, 4);
    // Stops between the openings of waiting chair 1 (level 11) and 2 (level 20), so the change of
    // unit 0 that follows can affect just the later one.
    for (int l = 11; l <= 15; ++l) startLevel(l);
    EXPECT_EQ(DC_getLevel("DC_WaitingChairLevelOf_", 1), 3);
    DC_setLevel("DC_WaitingChairLevelOf_", 0, 4);
    for (int l = 16; l <= 25; ++l) startLevel(l);
    EXPECT_EQ(DC_getLevel("DC_WaitingChairLevelOf_", 1), 3) << "an open unit is left alone";
    EXPECT_EQ(DC_getLevel("DC_WaitingChairLevelOf_", 2), 4);
    EXPECT_EQ(DC_getLevel("DC_MKChairLevelOf_", 1), 2);
    EXPECT_EQ(DC_getLevel("DC_MakeupSetLevelOf", 1), 4) << "a set follows set 0, not its chair";
    // A better make-up chair gives less extra patience: 23 + 3.0 / 2.
    EXPECT_FLOAT_EQ(DC_getActivityPatience(46), 24.5f);
}

TEST_F(DesignData, AChairAloneDecidesWhetherItsSetOpens) {
    playUpTo(24);
    // The chair is opened by hand one level early. Nothing else in the tables opens at level 25,
    // so the unlock count must stand still as well.
    DC_setLevel("DC_MKChairLevelOf_", 1, 2);
    int count = DC_getAllItemUnlockCount();
    startLevel(25);
    EXPECT_EQ(DC_getLevel("DC_MakeupSetLevelOf", 1), 0);
    EXPECT_EQ(DC_getAllItemUnlockCount(), count);
}

TEST_F(DesignData, StorageSlotsAreUnlockedAtEveryRunOfTheirStep) {
    playUpTo(20);
    // Slot 2 opened at level 20. It is closed again here, and the start of level 21 has to reopen
    // it although 21 is not its own level.
    DC_setStorageState(2, false);
    DC_setItemIntro("DC_StorageLevel_", 2, 2);
    startLevel(21);
    EXPECT_TRUE(DC_getIsStorageUnlock(2));
    EXPECT_EQ(DC_getItemIntro("DC_StorageLevel_", 2), 2) << "a shown slot is not announced again";
}

TEST_F(DesignData, ServiceTimeFallsWithTheStationLevelAndStaysFiniteWhenLocked) {
    struct Case {
        int level;
        float seconds;
    };
    // The time is 3.0 s divided by the level, 3.0 / 4 = 0.75, with level 0 treated as 1 to avoid
    // dividing by zero.
    const Case cases[] = {{0, 3.0f}, {1, 3.0f}, {2, 1.5f}, {3, 1.0f}, {4, 0.75f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        DC_setLevel("DC_CLTHChairLevelOf_", 0, c.level);
        EXPECT_FLOAT_EQ(DC_getChairActivityTime("DC_CLTHChairLevelOf_"), c.seconds);
    }
}

TEST_F(DesignData, PatienceOfALockedStationIsItsBase) {
    startLevel(1);
    for (const ExpectedActivity& activity : expectedActivities()) {
        if (stationOpensAt(activity.stationPrefix) <= 1) continue;
        SCOPED_TRACE(activity.id);
        float patience = DC_getActivityPatience(activity.id);
        EXPECT_TRUE(std::isfinite(patience));
        EXPECT_FLOAT_EQ(patience, activity.patienceBase);
    }
}

TEST_F(DesignData, CustomerEntryIntervalByLevel) {
    struct Case {
        int level;
        float seconds;
    };
    // The levels sit on both sides of each step: 4 and 5, 9 and 10, 39 and 40, 49 and 50.
    const Case cases[] = {{1, 20}, {4, 20}, {5, 19}, {9, 19}, {10, 16}, {39, 16},
                          {40, 15}, {49, 15}, {50, 14}, {60, 14}};
    for (const Case& c : cases) {
        WhichLevel = c.level;
        EXPECT_EQ(DC_getCustomerEntryInterval(), c.seconds) << "level " << c.level;
    }
}

TEST_F(DesignData, AchievementCountsOverTheStoredLevels) {
    playUpTo(40);
    DC_setLevel("DC_WaitingChairLevelOf_", 0, 4);
    DC_setLevel("DC_WaitingChairLevelOf_", 2, 4);
    // Full upgrades expected below are waiting chairs 0 and 2 and this one, 3 in total; the
    // "DC_CLTHChairLevelOf_" unit at level 4 must not make it 4.
    DC_setLevel("DC_NLChairLevelOf_", 1, 4);
    DC_setLevel("DC_MachineLevelOf", 1, 0);
    DC_setLevel("DC_CLTHChairLevelOf_", 0, 4);
    // Level 40 has opened slots 0 to 4, so closing slot 3 leaves 4, and slot 5 must not bring it
    // back to 5.
    DC_setStorageState(3, false);
    DC_setStorageState(5, true);
    EXPECT_EQ(DC_getGlobalUnlockWaitingChairCount(), 3);
    EXPECT_EQ(DC_getGlobalUnlockJWChairCount(), 2);
    EXPECT_EQ(DC_getGlobalUnlockMkchairCount(), 2);
    EXPECT_EQ(DC_getGlobalUnlockNLchairCount(), 2);
    EXPECT_EQ(DC_getGlobalUnlockSewingMachineCount(), 1);
    EXPECT_EQ(DC_getGlobalFullyUpgradeChairCount(), 3) << "showcases are not chairs here";
    EXPECT_EQ(DC_getGlobalLevelStoargeUnlock(), 4) << "slots 0 to 4 only";
}

TEST_F(DesignData, CountersGrowByOne) {
    for (int i = 0; i < 3; ++i) {
        DC_incGlobalCompletePatientCount();
        DC_incGlobalCompleteActivityCount(52);
        DC_incGlobalCashComboCount();
        DC_incGlobal2ActivityComboCount();
        DC_incGlobalLevelWithoutLosingPatientCount();
        DC_incGlobalLevelPowerUPUse();
        DC_IncCurrentLevelDoneActivityCount(52);
    }
    EXPECT_EQ(DC_getGlobalCompletePatientCount(), 3);
    EXPECT_EQ(DC_getGlobalCompleteActivityCount(52), 3);
    EXPECT_EQ(DC_getGlobalCompleteActivityCount(53), 0);
    EXPECT_EQ(DC_getGlobalCashComboCount(), 3);
    EXPECT_EQ(DC_getGlobal2ActivityComboCount(), 3);
    EXPECT_EQ(DC_getGlobalLevelWithoutLosingPatientCount(), 3);
    EXPECT_EQ(DC_getGlobalLevelPowerUPUse(), 3);
    EXPECT_EQ(DC_getCurrentLevelDoneActivityCount(52), 3);
    DC_setGlobalLevelWithoutLosingPatientCount(0);
    EXPECT_EQ(DC_getGlobalLevelWithoutLosingPatientCount(), 0);
}

}  // namespace
}  // namespace state_test
