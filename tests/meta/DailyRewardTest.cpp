/*
 * Plays the daily reward's pot game on the map, following its timetable: the lids show their
 * content, the pots circle, and only then is a pick taken. openReward raises the waiting-reward
 * flag, puts up the map and notes when the popup was found, and until() measures the later waits
 * from that moment. Taps made too early are expected to land and yet do nothing, so the tests
 * compare coins and diamonds before and after. The remaining suites feed scripted random numbers
 * to the draw and kill a pick before one of its writes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/meta/DailyReward.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/meta/MetaFixture.h"
#include "tests/state/StateFixture.h"

namespace {

using engine::Director;

class DailyRewardTest : public meta_test::MetaTest {
protected:
    // The map arrives with a daily reward waiting; the popup comes 1.1 s in.
    DailyReward* openReward() {
        // Set before the map is created, since the map's arrival is what uses the flag; the first
        // test checks that it is false again once the popup is up.
        isRewardAvailable = true;
        map = run<LevelScreen>(LevelScreen::createScene());
        h.advance(1.2);
        reward = nullptr;
        for (engine::Node* child : map->children()) {
            if (auto* found = dynamic_cast<DailyReward*>(child)) reward = found;
        }
        // Taken after the 1.2 s wait, so it lies up to about a tenth of a second behind the
        // popup's real arrival. The times given to until() count from here.
        opened = h.time();
        return reward;
    }

    // Waits until `seconds` after the popup opened.
    void until(double seconds) { h.advance(opened + seconds - h.time()); }

    LevelScreen* map = nullptr;
    DailyReward* reward = nullptr;
    double opened = 0;
};

TEST_F(DailyRewardTest, OpensOnceFromTheMapsArrival) {
    ASSERT_NE(openReward(), nullptr);
    EXPECT_FALSE(isRewardAvailable);
    EXPECT_EQ(screenReports("Welkabury  : DailyReward"), 1);
    // Brings the map to 2.2 s, beyond the second its key listener waits, so the back key is
    // ignored because of the popup and not because it came too early.
    h.advance(1);
    h.pressBack();
    h.step();
    EXPECT_EQ(Director::get().runningScene(), map->parent()) << "the map's back key waits while the game is open";
}

TEST_F(DailyRewardTest, PotsTakeNoPickUntilTheirCirclingEnds) {
    ASSERT_NE(openReward(), nullptr);
    int coins = getCoin();
    until(5.4);
    // The tap reaches the pot, which is why it must report success, but the pots are still
    // circling and neither the coins nor the tint may change.
    ASSERT_TRUE(h.tap(reward->pot(0)));
    EXPECT_EQ(getCoin(), coins);
    EXPECT_EQ(reward->pot(0)->tint(), (engine::Color3B{255, 255, 255}));

    until(5.8);
    EXPECT_EQ(reward->pickState(), DailyReward::PickAllowed);
    // Positions go into a set, where two pots on the same slot would merge into one entry and
    // bring the size below 8.
    std::set<std::pair<float, float>> places;
    for (int j = 0; j < DailyReward::PotCount; ++j) places.insert({reward->pot(j)->x(), reward->pot(j)->y()});
    EXPECT_EQ(places.size(), 8u) << "the pots end on eight different slots";
    int awards = getIsAchievmentCompleted(4);
    // The amount is read before the tap, so the expected sum rests on what was drawn for this
    // turn.
    int drawn = reward->coins();
    ASSERT_TRUE(h.tap(reward->pot(0)));
    EXPECT_EQ(getCoin(), coins + drawn) << "an even pot holds coins";
    EXPECT_EQ(getIsAchievmentCompleted(4), awards + 1) << "one coin award for the daily challenge";
    EXPECT_EQ(reward->pot(0)->tint(), (engine::Color3B{254, 254, 254}));
}

TEST_F(DailyRewardTest, APickedPotCannotBePickedAgainEvenInTheVideoTurn) {
    ASSERT_NE(openReward(), nullptr);
    until(5.8);
    int diamonds = getDiamond();
    int drawn = reward->diamonds();
    int awards = getIsAchievmentCompleted(4);
    ASSERT_TRUE(h.tap(reward->pot(1)));
    EXPECT_EQ(getDiamond(), diamonds + drawn) << "an odd pot holds diamonds";
    EXPECT_EQ(getIsAchievmentCompleted(4), awards) << "diamonds are no coin award";
    h.advance(2);
    ASSERT_TRUE(h.tap(reward->pot(1)));
    EXPECT_EQ(getDiamond(), diamonds + drawn);

    ASSERT_TRUE(h.tap(reward->videoButton()));
    ASSERT_EQ(callsOf("showVideoAd").size(), 1u);
    h.advance(1);
    // Stands in for the platform reporting a watched video, which is what grants the second turn.
    AndroidJNI::getReward();
    h.step(2);
    EXPECT_FALSE(h.store().getBool("item3"));
    EXPECT_FALSE(h.tapPoint(reward->missOutButton()).has_value()) << "MISS OUT waits for the next pick";
    double turn = h.time();
    h.advance(turn + 5.2 - h.time());
    ASSERT_EQ(reward->pickState(), DailyReward::PickAllowed);
    ASSERT_TRUE(h.tap(reward->pot(1)));
    EXPECT_EQ(getDiamond(), diamonds + drawn) << "the pot picked before stays picked";
    int coins = getCoin();
    // Read again instead of reusing an earlier amount, because the video turn may have drawn new
    // ones.
    int drawnNow = reward->coins();
    ASSERT_TRUE(h.tap(reward->pot(2)));
    EXPECT_EQ(getCoin(), coins + drawnNow);
    // An x of 100000 is far off the screen; that is how the button is put out of reach after its
    // one use.
    EXPECT_FLOAT_EQ(reward->videoButton()->x(), 100000) << "one video turn per popup";
}

TEST_F(DailyRewardTest, MissOutShowsEveryPotAndLeavesWithoutPaying) {
    ASSERT_NE(openReward(), nullptr);
    EXPECT_FALSE(h.tapPoint(reward->missOutButton()).has_value()) << "nothing to miss before a pick";
    until(5.8);
    ASSERT_TRUE(h.tap(reward->pot(3)));
    h.advance(2);
    int coins = getCoin();
    int diamonds = getDiamond();
    ASSERT_TRUE(h.tap(reward->missOutButton()));
    h.advance(1);
    // The reveal opens the pots that were not picked as well, and the unchanged balances below
    // show that revealing a pot does not pay it.
    for (int j = 0; j < DailyReward::PotCount; ++j) EXPECT_TRUE(reward->item(j)->isVisible()) << "pot " << j;
    h.advance(3);
    EXPECT_EQ(getCoin(), coins);
    EXPECT_EQ(getDiamond(), diamonds);
    for (engine::Node* child : map->children()) EXPECT_EQ(dynamic_cast<DailyReward*>(child), nullptr);
}

TEST_F(DailyRewardTest, TouchesAreIgnoredWhileTheLidsShowTheirContent) {
    ASSERT_NE(openReward(), nullptr);
    until(1.5);
    ASSERT_TRUE(h.tap(reward->closeButton()));
    h.advance(1);
    ASSERT_EQ(reward->parent(), map) << "the close button waits for the reveal";
    until(2.4);
    ASSERT_TRUE(h.tap(reward->closeButton()));
    h.advance(1.2);
    for (engine::Node* child : map->children()) EXPECT_EQ(dynamic_cast<DailyReward*>(child), nullptr);
}

// The two raw random numbers handed to the draw, the first for coins and the second for diamonds,
// with the amounts they must give.
struct DrawCase {
    std::uint32_t first, second;
    int coins, diamonds;
};

class RewardDraw : public DailyRewardTest, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(RewardDraw, AmountsStayWithinTheirBounds) {
    const DrawCase& c = GetParam();
    ASSERT_NE(openReward(), nullptr);
    // Scripted only after the popup is open, so its own draws do not use up the two numbers meant
    // for the ValueSET call below.
    h.useScriptedRandom({c.first, c.second});
    reward->ValueSET();
    EXPECT_EQ(reward->coins(), c.coins);
    EXPECT_EQ(reward->diamonds(), c.diamonds);
}

// The amounts fit 80 + first % 21 coins and 1 + second % 4 diamonds. So 20 gives 100 and 21 wraps
// to 80, while the largest 32-bit number leaves remainders of 3 and 3, giving 83 and 4.
INSTANTIATE_TEST_SUITE_P(Cases, RewardDraw,
                         ::testing::Values(DrawCase{0, 0, 80, 1}, DrawCase{20, 3, 100, 4}, DrawCase{21, 4, 80, 1},
                                           DrawCase{0xFFFFFFFFu, 0xFFFFFFFFu, 83, 4}));

class RewardPickKill : public DailyRewardTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The store set by the test refers to one that lived in the test body, so it is replaced
    // before the base class can touch it.
    void TearDown() override {
        Director::get().setStore(std::make_unique<engine::SqliteStore>(engine::SqliteStore::kInMemory));
        DailyRewardTest::TearDown();
    }
};

TEST_P(RewardPickKill, TheCoinsAndTheirAwardCountStandOrFallTogether) {
    engine::SqliteStore backing(engine::SqliteStore::kInMemory);
    auto recording = std::make_unique<state_test::RecordingStore>(backing);
    state_test::RecordingStore* store = recording.get();
    Director::get().setStore(std::move(recording));
    LoadFirstTimeData();
    backing.flush();
    int coins = getCoin();
    ASSERT_NE(openReward(), nullptr);
    until(5.8);
    store->killBefore(GetParam());
    EXPECT_THROW(h.tap(reward->pot(0)), state_test::Killed);
    backing.kill();
    EXPECT_EQ(backing.getInt("GameCoin"), coins);
    // The key counts from one, so kind 4, the coin award, is stored under 5. It must still be
    // zero, just as the coins must be unchanged, whichever of the two writes the kill came before.
    EXPECT_EQ(backing.getInt("Archiement_5_Count_1"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, RewardPickKill, ::testing::Values("Archiement_5_Count_1", "GameCoin"));

}  // namespace
