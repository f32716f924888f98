/*
 * Checks how LevelGeneration turns a level number, the stored design data and a stream of random
 * draws into customers' step lists, quotas, a coin target, a time limit and a goal. Inputs and
 * results pass largely through globals: a test prepares the hint flags and the random source,
 * generate() sets WhichLevel and runs the generator, and the results are then read partly from
 * globals and partly from the returned object. The globals hold one level at a time, so they must
 * be read before the next generate(). Some tests pin exact draws, others recompute the targets
 * from the generated lists, and several call a single step such as PrepareGoal or filterActivity
 * on hand-set state.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Classes/level/LevelGeneration.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/store/SqliteStore.h"

namespace {

using Steps = std::vector<int>;

// Hands out the given values first, then a seeded stream, so a test can pin the first draws
// of a level without scripting all of them.
class PrefixRandom final : public engine::RandomSource {
public:
    explicit PrefixRandom(std::vector<std::uint32_t> prefix) : prefix_(std::move(prefix)) {}
    // The index moves only while the prefix lasts, so each pinned value is handed out once and
    // later calls fall through to the seeded stream without ever reading past the vector.
    std::uint32_t nextU32() override { return next_ < prefix_.size() ? prefix_[next_++] : rest_.nextU32(); }

private:
    std::vector<std::uint32_t> prefix_;
    std::size_t next_ = 0;
    // The seed is fixed, so the draws after the prefix are the same in every run and a failure can
    // be repeated.
    engine::SeededRandom rest_{77u};
};

// A first install's design data in a fresh in-memory store, and every log line captured.
class LevelGenerationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The store has to be in place before DC_Init below, so that the design data starts from
        // an empty database and not from flags or unlock levels left by an earlier test.
        engine::Director::get().setStore(std::make_unique<engine::SqliteStore>(engine::SqliteStore::kInMemory));
        // These globals outlive the fixture and some tests change them: the hint test sets
        // Running_View, the translation test sets LanguageID and towerPositions. Without the reset
        // the outcome would depend on the order of the tests.
        Running_View = 1;
        LanguageID = 0;
        towerPositions.clear();
        SelectedHintActivity = 0;
        DC_Init();
        // Installed after DC_Init so that `lines` starts with what the test itself causes; the
        // first-level test compares the whole vector and would fail on any line logged during
        // setup.
        previousSink_ = engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    void TearDown() override {
        // The installed sink captures `this`, so it must be taken out before the fixture is
        // destroyed, or the next log line would write into a dead vector.
        engine::setLogSink(previousSink_);
        // Replaces whatever source the test installed, so a scripted or pinned one does not carry
        // over into the next test.
        engine::Director::get().setRandom(std::make_unique<engine::SeededRandom>());
    }

    template <class Random>
    Random& useRandom(std::unique_ptr<Random> random) {
        // The reference is taken before the pointer is moved away. Moving a unique_ptr leaves the
        // object where it is, so the reference stays good for as long as the director keeps this
        // source, that is until the next useRandom or TearDown.
        Random& ref = *random;
        engine::Director::get().setRandom(std::move(random));
        return ref;
    }

    // Installs a new source each time, so calling it again with the same value starts the stream
    // from its beginning; the replay test relies on this.
    void seed(std::uint32_t value) { useRandom(std::make_unique<engine::SeededRandom>(value)); }

    // Marks every first-use hint as shown, so no customer demonstrates one.
    void hintsDone() {
        for (int id = FirstActivityId; id <= LastActivityId; ++id) {
            engine::Director::get().store().setBool(engine::format("IsHintDoneForActivity_1_%d", id), true);
        }
    }

    LevelGeneration generate(int level) {
        // The generator takes the level from this global and not from an argument, so it must be
        // set before generateLevel runs.
        WhichLevel = level;
        LevelGeneration generation;
        generation.generateLevel();
        return generation;
    }

    std::vector<Steps> stepLists() const {
        // Copies only the entries that belong to the current level. The copy also stays valid when
        // a later generate() overwrites PatientActivity, which lets the replay test compare two
        // runs.
        return {PatientActivity.begin(), PatientActivity.begin() + LevelTotalPatientCount};
    }

    // Matches a whole line, not a part of one, so "62 : 4" is not satisfied by "Max : 62 : 4".
    bool logged(const std::string& text) const { return std::find(lines.begin(), lines.end(), text) != lines.end(); }

    std::vector<std::string> lines;

private:
    // The sink that was active before SetUp, kept so that TearDown can put it back.
    engine::LogSink previousSink_;
};

// What the coin target and time limit must come to for the services asked: each service adds
// c + c/5 + 3c/20 coins, less 5 % at the end, and its patience less 6 seconds; the quotas
// each take one entry interval, and from level 6 one minute more goes.
struct Expected {
    int coins;
    int seconds;
};

// Works the targets out a second time from the finished step lists, so a test can check them for
// any draws. Level 1 as an example: three customers with service 61 at 8 coins give 3 x (8 + 1 +
// 1) = 30, less 1, so 29 coins; a patience of 29 s gives 3 x 23 = 69 seconds.
Expected expectedTargets(const LevelGeneration& g, int level, const std::vector<Steps>& lists) {
    int coins = 0;
    int seconds = 0;
    for (const Steps& steps : lists) {
        for (int step : steps) {
            // Ids below FirstActivityId are station entries, which add neither coins nor time.
            if (step < FirstActivityId) continue;
            const int c = DC_getActivityCoin(step);
            // Each division truncates on its own, so the order of operations matters: for c = 7
            // the sum is 7 + 7/5 + 21/20 = 7 + 1 + 1 = 9, while 35 % taken in one step on a total
            // would give other results.
            coins += c + c / 5 + 3 * c / 20;
            seconds += static_cast<int>(DC_getActivityPatience(step) - 6.0f);
        }
    }
    // The reduction is taken once on the total and truncates as well: 85 * 5 / 100 is 4, leaving
    // 81. Taking it per service would lose the fractions many times over.
    coins -= coins * 5 / 100;
    // Counts the planned quotas, not the customers who really got two, three or four services, so
    // the time limit does not shift when the draws leave a quota unfilled.
    seconds -= static_cast<int>(DC_getCustomerEntryInterval()) *
               (g.MaxTwoActCount + g.MaxThreeActCount + g.MaxFourActCount);
    if (level >= 6) seconds -= 60;
    return {coins, seconds};
}

// Level 1 with the hint of the changing room due: the whole generation, log lines included.
TEST_F(LevelGenerationTest, FirstLevelIsThreeChangingRoomCustomersWithTheHint) {
    // The values themselves do not matter here: level 1 has one service and allows one per
    // customer, so any draw leads to 61. What the script pins is how many draws are taken.
    auto& random = useRandom(std::make_unique<engine::ScriptedRandom>(std::vector<std::uint32_t>{5, 9, 2, 4}));
    const LevelGeneration g = generate(1);

    EXPECT_EQ(LevelTotalPatientCount, 3);
    EXPECT_EQ(stepLists(), (std::vector<Steps>{{3, 61}, {3, 61}, {3, 61}}));
    EXPECT_TRUE(isHintAvailable);
    EXPECT_EQ(SelectedHintActivity, 61);
    EXPECT_EQ(DC_getActivityTargetName(), 61);
    EXPECT_EQ(DC_getActivityTargetCount(), 3);
    EXPECT_EQ(LevelCoinTarget, 29);
    EXPECT_EQ(LevelTotalSeconds, 69);
    EXPECT_EQ(g.TimeText, "01:09");
    EXPECT_EQ(g.PatientCountText, "3");
    EXPECT_EQ(g.CoinTargetText, "29");
    EXPECT_EQ(LevelGoalSelected, 101);
    // Half the coin target, truncated: 29 / 2 = 14.
    EXPECT_EQ(g.GoalText, "Earn 14 Coins");
    // Customers 1 and 2 draw a count and a service each; the hint customer draws nothing.
    EXPECT_EQ(random.drawn(), 4u);

    const std::vector<std::string> expectedLog = {
        "1 = LevelTotalActivity: 3", "1 = LevelTotalPatient: 3", "1 = MaxOneActCount: 0 = 0",
        "1 = MaxTwoActCount: 0 = 0", "1 = MaxThreeActCount: 0 = 0", "1 = MaxFourActCount: 0 = 0\n",
        "UnlockActivityList.at(0) : 61",
        "PatientActivityTemp[0] - 0 : 61", "\n", "PatientActivityTemp[1] - 0 : 61", "\n",
        "PatientActivityTemp[2] - 0 : 61", "\n",
        "61 : 3", "Max : 61 : 3",
        "PatientActivity[0].at(0) : 3", "PatientActivity[0].at(1) : 61",
        "PatientActivity[1].at(0) : 3", "PatientActivity[1].at(1) : 61",
        "PatientActivity[2].at(0) : 3", "PatientActivity[2].at(1) : 61",
        "LevelTotalSeconds add : 23", "LevelTotalSeconds add : 46", "LevelTotalSeconds add : 69",
        // Texts the empty translation table cannot translate are logged as they are.
        "Earn", "Coins", "Congrats!! You hit the coin target.", "Sorry!! You Failed To Hit The Coin Target.",
    };
    // Compares the full list in order, so an added, missing or moved log line fails the test, as
    // does a change in the order of the generation steps that write them.
    EXPECT_EQ(lines, expectedLog);
}

// Level 2 with the make-up hint due: customers alternate between the two services.
TEST_F(LevelGenerationTest, SecondLevelAlternatesAfterTheHintCustomer) {
    // Any seed gives the same level. The hint customer opens with 46, a customer may not open with
    // the previous one's first service, and only two services are unlocked, so each customer after
    // that has a single choice.
    seed(11);
    const LevelGeneration g = generate(2);
    EXPECT_EQ(g.UnlockActivityList, (Steps{46, 61}));
    EXPECT_EQ(stepLists(), (std::vector<Steps>{{5, 46}, {3, 61}, {5, 46}, {3, 61}, {5, 46},
                                                {3, 61}, {5, 46}, {3, 61}, {5, 46}}));
    EXPECT_EQ(DC_getActivityTargetName(), 46);
    EXPECT_EQ(DC_getActivityTargetCount(), 5);
    // 5 x (7 + 1 + 1) + 4 x (8 + 1 + 1) = 85, less 4; patience 26 and 29 s, 6 s less each.
    EXPECT_EQ(LevelCoinTarget, 81);
    // 100 + 92 = 192 seconds, which is the 03:12 checked below.
    EXPECT_EQ(LevelTotalSeconds, 5 * 20 + 4 * 23);
    EXPECT_EQ(g.TimeText, "03:12");
    EXPECT_EQ(LevelGoalSelected, 102);
    EXPECT_EQ(g.GoalText, "Don't Loose Customer");
    EXPECT_EQ(g.GoalPicture, "WL_Popup_userIcon.png");
}

// Level 3, every draw scripted: rejections of the previous first service, a tie in the counts
// going to the service drawn first, and targets worked out by hand.
TEST_F(LevelGenerationTest, ThirdLevelWithScriptedDrawsMatchesTheHandWorkedLevel) {
    // Each row is one customer: the count draw, then the service draws taken modulo 3 as an index
    // into {46, 61, 62}. In customer 3's row, 5 is the count and 3 mod 3 = 0 picks 46. With one
    // kind of customer at this level, the count draw has no effect on the result but still uses up
    // a value.
    const std::vector<std::uint32_t> script = {
        7, 2, 0,  // customer 1: 62 is customer 0's first service, redrawn to 46
        0, 1,     // 61
        5, 3,     // 46
        1, 5,     // 62
        2, 4,     // 61
        3, 1, 6,  // 61 repeats customer 5's first, redrawn to 46
        0, 2,     // 62
        0, 0,     // 46
        0, 1,     // 61
        0, 2,     // 62
    };
    auto& random = useRandom(std::make_unique<engine::ScriptedRandom>(script));
    const LevelGeneration g = generate(3);

    EXPECT_EQ(g.UnlockActivityList, (Steps{46, 61, 62}));
    EXPECT_EQ(stepLists(), (std::vector<Steps>{{8, 62}, {5, 46}, {3, 61}, {5, 46}, {8, 62}, {3, 61},
                                                {5, 46}, {8, 62}, {5, 46}, {3, 61}, {8, 62}}));
    // Ten customers at two draws each plus two redraws make 22. Reading the exact number shows
    // that a rejected service costs one further draw and does not draw the count again.
    EXPECT_EQ(random.drawn(), script.size());
    EXPECT_EQ(SelectedHintActivity, 62);
    // 62 and 46 are asked four times each; 62 was drawn first.
    EXPECT_EQ(DC_getActivityTargetName(), 62);
    EXPECT_EQ(DC_getActivityTargetCount(), 4);
    EXPECT_TRUE(logged("62 : 4"));
    EXPECT_TRUE(logged("46 : 4"));
    EXPECT_TRUE(logged("61 : 3"));
    // 4 x 11 + 4 x 9 + 3 x 10 = 110, less 5; 4 x 24 + 4 x 20 + 3 x 23 s.
    EXPECT_EQ(LevelCoinTarget, 105);
    // 96 + 80 + 69 = 245 seconds, shown as 04:05.
    EXPECT_EQ(LevelTotalSeconds, 245);
    EXPECT_EQ(g.TimeText, "04:05");
    EXPECT_EQ(LevelGoalSelected, 103);
    EXPECT_EQ(g.GoalText, "Don't Remove Tools From Storage");
    EXPECT_EQ(getGoalSuccessMSG(), "Congrats! You Didn't Remove Tool From Storage.");
    EXPECT_EQ(getGoalFailMSG(), "Sorry!! You Removed The Tool From Storage.");
}

// One row of expectations. Customers follow from the plan and the quotas, because a customer with
// n services stands in for n single ones: level 30 plans 65 services with quotas of 6 twos and 6
// threes, so 65 - 6 - 2 x 6 = 47 customers.
struct LevelCase {
    int level;
    int activities;  // planned services (0: drawn from 90 to 100)
    int customers;   // 0: follows the drawn plan
    int twoQuota;
    int threeQuota;
    int fourQuota;
    int goal;
    // Null where the goal is 105: its picture belongs to the most requested service, which depends
    // on the draws.
    const char* goalPicture;
};

// The rows sit on both sides of the steps in the rules: 14 and 15 for the first two-service quota,
// 29 and 30 for three, 44 and 45 for four, and 47 and 50 around the point where the plan starts to
// be drawn.
const LevelCase kLevels[] = {
    {1, 3, 3, 0, 0, 0, 101, "WL_Popup_Coin.png"},
    {2, 9, 9, 0, 0, 0, 102, "WL_Popup_userIcon.png"},
    {4, 13, 13, 0, 0, 0, 105, nullptr},
    {5, 15, 15, 0, 0, 0, 104, "WL_Popup_Clock.png"},
    {10, 25, 25, 0, 0, 0, 104, "WL_Popup_Clock.png"},
    {13, 31, 31, 0, 0, 0, 103, "WL_Popup_userIcon.png"},
    {14, 33, 33, 0, 0, 0, 101, "WL_Popup_Coin.png"},
    {15, 35, 30, 5, 0, 0, 104, "WL_Popup_Clock.png"},
    {18, 41, 35, 6, 0, 0, 103, "WL_Popup_userIcon.png"},
    {29, 63, 54, 9, 0, 0, 105, nullptr},
    {30, 65, 47, 6, 6, 0, 104, "WL_Popup_Clock.png"},
    {44, 93, 66, 9, 9, 0, 101, "WL_Popup_Coin.png"},
    {45, 95, 41, 9, 9, 9, 104, "WL_Popup_Clock.png"},
    {47, 99, 45, 9, 9, 9, 102, "WL_Popup_userIcon.png"},
    {50, 0, 0, 0, 0, 0, 104, "WL_Popup_Clock.png"},
    {60, 0, 0, 0, 0, 0, 104, "WL_Popup_Clock.png"},
};

TEST_F(LevelGenerationTest, LevelTable) {
    // With a hint due the first customer would be fixed to that service and isHintAvailable would
    // be true, so the flags are set before the first level is generated.
    hintsDone();
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(c.level);
        seed(1000u + static_cast<std::uint32_t>(c.level));
        const LevelGeneration g = generate(c.level);
        if (c.activities != 0) {
            EXPECT_EQ(g.LevelTotalActivity, c.activities);
            EXPECT_EQ(LevelTotalPatientCount, c.customers);
            EXPECT_EQ(g.MaxTwoActCount, c.twoQuota);
            EXPECT_EQ(g.MaxThreeActCount, c.threeQuota);
            EXPECT_EQ(g.MaxFourActCount, c.fourQuota);
        } else {
            const int a = g.LevelTotalActivity;
            ASSERT_GE(a, 90);
            ASSERT_LE(a, 100);
            const int d = a / 10;
            // A tenth of the plan goes to each of the two, three and four quotas, which saves 1 +
            // 2 + 3 = 6 customers per unit. For a = 95, d is 9 and 95 - 54 = 41 customers remain.
            EXPECT_EQ(LevelTotalPatientCount, a - 6 * d);
            EXPECT_EQ(g.MaxFourActCount, d);
        }
        EXPECT_FALSE(isHintAvailable);
        // The totals depend on which services were drawn, so they are recomputed from the
        // generated lists and not kept in the table.
        const Expected expected = expectedTargets(g, c.level, stepLists());
        EXPECT_EQ(LevelCoinTarget, expected.coins);
        EXPECT_EQ(LevelTotalSeconds, expected.seconds);
        EXPECT_EQ(g.CoinTargetText, std::to_string(LevelCoinTarget));
        EXPECT_EQ(g.PatientCountText, std::to_string(LevelTotalPatientCount));
        EXPECT_EQ(LevelGoalSelected, c.goal);
        if (c.goalPicture != nullptr) {
            EXPECT_EQ(g.GoalPicture, c.goalPicture);
        }
        const std::string time = engine::format("%02d:%02d", LevelTotalSeconds / 60, LevelTotalSeconds % 60);
        EXPECT_EQ(g.TimeText, time);
        switch (c.goal) {
            case 101:
                EXPECT_EQ(g.GoalText, engine::format("Earn %d Coins", LevelCoinTarget / 2));
                break;
            case 104:
                EXPECT_EQ(g.GoalText, "Finish Within The Time Limit " + time);
                EXPECT_EQ(getGoalSuccessMSG(), "Congrats! You Completed The Level Within Time Limit.");
                EXPECT_EQ(getGoalFailMSG(), "Sorry!! You Failed To Complete The Level Within Time Limit.");
                break;
            case 105:
                // rfind with position 0 can match only at the start, which makes this a prefix
                // test. The service name in the middle is left open because it depends on the
                // draws.
                EXPECT_EQ(g.GoalText.rfind("Perform ", 0), 0u) << g.GoalText;
                EXPECT_NE(g.GoalText.find(engine::format(" %d times", DC_getActivityTargetCount())),
                          std::string::npos)
                    << g.GoalText;
                EXPECT_EQ(getGoalSuccessMSG(), "Congrats! You Hit The Activity Target.");
                break;
        }
    }
}

// From level 48 the plan of 2 * level + 5 services would pass 100, so the level's first draw
// sets it to 90 + (draw mod 11); up to level 47 nothing is drawn for it.
TEST_F(LevelGenerationTest, LargeLevelsDrawTheirPlannedServicesFirst) {
    struct Case {
        int level;
        std::uint32_t firstDraw;
        int activities;
        int quota;  // of each of two, three and four services
        int customers;
    };
    // The remainder is what counts: at level 48 a draw of 10 gives 90 + 10 = 100, while 11 wraps
    // to 0 and gives 90 again. The row for level 47 receives a draw of 10 too and still plans 2 *
    // 47 + 5 = 99.
    const Case cases[] = {
        {47, 10u, 99, 9, 45},          {48, 0u, 90, 9, 36},  {48, 10u, 100, 10, 40},
        {48, 11u, 90, 9, 36},          {60, 5u, 95, 9, 41},
        {60, 0xFFFFFFFFu, 93, 9, 39},  // 2^32 - 1 leaves 3 over a multiple of 11
    };
    hintsDone();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " draw " << c.firstDraw);
        // Only the plan's draw is pinned; the customers' own draws come from the seeded stream and
        // do not affect the numbers checked here.
        useRandom(std::make_unique<PrefixRandom>(std::vector<std::uint32_t>{c.firstDraw}));
        const LevelGeneration g = generate(c.level);
        EXPECT_EQ(g.LevelTotalActivity, c.activities);
        EXPECT_EQ(g.MaxTwoActCount, c.quota);
        EXPECT_EQ(g.MaxThreeActCount, c.quota);
        EXPECT_EQ(g.MaxFourActCount, c.quota);
        // One unit of each quota uses 2 + 3 + 4 = 9 services, and the rest go to customers with
        // one. For 99 services and a quota of 9 that is 99 - 81 = 18, and 18 + 3 x 9 gives the 45
        // customers of the first row.
        EXPECT_EQ(g.MaxOneActCount, c.activities - 9 * c.quota);
        EXPECT_EQ(LevelTotalPatientCount, c.customers);
    }
}

// The first customer's count is (draw mod K) + 1 with K = 2, 3 and 4 from levels 15, 30 and
// 45; its services are then drawn from the available ones in ascending order of id.
TEST_F(LevelGenerationTest, FirstCustomerCountIsDrawnModuloTheKindsOfTheLevel) {
    struct Case {
        int level;
        std::uint32_t countDraw;
        Steps steps;
    };
    const Case cases[] = {
        // Available at 15: 43, 46, 52, 55, ...; at 30: 43, 44, 46, 48, ...; at 45: 42, 43, 44, 46, ...
        {15, 6u, {4, 43}},            // 6 mod 2 = 0: one service
        {15, 5u, {4, 43, 5, 46}},     // 5 mod 2 = 1: two
        {30, 7u, {4, 43, 44}},        // 7 mod 3 = 1: two
        {30, 5u, {4, 43, 44, 5, 46}},  // 5 mod 3 = 2: three
        {45, 5u, {4, 42, 43}},        // 5 mod 4 = 1: two
        {45, 6u, {4, 42, 43, 44}},    // 6 mod 4 = 2: three
        {45, 7u, {4, 42, 43, 44, 5, 46}},  // 7 mod 4 = 3: four
    };
    hintsDone();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " draw " << c.countDraw);
        // After the count draw, 0, 1, 2 and 3 index the full list of available services, not what
        // is left of it: at level 45 they give 42, 43, 44 and 46. They are distinct, so no redraw
        // disturbs the sequence. Values the first customer does not need pass on to the next one.
        useRandom(std::make_unique<PrefixRandom>(std::vector<std::uint32_t>{c.countDraw, 0, 1, 2, 3}));
        generate(c.level);
        // Only the first customer is compared, since the following ones run into the seeded
        // stream. The expected lists contain station entries as well: 43 and 46 need stations 4
        // and 5, so they become {4, 43, 5, 46}.
        EXPECT_EQ(PatientActivity[0], c.steps);
    }
}

TEST_F(LevelGenerationTest, HintIsTheLowestServiceNewAtTheLevelWhoseHintIsDue) {
    struct Case {
        int level;
        std::vector<int> shown;  // hints already shown
        int view;
        int hint;
    };
    // Level 12 brings several new services, so showing 56 moves the hint to 57, and having 58
    // shown as well does not change that. An answer of -1 means no hint, which is also what view 2
    // gets while every hint is still unshown.
    const Case cases[] = {
        {1, {}, 1, 61},   {1, {61}, 1, -1},  {12, {}, 1, 56},         {12, {56}, 1, 57},
        {12, {56, 58}, 1, 57}, {12, {56, 57, 58, 59}, 1, -1}, {12, {}, 2, -1},
        {11, {}, 1, -1},  // nothing is new at level 11
        {45, {}, 1, 42},
    };
    engine::Store& store = engine::Director::get().store();
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "level " << c.level << " view " << c.view);
        for (int id = FirstActivityId; id <= LastActivityId; ++id) {
            const bool shown = std::count(c.shown.begin(), c.shown.end(), id) > 0;
            // Writes false as well as true, because all cases share one store and a flag set by an
            // earlier case would otherwise hide a hint.
            store.setBool(engine::format("IsHintDoneForActivity_1_%d", id), shown);
        }
        WhichLevel = c.level;
        Running_View = c.view;
        LevelGeneration g;
        EXPECT_EQ(g.getHintActivity(), c.hint);
    }
}

TEST_F(LevelGenerationTest, EveryServiceHasItsStation) {
    struct Case {
        int first;
        int last;
        int station;
    };
    // Station 3 serves two separate ranges, 61 and 65 to 70, so a station cannot be derived from a
    // single range of ids. Ids 40, 71 and 0 lie outside the services and yield 0, meaning no
    // station.
    const Case cases[] = {
        {41, 45, 4}, {46, 49, 5}, {50, 55, 6}, {56, 60, 7}, {61, 61, 3}, {62, 62, 8},
        {63, 63, 10}, {64, 64, 9}, {65, 70, 3}, {40, 40, 0}, {71, 71, 0}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        for (int id = c.first; id <= c.last; ++id) EXPECT_EQ(stationKindOfActivity(id), c.station) << id;
    }
}

TEST_F(LevelGenerationTest, GoalTableByLevel) {
    // Levels 1 to 15 in order. The pattern does not simply repeat every five levels: 4 and 9 have
    // goal 105, but 14 has 101.
    const std::vector<int> goals = {101, 102, 103, 105, 104, 101, 102, 103, 105, 104, 101, 102, 103, 101, 104};
    WhichLevel = 1;
    LevelGeneration g;
    // LevelGoalType is a global, so preparing the goal again must leave 60 entries and not append
    // another 60 each time.
    for (int round = 0; round < 3; ++round) g.PrepareGoal();
    ASSERT_EQ(LevelGoalType.size(), 60u);
    for (std::size_t i = 0; i < goals.size(); ++i) EXPECT_EQ(LevelGoalType[i], goals[i]) << "level " << i + 1;
    for (int level : {4, 9, 19, 29, 39, 49, 59}) EXPECT_EQ(LevelGoalType[static_cast<std::size_t>(level - 1)], 105);
    for (int level : {14, 24, 34, 44, 54}) EXPECT_EQ(LevelGoalType[static_cast<std::size_t>(level - 1)], 101);
    EXPECT_EQ(LevelGoalType[59], 104);
}

TEST_F(LevelGenerationTest, GoalTextsAndTimes) {
    struct Case {
        int level;
        int coinTarget;
        int seconds;
        int targetId;
        const char* text;
        const char* picture;
        const char* time;
    };
    // PrepareGoal runs alone here on hand-set globals. The coin goal asks for half the target, 417
    // / 2 = 208, and a target of 1 halves to zero. The times 599, 600 and 605 check the padding on
    // both sides of ten minutes. Target id 0 is no service and falls back to the changing room.
    const Case cases[] = {
        {1, 417, 69, 0, "Earn 208 Coins", "WL_Popup_Coin.png", "01:09"},
        // "%.0d" prints nothing for zero.
        {1, 1, 59, 0, "Earn  Coins", "WL_Popup_Coin.png", "00:59"},
        {5, 0, 605, 0, "Finish Within The Time Limit 10:05", "WL_Popup_Clock.png", "10:05"},
        {5, 0, 600, 0, "Finish Within The Time Limit 10:00", "WL_Popup_Clock.png", "10:00"},
        {5, 0, 599, 0, "Finish Within The Time Limit 09:59", "WL_Popup_Clock.png", "09:59"},
        {4, 0, 70, 41, "Perform Ring 7 times", "PA_Accessories11.png", "01:10"},
        {4, 0, 70, 43, "Perform Necklash 7 times", "PA_Accessories8.png", "01:10"},
        {4, 0, 70, 55, "Perform Nail Color 7 times", "WC_NailColor.png", "01:10"},
        {4, 0, 70, 58, "Perform Shoes 7 times", "PA_Accessories21.png", "01:10"},
        {4, 0, 70, 64, "Perform Cloth Selection 7 times", "PA_Think_ClothSelectionImg.png", "01:10"},
        {4, 0, 70, 67, "Perform Rile Select 7 times", "PA_Accessories18.png", "01:10"},
        {4, 0, 70, 70, "Perform Cloth Select 7 times", "PA_Accessories25.png", "01:10"},
        {4, 0, 70, 0, "Perform Change 7 times", "WC_ChangeRoom.png", "01:10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WhichLevel = c.level;
        LevelCoinTarget = c.coinTarget;
        LevelTotalSeconds = c.seconds;
        DC_setActivityTarget(c.targetId, 7);
        LevelGeneration g;
        g.PrepareGoal();
        EXPECT_EQ(g.GoalText, c.text);
        EXPECT_EQ(g.GoalPicture, c.picture);
        EXPECT_EQ(g.TimeText, c.time);
    }
}

// The activity goal names and pictures its service; an id that is no service shows the
// changing room.
TEST_F(LevelGenerationTest, ActivityGoalNamesAndPicturesEveryService) {
    struct Case {
        int id;
        const char* name;
        const char* picture;
    };
    // The names are compared letter for letter as the game shows them, and several services share
    // one name and differ only in the picture, so both have to be checked. Ids 40 and 71 are the
    // neighbours just outside the range.
    const Case cases[] = {
        {41, "Ring", "PA_Accessories11.png"},
        {42, "Earring", "PA_Accessories13.png"},
        {43, "Necklash", "PA_Accessories8.png"},
        {44, "Braclate", "PA_Accessories6.png"},
        {45, "Braclate", "PA_Accessories12.png"},
        {46, "lipstick", "PA_Accessories7.png"},
        {47, "Blush", "PA_Accessories1.png"},
        {48, "Eyeliner", "PA_Accessories9.png"},
        {49, "EyeShadow", "PA_Accessories2.png"},
        {50, "Nail Sharpner", "PA_Accessories10.png"},
        {51, "Nail Cleaner", "PA_Accessories14.png"},
        {52, "Nail Perfume", "PA_Accessories15.png"},
        {53, "Nail Cutter", "PA_Accessories5.png"},
        {54, "Nail Twizzer", "PA_Accessories4.png"},
        {55, "Nail Color", "WC_NailColor.png"},
        {56, "Shoes", "PA_Accessories19.png"},
        {57, "Shoes", "PA_Accessories20.png"},
        {58, "Shoes", "PA_Accessories21.png"},
        {59, "Shoes", "PA_Accessories22.png"},
        {60, "Measure Tap", "PA_Accessories3.png"},
        {61, "Change", "WC_ChangeRoom.png"},
        {62, "Hat", "WC_HateChange.png"},
        {63, "Cloth Pair", "PA_Think_ClothPairImg.png"},
        {64, "Cloth Selection", "PA_Think_ClothSelectionImg.png"},
        {65, "Rile Select", "PA_Accessories16.png"},
        {66, "Rile Select", "PA_Accessories17.png"},
        {67, "Rile Select", "PA_Accessories18.png"},
        {68, "Cloth Select", "PA_Accessories23.png"},
        {69, "Cloth Select", "PA_Accessories24.png"},
        {70, "Cloth Select", "PA_Accessories25.png"},
        {40, "Change", "WC_ChangeRoom.png"},
        {71, "Change", "WC_ChangeRoom.png"},
    };
    // Level 9 is one of the levels whose goal is 105, the only goal that uses the activity target.
    WhichLevel = 9;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        DC_setActivityTarget(c.id, 12);
        LevelGeneration g;
        g.PrepareGoal();
        EXPECT_EQ(LevelGoalSelected, 105);
        EXPECT_EQ(g.GoalText, engine::format("Perform %s 12 times", c.name));
        EXPECT_EQ(g.GoalPicture, c.picture);
        EXPECT_EQ(getGoalSuccessMSG(), "Congrats! You Hit The Activity Target.");
        EXPECT_EQ(getGoalFailMSG(), "Sorry!! You Failed To Hit The Activity Target.");
    }
}

// There are 60 levels; a level number outside them must not read past the goal table.
TEST_F(LevelGenerationTest, LevelOutsideTheGoalTableTakesTheNearestGoal) {
    struct Case {
        int level;
        int goal;
    };
    // Numbers below the table take level 1's goal, 101, and numbers above it take level 60's, 104.
    const Case cases[] = {{0, 101}, {-3, 101}, {61, 104}, {200, 104}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Cleared for each case so that the count below covers a single PrepareGoal call.
        lines.clear();
        WhichLevel = c.level;
        LevelGeneration g;
        g.PrepareGoal();
        EXPECT_EQ(LevelGoalSelected, c.goal);
        const auto failedChecks = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find(" function:PrepareGoal line:") != std::string::npos;
        });
        // The fallback must also be reported, by exactly one failed check that names PrepareGoal.
        EXPECT_EQ(failedChecks, 1);
    }
}

// Words are translated before the numbers go in; the format strings are not.
TEST_F(LevelGenerationTest, GoalWordsAndMessagesAreTranslated) {
    auto entry = [](const char* english, const char* second) {
        // A translation row holds one text per language and is picked by LanguageID, so with
        // LanguageID 1 the second text is used. The rows whose first column is "x" show that the
        // English text is looked up by key and not by that column.
        return engine::Value(engine::ValueVector{english, second, "", "", "", "", "", ""});
    };
    towerPositions["Earn"] = entry("Earn", "Gagner");
    towerPositions["Coins"] = entry("Coins", "Pieces");
    towerPositions["Congrats!! You hit the coin target."] = entry("x", "Bravo !");
    towerPositions["Sorry!! You Failed To Hit The Coin Target."] = entry("x", "Dommage !");
    LanguageID = 1;
    WhichLevel = 1;
    LevelCoinTarget = 417;
    LevelGeneration g;
    g.PrepareGoal();
    EXPECT_EQ(g.GoalText, "Gagner 208 Pieces");
    EXPECT_EQ(getGoalSuccessMSG(), "Bravo !");
    EXPECT_EQ(getGoalFailMSG(), "Dommage !");
}

TEST_F(LevelGenerationTest, FilterActivityFollowsTheQuotas) {
    struct Case {
        const char* name;
        int requested;
        int quotas[3];  // two, three, four
        int usedBefore[3];
        int given;
        int usedAfter[3];
    };
    // A kind is still open while its used count equals its quota, so it can end one above: quota 3
    // with 3 used still grants a two and leaves 4. The count also grows on the way through a
    // fallback. A two that falls back to three raises the three count from 0 to 2, whereas a four
    // that falls back to three raises it by 1. These uneven steps affect which customers later
    // levels produce for a given seed, so they are pinned here.
    const Case cases[] = {
        {"one is always one", 1, {5, 5, 5}, {0, 0, 0}, 1, {0, 0, 0}},
        {"two while open", 2, {1, 0, 0}, {0, 0, 0}, 2, {1, 0, 0}},
        {"a kind stays open at its quota", 2, {3, 0, 0}, {3, 0, 0}, 2, {4, 0, 0}},
        {"quota 0 kinds are each tried once and give one", 2, {1, 0, 0}, {2, 0, 0}, 1, {2, 1, 1}},
        {"fallback to three takes two units", 2, {1, 1, 0}, {2, 0, 0}, 3, {2, 2, 0}},
        {"fallback to three, then four", 2, {1, 1, 2}, {2, 1, 0}, 4, {2, 2, 2}},
        {"three while open", 3, {1, 1, 1}, {0, 0, 0}, 3, {0, 1, 0}},
        {"three falls back to two", 3, {1, 0, 1}, {0, 1, 0}, 2, {1, 1, 0}},
        {"three falls back to four and its rule", 3, {0, 0, 1}, {1, 1, 0}, 4, {1, 1, 2}},
        {"four while open", 4, {1, 1, 1}, {0, 0, 0}, 4, {0, 0, 1}},
        {"four falls back to two", 4, {1, 1, 1}, {0, 0, 2}, 2, {1, 0, 2}},
        {"four falls back to three", 4, {1, 1, 1}, {2, 0, 2}, 3, {2, 1, 2}},
        {"nothing open gives one", 4, {1, 1, 1}, {2, 2, 2}, 1, {2, 2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case keeps the used counts apart. filterActivity works from these six
        // members and the request, so no level has to be generated first.
        LevelGeneration g;
        g.MaxTwoActCount = c.quotas[0];
        g.MaxThreeActCount = c.quotas[1];
        g.MaxFourActCount = c.quotas[2];
        g.TwoActUsed = c.usedBefore[0];
        g.ThreeActUsed = c.usedBefore[1];
        g.FourActUsed = c.usedBefore[2];
        EXPECT_EQ(g.filterActivity(c.requested), c.given);
        EXPECT_EQ(g.TwoActUsed, c.usedAfter[0]);
        EXPECT_EQ(g.ThreeActUsed, c.usedAfter[1]);
        EXPECT_EQ(g.FourActUsed, c.usedAfter[2]);
    }
}

TEST_F(LevelGenerationTest, StationEntriesAreSharedOnlyByNeighbours) {
    struct Case {
        Steps services;
        Steps steps;
    };
    // A station entry is added when the station differs from the one just before: 41 and 42 share
    // station 4, but in {41, 46, 42} the visit to station 5 lies between them, so 4 is entered
    // again. Id 99 has no station; it is dropped and does not break the sharing between 66 and 70.
    const Case cases[] = {
        {{41, 42, 46}, {4, 41, 42, 5, 46}},
        {{41, 46, 42}, {4, 41, 5, 46, 4, 42}},
        {{61, 65, 62, 63, 64}, {3, 61, 65, 8, 62, 10, 63, 9, 64}},
        {{50, 55, 56, 60}, {6, 50, 55, 7, 56, 60}},
        {{66, 99, 70}, {3, 66, 70}},
    };
    for (const Case& c : cases) {
        LevelGeneration g;
        // generateFinalActivitySteps reads the customer count and the raw service lists, so
        // setting these two by hand is enough to run it alone.
        g.LevelTotalPatient = 1;
        g.PatientActivityTemp[0] = c.services;
        g.generateFinalActivitySteps();
        EXPECT_EQ(PatientActivity[0], c.steps);
    }
    // Only the latest station in the list counts. {4, 41, 5, 46} contains 4 but ends at station 5,
    // so the answer for 4 is false; a list that is empty or holds no station entry is false too.
    EXPECT_FALSE(LevelGeneration::checkForSameChair({}, 4));
    EXPECT_FALSE(LevelGeneration::checkForSameChair({41, 42}, 4));
    EXPECT_TRUE(LevelGeneration::checkForSameChair({4, 41, 5, 46, 4, 42}, 4));
    EXPECT_FALSE(LevelGeneration::checkForSameChair({4, 41, 5, 46}, 4));
}

TEST_F(LevelGenerationTest, MoreCustomerPowerUpAddsTwoCustomers) {
    hintsDone();
    setPowerUpGoingToUse(3);
    seed(5);
    generate(20);
    // Level 20 plans 2 * 20 + 5 = 45 services; its 6 two-service customers save 6, leaving 39, and
    // the power-up makes it 41.
    EXPECT_EQ(LevelTotalPatientCount, 45 - 6 + 2);
    // The two added customers need step lists of their own, since an empty list would leave a
    // customer with nothing to ask for.
    for (const Steps& steps : stepLists()) EXPECT_FALSE(steps.empty());
    // Another power-up brings the count back to 39, which also shows that the extra customers do
    // not stay behind from the previous level.
    setPowerUpGoingToUse(1);
    generate(20);
    EXPECT_EQ(LevelTotalPatientCount, 45 - 6);
}

TEST_F(LevelGenerationTest, DoneActivityCountsStartAtZeroEveryLevel) {
    // Gives each counter a value other than zero first, so the zeros read below can only come from
    // the generation.
    for (int id = FirstActivityId; id <= LastActivityId; ++id) DC_setCurrentLevelDoneActivityCount(id, 9);
    seed(3);
    generate(9);
    for (int id = FirstActivityId; id <= LastActivityId; ++id) EXPECT_EQ(DC_getCurrentLevelDoneActivityCount(id), 0) << id;
}

TEST_F(LevelGenerationTest, LevelWithoutHintKeepsTheOldHintActivity) {
    hintsDone();
    // Without a hint the generation leaves this global alone, so SelectedHintActivity may name an
    // old service; isHintAvailable tells whether a hint is due.
    SelectedHintActivity = 55;
    seed(8);
    generate(9);
    EXPECT_FALSE(isHintAvailable);
    EXPECT_EQ(SelectedHintActivity, 55);
}

// Over every level and many seeds: what a customer asks for must be servable, and the counts
// must keep within the quotas.
TEST_F(LevelGenerationTest, EveryLevelKeepsItsInvariants) {
    for (int level = 1; level <= 60; ++level) {
        for (std::uint32_t s = 0; s < 12; ++s) {
            SCOPED_TRACE(::testing::Message() << "level " << level << " seed " << s);
            // Since the level is at most 60 and the factor is far larger, no two pairs of level
            // and s share a seed.
            seed(s * 7919u + static_cast<std::uint32_t>(level));
            if (s % 2 == 0) hintsDone();
            const LevelGeneration g = generate(level);
            const std::vector<Steps> lists = stepLists();
            ASSERT_GE(LevelTotalPatientCount, 1);
            ASSERT_LE(LevelTotalPatientCount, 68);

            const int maxServices = level < 15 ? 1 : level < 30 ? 2 : level < 45 ? 3 : 4;
            int byCount[5] = {};
            int previousFirst = 0;
            std::vector<int> counts(LastActivityId + 1, 0);
            // Services in the order they were first asked for, needed to settle ties for the
            // activity target.
            std::vector<int> order;
            for (const Steps& steps : lists) {
                ASSERT_FALSE(steps.empty());
                ASSERT_LT(steps.front(), FirstActivityId);  // starts with a station
                // Station and services start afresh for each customer, because sharing a station
                // entry and the ban on asking twice both apply within one customer's list.
                int station = 0;
                Steps services;
                for (std::size_t j = 0; j < steps.size(); ++j) {
                    const int step = steps[j];
                    if (step < FirstActivityId) {
                        EXPECT_NE(step, station) << "repeated station entry";
                        // Must hold before the next line reads steps[j + 1]: a station entry as
                        // the last step would send a customer somewhere without a service to
                        // follow.
                        ASSERT_LT(j + 1, steps.size());
                        EXPECT_GE(steps[j + 1], FirstActivityId);
                        station = step;
                        continue;
                    }
                    EXPECT_EQ(stationKindOfActivity(step), station) << step;
                    EXPECT_LE(DC_getActivityUnlockLevel(step), level) << step;
                    EXPECT_EQ(std::count(services.begin(), services.end(), step), 0) << "asked twice: " << step;
                    services.push_back(step);
                    if (counts[static_cast<std::size_t>(step)]++ == 0) order.push_back(step);
                }
                ASSERT_LE(static_cast<int>(services.size()), maxServices);
                ++byCount[services.size()];
                // Level 1 has a single service, so there its customers cannot avoid opening with
                // the same one.
                if (level > 1) {
                    EXPECT_NE(services.front(), previousFirst);
                }
                previousFirst = services.front();
            }
            // One above the quota is allowed because filterActivity still grants a kind whose used
            // count equals its quota.
            EXPECT_LE(byCount[2], g.MaxTwoActCount + 1);
            EXPECT_LE(byCount[3], g.MaxThreeActCount + 1);
            EXPECT_LE(byCount[4], g.MaxFourActCount + 1);

            int best = order.front();
            for (int id : order) {
                // The strict comparison keeps the earlier service on a tie, so the target is the
                // one asked for first: with 62 and 46 at four each and 62 asked first, the answer
                // is 62.
                if (counts[static_cast<std::size_t>(id)] > counts[static_cast<std::size_t>(best)]) best = id;
            }
            EXPECT_EQ(DC_getActivityTargetName(), best);
            EXPECT_EQ(DC_getActivityTargetCount(), counts[static_cast<std::size_t>(best)]);

            const Expected expected = expectedTargets(g, level, lists);
            EXPECT_EQ(LevelCoinTarget, expected.coins);
            EXPECT_EQ(LevelTotalSeconds, expected.seconds);
            EXPECT_GT(LevelTotalSeconds, 0);
            EXPECT_EQ(LevelGoalType.size(), 60u);
            // Failed checks are logged with " function:" in the line, so none may appear when the
            // design data is complete.
            EXPECT_FALSE(std::any_of(lines.begin(), lines.end(),
                                     [](const std::string& l) { return l.find(" function:") != std::string::npos; }));
            lines.clear();
            // Stops at the first failing level and seed, so the trace names one case to reproduce
            // instead of hundreds of follow-up failures.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Design data from a damaged store can leave too few services to draw from: the draw must
// neither divide by zero nor loop for ever.
TEST_F(LevelGenerationTest, TooFewServicesEndTheDrawInsteadOfHanging) {
    struct Case {
        const char* name;
        int level;
        std::vector<int> available;  // every other service unlocks too late
        int customers;
    };
    // The customer count comes from the plan and not from what could be drawn: level 20 still has
    // 45 - 6 = 39 customers with a single service available. With none at all there are no
    // customers. For level 50 the plan is itself drawn, so -1 skips the check.
    const Case cases[] = {
        {"no service at all", 5, {}, 0},
        {"one service for up to two each", 20, {61}, 39},
        {"two services for up to four each", 50, {46, 61}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hintsDone();
        for (int id = FirstActivityId; id <= LastActivityId; ++id) {
            const bool available = std::count(c.available.begin(), c.available.end(), id) > 0;
            // 99 lies above each level used here, which makes the service unavailable, while 1
            // makes it available in all of them.
            DC_setActivityUnlockLevel(id, available ? 1 : 99);
        }
        seed(42);
        lines.clear();
        const LevelGeneration g = generate(c.level);
        if (c.customers >= 0) {
            EXPECT_EQ(LevelTotalPatientCount, c.customers);
        }
        const auto failed = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find(" function:getRandomUnlockActivity line:") != std::string::npos;
        });
        // Giving up on a draw must leave a trace: at least one failed check from
        // getRandomUnlockActivity.
        EXPECT_GE(failed, 1);
        int previousFirst = 0;
        for (const Steps& steps : stepLists()) {
            // A station and at least one service, so steps[1] below exists. In the case without
            // services the list is empty and the loop body does not run.
            ASSERT_GE(steps.size(), 2u);
            EXPECT_TRUE(std::count(c.available.begin(), c.available.end(), steps[1]) > 0);
            // Only with two or more services can a customer avoid the previous one's first
            // service, so the rule is not asked for when a single service is available.
            if (c.available.size() >= 2) {
                EXPECT_NE(steps[1], previousFirst);
            }
            previousFirst = steps[1];
        }
    }
}

// The same seed replays the same level; these first customers were recorded from seed 2024
// and pin the order of the draws.
TEST_F(LevelGenerationTest, SeededLevelsReplayExactly) {
    struct Case {
        int level;
        std::vector<Steps> firstCustomers;
        int customers;
        int coins;
        int seconds;
    };
    // These values depend on the number and order of the draws as well as on the design data. One
    // draw added or removed anywhere in the generation shifts the ones after it and changes the
    // rows, even if the levels stay valid.
    const Case cases[] = {
        {15, {{4, 43}, {3, 66}, {7, 56, 3, 65}, {8, 62, 3, 68}, {7, 59}, {7, 58}}, 30, 347, 611},
        {45, {{7, 57}, {3, 69}, {3, 67, 10, 63, 7, 58, 5, 46}, {7, 60, 3, 61, 70, 5, 48}, {6, 55, 7, 58, 59},
              {4, 42, 5, 49}}, 41, 987, 1572},
    };
    hintsDone();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        std::vector<Steps> runs[2];
        for (auto& run : runs) {
            // Seeding again before each run restarts the stream; without it the second run would
            // continue where the first stopped and give another level.
            seed(2024);
            generate(c.level);
            run = stepLists();
        }
        EXPECT_EQ(runs[0], runs[1]);
        ASSERT_GE(runs[0].size(), c.firstCustomers.size());
        // Takes the first six customers, the number recorded in each row; the size check above
        // keeps the range inside the list.
        EXPECT_EQ(std::vector<Steps>(runs[0].begin(), runs[0].begin() + 6), c.firstCustomers);
        EXPECT_EQ(LevelTotalPatientCount, c.customers);
        EXPECT_EQ(LevelCoinTarget, c.coins);
        EXPECT_EQ(LevelTotalSeconds, c.seconds);
    }
}

}  // namespace
