/*
 * Checks what a start of the game does to its saved state: the first install, the work done when
 * the day changes, the card draw, the daily reward and the language. A typical test puts keys and
 * a date in place, calls LoadFirstTimeData or CommonInit, and compares globals and store rows.
 * restartProcess() stands between two starts, and what counts after it is what had been committed,
 * so prepared values are flushed before it. The Killed suites break off a start before a chosen
 * write and require the next one to complete the job.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "tests/state/ExpectedDesign.h"
#include "tests/state/StateFixture.h"

namespace state_test {
namespace {

using engine::format;

// Every key a first install must leave behind, with its value.
struct InstallValue {
    std::string key;
    engine::Value value;
};

std::vector<InstallValue> expectedInstall() {
    // 0.3f is widened because the expected double comes from a float and is not equal to 0.3. The
    // two 5s are the day of the month on the test's clock.
    std::vector<InstallValue> rows = {
        {"FirstInstall", true},       {"GameCoin", 1000},        {"GameDiamond", 50},
        {"GameTools", 50},            {"WhichLanguageSelected", 0}, {"ToolPickSpeedOfDoctor", double(0.3f)},
        {"TailorMachineSpeed", 9.0},  {"ResetDailyChallenge", 5}, {"ChangeDailyChallenge", 5},
    };
    struct Units {
        const char* prefix;
        int count;
        bool intro;
    };
    // Some prefixes end in an underscore and some do not, and the keys depend on it: the first
    // gives DC_WaitingChairLevelOf_0 and Intro_DC_WaitingChairLevelOf__0, the last
    // DC_MachineLevelOf0 and Intro_DC_MachineLevelOf_0.
    const Units locked[] = {
        {"DC_WaitingChairLevelOf_", 3, true}, {"DC_HatchairLevelOf_", 1, true},
        {"DC_CLTHPairLevelOf_", 1, true},     {"DC_CLTHSelectionLevelOf_", 1, true},
        {"DC_ShoesLevelOf", 1, false},        {"DC_ChangeRoomLevelOf_", 2, true},
        {"DC_JWChairLevelOf_", 2, true},      {"DC_JewellarySetLevelOf", 2, false},
        {"DC_MKChairLevelOf_", 2, true},      {"DC_MakeupSetLevelOf", 2, false},
        {"DC_NLChairLevelOf_", 2, true},      {"DC_NailSetLevelOf", 2, false},
        {"DC_CLTHChairLevelOf_", 2, true},    {"DC_MachineLevelOf", 2, true},
    };
    for (const Units& units : locked) {
        for (int unit = 0; unit < units.count; ++unit) {
            rows.push_back({format("%s%d", units.prefix, unit), 0});
            if (units.intro) rows.push_back({format("Intro_%s_%d", units.prefix, unit), 0});
        }
    }
    for (int slot = 0; slot <= 5; ++slot) {
        rows.push_back({format("DC_isStorageUnlock_%d", slot), false});
        rows.push_back({format("Intro_DC_StorageLevel__%d", slot), 0});
    }
    for (const ExpectedActivity& activity : expectedActivities()) {
        rows.push_back({format("DCToolLevelOf_%d", activity.id), 0});
        rows.push_back({format("Intro_DC_ToolLevel__%d", activity.id), 0});
        rows.push_back({format("DCACTIVITY_%d_UnlockAt", activity.id), activity.unlockLevel});
        rows.push_back({format("DCACTIVITY_%d_Coin", activity.id), activity.coins});
    }
    for (int view = 1; view <= 3; ++view) {
        // Kind 3 is left out because its counters are kept per index, in the eight rows of the
        // next line.
        for (int kind : {1, 2, 4, 5, 6, 7}) rows.push_back({format("Archiement_%d_Count_%d", kind, view), 0});
        for (int index = 1; index <= 8; ++index) rows.push_back({format("Archiement_3_%d_Count_%d", index, view), 0});
        rows.push_back({format("LevelPlayedCount_%d", view), 0});
        for (int card = 0; card < 3; ++card) rows.push_back({format("FirstTimeComplet_%d_%d", view, card), false});
    }
    return rows;
}

// Checks the listed rows only; further keys in the snapshot, such as the drawn cards, are allowed.
void expectInstalled(const engine::ValueMap& snapshot) {
    for (const InstallValue& row : expectedInstall()) {
        auto it = snapshot.find(row.key);
        ASSERT_NE(it, snapshot.end()) << row.key;
        EXPECT_EQ(it->second, row.value) << row.key;
    }
}

std::vector<int> cards(engine::Store& store, int view) {
    std::vector<int> kinds;
    for (int card = 0; card < 3; ++card) kinds.push_back(store.getInt(format("DailyChallenge_%d_%d", view, card)));
    return kinds;
}

void expectValidCards(engine::Store& store) {
    for (int view = 1; view <= 3; ++view) {
        std::vector<int> kinds = cards(store, view);
        // A set of three means no card repeats within the view; different views may share cards.
        EXPECT_EQ(std::set<int>(kinds.begin(), kinds.end()).size(), 3u) << "view " << view;
        for (int kind : kinds) {
            EXPECT_GE(kind, 0);
            EXPECT_LE(kind, 5) << "kind 6 is never drawn";
        }
    }
}

// Nothing in this program writes these before a test runs, so they still hold the values the
// game starts with; a wrong one would, for example, arm power-up 0 for the first level.
TEST(GameGlobals, HoldTheirStartValues) {
    EXPECT_EQ(music, 1);
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(Running_View, 1);
    EXPECT_TRUE(towerPositions.empty());
    EXPECT_FALSE(isIphone5);
    EXPECT_EQ(IPAD_ADJUST, 0);
    EXPECT_EQ(LeaderboardId, "");
    EXPECT_EQ(LevelGoalSelected, 1);
    EXPECT_EQ(WhichPowerupUseInPlayarea, -1);
    EXPECT_EQ(LevelCoinTarget, 0);
    EXPECT_EQ(LevelTotalSeconds, 0);
    EXPECT_EQ(LevelTotalPatientCount, 0);
    EXPECT_EQ(SelectedHintActivity, 0);
    EXPECT_FALSE(isHintAvailable);
    EXPECT_EQ(PatientActivity.size(), 100u);
    for (const std::vector<int>& steps : PatientActivity) EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(LevelGoalType.empty());
    for (bool flag : {isReplayLevel, isFromSuccess, isUpgradeTap, IsPlayTap, isSignIn, isMoreAppShowFromService,
                      isshowFullAdAtLevelScreenFromService}) {
        EXPECT_FALSE(flag);
    }
    EXPECT_EQ(MinuteCoin, 0);
    EXPECT_EQ(SecondCoin, 0);
    EXPECT_EQ(MoreAppPath, "");
    EXPECT_EQ(ScalePixels, 100.0f);
}

using FirstStart = StateTest;

TEST_F(FirstStart, EmptyStoreGetsEveryInstallValueCommitted) {
    LoadFirstTimeData();
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_EQ(LanguageID, 0);
    // What a restart would read: nothing of the install may be left uncommitted.
    expectInstalled(backing_.committedSnapshot());
    expectValidCards(store());
    EXPECT_EQ(std::count(store_->written().begin(), store_->written().end(), "TailorMachineSpeed"), 1);
}

TEST_F(FirstStart, SecondStartOnTheSameDayOnlyLoadsTheLanguage) {
    LoadFirstTimeData();
    // Neither this value nor the language below is what an install writes (1000 and 0), so a
    // repeated install would show.
    store().setInt("GameCoin", 300);
    store().setInt("WhichLanguageSelected", 3);
    store().flush();
    engine::ValueMap before = backing_.committedSnapshot();
    restartProcess();
    store_->clearRecord();
    logLines_.clear();
    setDate(2024, 2, 5, 22);

    LoadFirstTimeData();

    EXPECT_EQ(LanguageID, 3);
    EXPECT_EQ(logLines_, (std::vector<std::string>{"LanguageID : 3", "timeee = 5"}));
    EXPECT_EQ(WhichLevel, 0) << "only a first install sets the level";
    EXPECT_EQ(backing_.committedSnapshot(), before);
    // The stylist's pick speed is rewritten with the same value at every start.
    EXPECT_EQ(store_->writtenSet(), std::set<std::string>{"ToolPickSpeedOfDoctor"});
}

// The parameter is the key whose write the process does not live to make.
class KilledInstall : public StateTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(KilledInstall, NextStartRedoesTheWholeInstall) {
    store_->killBefore(GetParam());
    EXPECT_THROW(LoadFirstTimeData(), Killed);
    restartProcess();
    // FirstInstall marks a finished install. It must not be committed by a broken-off one, or the
    // next start would skip the rows still missing.
    EXPECT_FALSE(store().getBool("FirstInstall"));

    store_->clearRecord();
    LoadFirstTimeData();

    expectInstalled(backing_.committedSnapshot());
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_EQ(store_->writtenSet().count("TailorMachineSpeed"), 1u) << "the design data is written again";
}

// The last point is the marker itself, where the install dies just short of being recorded as
// done.
INSTANTIATE_TEST_SUITE_P(KillPoints, KilledInstall,
                         ::testing::Values("GameCoin", "DC_WaitingChairLevelOf_0", "TailorMachineSpeed",
                                           "DCACTIVITY_70_Coin", "WhichLanguageSelected", "FirstInstall"));

// A returning player whose last start was on the 4th: stale cards and counters wait.
class DailyWork : public StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        setDate(2024, 2, 4);
        // The install must come before the stale values, since it writes zeros over the counters.
        // It also stores day 4 in both day keys.
        LoadFirstTimeData();
        for (int view = 1; view <= 3; ++view) {
            // This loop includes kind 3, whose Archiement_3_Count_ row the daily reset leaves at
            // 4.
            for (int kind = 1; kind <= 7; ++kind) store().setInt(format("Archiement_%d_Count_%d", kind, view), 4);
            for (int index = 1; index <= 8; ++index) store().setInt(format("Archiement_3_%d_Count_%d", index, view), 4);
            store().setInt(format("LevelPlayedCount_%d", view), 4);
            for (int card = 0; card < 3; ++card) {
                store().setBool(format("FirstTimeComplet_%d_%d", view, card), true);
                // 6 is a kind the draw never gives, so a card left over from before fails
                // expectValidCards.
                store().setInt(format("DailyChallenge_%d_%d", view, card), 6);
            }
        }
        store().flush();
        restartProcess();
    }

    void expectReset(bool reset) {
        int expected = reset ? 0 : 4;
        for (int view = 1; view <= 3; ++view) {
            for (int kind : {1, 2, 4, 5, 6, 7}) {
                EXPECT_EQ(store().getInt(format("Archiement_%d_Count_%d", kind, view)), expected) << kind;
            }
            for (int index = 1; index <= 8; ++index) {
                EXPECT_EQ(store().getInt(format("Archiement_3_%d_Count_%d", index, view)), expected) << index;
            }
            EXPECT_EQ(store().getInt(format("LevelPlayedCount_%d", view)), expected);
            EXPECT_EQ(store().getInt(format("Archiement_3_Count_%d", view)), 4) << "never reset";
        }
    }

    void expectDrawn(bool drawn) {
        for (int view = 1; view <= 3; ++view) {
            for (int card = 0; card < 3; ++card) {
                EXPECT_EQ(store().getBool(format("FirstTimeComplet_%d_%d", view, card)), !drawn);
            }
        }
        if (drawn) expectValidCards(store());
    }
};

struct DayCase {
    const char* name;
    int month0;
    int day;
    bool runs;
};

class DailyWorkOnDay : public DailyWork, public ::testing::WithParamInterface<DayCase> {};

// Only the day number is compared: from a stored 4, the 4th of the next month counts as the same
// day, while the 9th does not. The work then stores the new number, 9.
TEST_P(DailyWorkOnDay, RunsOnlyWhenTheDayOfTheMonthChanges) {
    const DayCase& c = GetParam();
    setDate(2024, c.month0, c.day, 23);
    LoadFirstTimeData();
    expectReset(c.runs);
    expectDrawn(c.runs);
    EXPECT_EQ(store().getInt("ResetDailyChallenge"), c.runs ? c.day : 4);
    EXPECT_EQ(store().getInt("ChangeDailyChallenge"), c.runs ? c.day : 4);
}

INSTANTIATE_TEST_SUITE_P(Days, DailyWorkOnDay,
                         ::testing::Values(DayCase{"SameDayLaterHour", 2, 4, false},
                                           DayCase{"NextDay", 2, 5, true},
                                           DayCase{"SameDayNumberAMonthLater", 3, 4, false},
                                           DayCase{"AnotherDayAMonthLater", 3, 9, true}),
                         [](const auto& info) { return std::string(info.param.name); });

class KilledDailyWork : public DailyWork, public ::testing::WithParamInterface<const char*> {};

// Each day key may be committed only with or after its work. Were day 5 saved earlier, the next
// start would see an unchanged day and leave the 4s or the old cards in place.
TEST_P(KilledDailyWork, NextStartFinishesTheResetAndTheDraw) {
    setDate(2024, 2, 5);
    store_->killBefore(GetParam());
    EXPECT_THROW(LoadFirstTimeData(), Killed);
    restartProcess();

    LoadFirstTimeData();

    expectReset(true);
    expectDrawn(true);
}

// Two points belong to the reset and two to the draw, each pair being a row of the work and its
// day key.
INSTANTIATE_TEST_SUITE_P(KillPoints, KilledDailyWork,
                         ::testing::Values("LevelPlayedCount_2", "ResetDailyChallenge", "DailyChallenge_2_1",
                                           "ChangeDailyChallenge"));

TEST_F(FirstStart, DrawGivesThreeDifferentCardsPerView) {
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        SCOPED_TRACE(seed);
        useRandom(std::make_unique<engine::SeededRandom>(seed));
        // No day of the month is 0, so each CommonInit sees a changed day and draws again.
        store().setInt("ChangeDailyChallenge", 0);
        CommonInit();
        expectValidCards(store());
    }
}

// The order is shuffled in passes, each using six index draws. Before each pass a bound is drawn,
// and the pass runs only while the count of passes done is below it.
TEST_F(FirstStart, DrawShufflesWhileThePassCountIsBelowAFreshBound) {
    struct Case {
        const char* name;
        // Random numbers in the order they are taken. 1, 0, 0, 0, 0, 0, 0 is a bound of 1 and six
        // index draws; later bounds come out as 0, so a single pass is done and each view is dealt
        // 1, 2, 3.
        std::vector<std::uint32_t> draws;
        std::vector<int> view1, view2, view3;
    };
    // With every index draw 0, one pass turns 0,1,2,3,4,5 into 1,2,3,4,5,0.
    const Case cases[] = {
        {"no pass keeps the start order", {0}, {0, 1, 2}, {0, 1, 2}, {0, 1, 2}},
        {"the order carries over to the next views", {1, 0, 0, 0, 0, 0, 0}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
        {"a bound of 20 means no pass", {20, 21, 0, 0, 0, 0, 0, 0}, {0, 1, 2}, {1, 2, 3}, {1, 2, 3}},
        {"a fresh bound after a pass can end the passes", {3, 0, 0, 0, 0, 0, 0}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}},
    };
    // In the third row 20 gives view 1 a bound of 0 and 21 gives view 2 a bound of 1. In the last
    // row the first bound is 3, but after one pass the fresh bound of 0 stops the shuffling, so
    // the cards are 1, 2, 3.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useRandom(std::make_unique<engine::ScriptedRandom>(c.draws));
        store().setInt("ChangeDailyChallenge", 0);
        CommonInit();
        EXPECT_EQ(cards(store(), 1), c.view1);
        EXPECT_EQ(cards(store(), 2), c.view2);
        EXPECT_EQ(cards(store(), 3), c.view3);
    }
}

struct RewardCase {
    int dailyReward;
    // Whether DailyReward_5 is already set; the 5 is the day of the month on the test's clock.
    bool offeredBefore;
    bool offered;
};

class DailyReward : public StateTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(DailyReward, IsOfferedOncePerDayNumberFromTwoOn) {
    const RewardCase& c = GetParam();
    store().setInt("DailyReward", c.dailyReward);
    store().setBool("DailyReward_5", c.offeredBefore);
    store().flush();

    LoadFirstTimeData();

    EXPECT_EQ(isRewardAvailable, c.offered);
    // The flag is read after a restart, so it passes only if the start committed it.
    restartProcess();
    // An offer sets the flag, and a flag set earlier stays set even when nothing is offered.
    EXPECT_EQ(store().getBool("DailyReward_5"), c.offered || c.offeredBefore);
}

// 1 and 2 pin the lower limit, and the last row shows that the flag alone holds back an offer 2
// would get.
INSTANTIATE_TEST_SUITE_P(Cases, DailyReward,
                         ::testing::Values(RewardCase{0, false, false}, RewardCase{1, false, false},
                                           RewardCase{2, false, true}, RewardCase{7, false, true},
                                           RewardCase{2, true, false}));

TEST_F(FirstStart, LanguageOutsideTheEightIsReadAsTheFirst) {
    struct Case {
        int stored;
        int loaded;
    };
    // 7 and 8 are the two sides of the upper limit and -1 lies just below the lower one; a value
    // out of range loads as 0.
    const Case cases[] = {{0, 0}, {3, 3}, {7, 7}, {8, 0}, {-1, 0}, {1000, 0}};
    LoadFirstTimeData();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        store().setInt("WhichLanguageSelected", c.stored);
        CommonInit();
        EXPECT_EQ(LanguageID, c.loaded);
        EXPECT_EQ(store().getInt("WhichLanguageSelected"), c.stored) << "the stored choice is left alone";
    }
}

}  // namespace
}  // namespace state_test
