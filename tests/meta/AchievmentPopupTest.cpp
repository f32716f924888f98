/*
 * Drives the achievements list through the level map: taps open it, claim rewards and close it,
 * while the checks read its labels, the diamond balance and the committed store. A test that needs
 * progress raises the counters first, then openMap fills map and openList fills popup, so the
 * helpers have to run in that order. The parameterised suites reuse the same fixture for goals fed
 * by activity counts and for a claim cut short by a killed store.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/meta/AchievmentPopup.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/meta/MetaFixture.h"
#include "tests/state/StateFixture.h"

namespace {

using engine::Director;

// Rows count from the bottom of the list: the top two are "Power Up Player" and "Super Power".
constexpr int PowerUpPlayer = 24;
constexpr int SuperPower = 23;
constexpr int JewelryLove = 13;
constexpr int ClassicClothes = 11;

class AchievmentPopupTest : public meta_test::MetaTest {
protected:
    void usePowerUps(int times) {
        for (int i = 0; i < times; ++i) DC_incGlobalLevelPowerUPUse();
    }

    LevelScreen* openMap() {
        map = run<LevelScreen>(LevelScreen::createScene());
        h.advance(2.5);
        return map;
    }

    // Taps the achievements button and waits until the list has scrolled to its top.
    AchievmentPopup* openList() {
        // A fatal gtest assertion needs a void function, so this helper only records a failed tap.
        // A failed cast comes back as null, which callers have to assert on before using popup.
        EXPECT_TRUE(h.tap(map->sideButton(LevelScreen::Achievements)));
        h.advance(4.5);
        popup = dynamic_cast<AchievmentPopup*>(map->childByTag(LevelScreen::ViewTag(LevelScreen::AchievementsView)));
        return popup;
    }

    // A fatal failure in here ends only this helper, not the test that called it. popup stays set
    // afterwards, because the map keeps the closed list.
    void closeList() {
        ASSERT_TRUE(h.tap(popup->closeButton()));
        // The map slides back in and its buttons come to rest.
        h.advance(3.0);
    }

    LevelScreen* map = nullptr;
    AchievmentPopup* popup = nullptr;
};

TEST_F(AchievmentPopupTest, OpensAtTheBottomAndScrollsToTheTop) {
    openMap();
    ASSERT_TRUE(h.tap(map->sideButton(LevelScreen::Achievements)));
    h.advance(1.6);
    popup = dynamic_cast<AchievmentPopup*>(map->childByTag(LevelScreen::ViewTag(LevelScreen::AchievementsView)));
    ASSERT_NE(popup, nullptr);
    EXPECT_FLOAT_EQ(popup->list()->inner()->y(), 0) << "the bottom row, Super Service, shows first";
    EXPECT_EQ(popup->titleLabel(0)->text(), "Super Service");
    h.advance(3);
    // The resting offset at the top is the view height minus the content height, so it is negative
    // when the content is taller: a view of 400 over content of 1000 would rest at -600.
    float top = popup->list()->size().height - popup->list()->innerSize().height;
    EXPECT_FLOAT_EQ(popup->list()->inner()->y(), top);
    EXPECT_EQ(popup->titleLabel(PowerUpPlayer)->text(), "Power Up Player");
    EXPECT_EQ(popup->coinFigure(PowerUpPlayer)->text(), "100");
    EXPECT_EQ(screenReports("ferlacq : AchievmentPopup"), 1);
}

TEST_F(AchievmentPopupTest, AClaimPaysTheDiamondsOnceAndStaysAchieved) {
    // 25 uses pass the goal of Power Up Player but are only half of Super Power's, so one row can
    // be claimed while its neighbour still shows 50 and "Reward".
    usePowerUps(25);
    openMap();
    ASSERT_NE(openList(), nullptr);
    EXPECT_EQ(popup->rewardLabel(PowerUpPlayer)->text(), "Claim");
    EXPECT_EQ(popup->percentLabel(PowerUpPlayer)->text(), "100") << "progress past the target is shown full";
    EXPECT_FLOAT_EQ(popup->progressBar(PowerUpPlayer)->percentage(), 100);
    EXPECT_EQ(popup->percentLabel(SuperPower)->text(), "50");
    EXPECT_EQ(popup->rewardLabel(SuperPower)->text(), "Reward");

    int diamonds = getDiamond();
    ASSERT_TRUE(h.tap(popup->rewardButton(PowerUpPlayer)));
    EXPECT_EQ(getDiamond(), diamonds + 2) << "the diamond reward, not the coin figure";
    EXPECT_EQ(popup->rewardLabel(PowerUpPlayer)->text(), "Achieved");
    h.advance(0.5);
    // The button still takes the tap after the claim, so it is the taken state, not a dead button,
    // that has to keep the balance at two diamonds more.
    ASSERT_TRUE(h.tap(popup->rewardButton(PowerUpPlayer)));
    EXPECT_EQ(getDiamond(), diamonds + 2);
    EXPECT_EQ(h.store().committedSnapshot()["GameDiamond"], engine::Value(diamonds + 2));

    closeList();
    EXPECT_EQ(map->currentViewId(), LevelScreen::MapView);
    // openList overwrites popup, so the old pointer is held here to compare the two.
    AchievmentPopup* kept = popup;
    ASSERT_EQ(openList(), kept) << "the map keeps one list";
    EXPECT_EQ(popup->rewardLabel(PowerUpPlayer)->text(), "Achieved");
    ASSERT_TRUE(h.tap(popup->rewardButton(PowerUpPlayer)));
    EXPECT_EQ(getDiamond(), diamonds + 2);
}

TEST_F(AchievmentPopupTest, TheMapsMarkStaysWhileAnyGoalWaits) {
    usePowerUps(50);
    openMap();
    ASSERT_NE(openList(), nullptr);
    // The mark is read one frame after the list opens and after each claim, giving the map a step
    // to bring it up to date.
    h.step();
    EXPECT_TRUE(map->achievementMark()->isVisible());
    ASSERT_TRUE(h.tap(popup->rewardButton(PowerUpPlayer)));
    h.step();
    EXPECT_TRUE(map->achievementMark()->isVisible()) << "Super Power still waits";
    ASSERT_TRUE(h.tap(popup->rewardButton(SuperPower)));
    h.step();
    EXPECT_FALSE(map->achievementMark()->isVisible());
}

TEST_F(AchievmentPopupTest, TheBackKeyWorksAgainOnceTheListIsClosed) {
    openMap();
    ASSERT_NE(openList(), nullptr);
    h.pressBack();
    h.step();
    EXPECT_EQ(Director::get().runningScene(), map->parent()) << "no back key while the list is open";
    closeList();
    h.pressBack();
    h.step();
    EXPECT_NE(Director::get().runningScene(), map->parent()) << "the kept, hidden list does not count";
}

struct SalesCase {
    const char* name;
    int row;
    std::vector<int> activities;
};

class AchievementSales : public AchievmentPopupTest, public ::testing::WithParamInterface<SalesCase> {};

TEST_P(AchievementSales, CountTheServicesTheyName) {
    const SalesCase& c = GetParam();
    // The activities are used in turn, so the list must not be empty. With five kinds each gets 30
    // of the 150 counts, and a row that counted just one kind would see 30; with one kind it gets
    // all 150.
    for (int i = 0; i < 150; ++i) {
        DC_incGlobalCompleteActivityCount(c.activities[static_cast<std::size_t>(i) % c.activities.size()]);
    }
    openMap();
    ASSERT_NE(openList(), nullptr);
    EXPECT_EQ(popup->percentLabel(c.row)->text(), "100");
    EXPECT_EQ(popup->rewardLabel(c.row)->text(), "Claim");
}

INSTANTIATE_TEST_SUITE_P(Cases, AchievementSales,
                         ::testing::Values(SalesCase{"jewellery_of_every_kind", JewelryLove, {41, 42, 43, 44, 45}},
                                           SalesCase{"cupboard_clothes", ClassicClothes, {64}}),
                         [](const auto& info) { return std::string(info.param.name); });

class AchievementClaimKill : public AchievmentPopupTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The test body's backing store is already destroyed when this runs, so the recording store
    // built on it is replaced before the base teardown can touch the Director's store.
    void TearDown() override {
        Director::get().setStore(std::make_unique<engine::SqliteStore>(engine::SqliteStore::kInMemory));
        AchievmentPopupTest::TearDown();
    }
};

TEST_P(AchievementClaimKill, TheFlagAndTheDiamondsStandOrFallTogether) {
    engine::SqliteStore backing(engine::SqliteStore::kInMemory);
    auto recording = std::make_unique<state_test::RecordingStore>(backing);
    // Ownership moves to the Director on the next line; the raw pointer is kept to arm the kill
    // later.
    state_test::RecordingStore* store = recording.get();
    Director::get().setStore(std::move(recording));
    LoadFirstTimeData();
    usePowerUps(20);
    // Commits the setup, so that the kill below can lose nothing but the claim itself.
    backing.flush();
    int diamonds = getDiamond();
    openMap();
    ASSERT_NE(openList(), nullptr);
    store->killBefore(GetParam());
    EXPECT_THROW(h.tap(popup->rewardButton(PowerUpPlayer)), state_test::Killed);
    backing.kill();
    EXPECT_EQ(backing.getInt("GameDiamond"), diamonds);
    EXPECT_FALSE(backing.getBool("AchievmentTakenStatus_1_24"));
}

// Dying before either key is written covers both halves of the claim, whichever is written first.
// The 24 that ends the flag's key is the row claimed.
INSTANTIATE_TEST_SUITE_P(Cases, AchievementClaimKill, ::testing::Values("AchievmentTakenStatus_1_24", "GameDiamond"));

}  // namespace
