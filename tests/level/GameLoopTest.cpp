#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/level/FailPopup.h"
#include "Classes/level/PlayArea.h"
#include "Classes/level/SuccessPopup.h"
#include "Classes/level/WelcomeScreen.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/bridge/RecordingPlatform.h"
#include "tests/support/GameRoute.h"
#include "tests/support/Harness.h"

namespace {

using engine::format;

struct Wallet {
    int coins, diamonds, units;
    bool operator==(const Wallet&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Wallet& w) {
    return out << "{coins " << w.coins << ", diamonds " << w.diamonds << ", units " << w.units << "}";
}

constexpr Wallet NewGame{1000, 50, 50};
constexpr int PlayCost = 10;
constexpr int UnitPeriod = 180;

// The progress a won level leaves in the save, by key.
std::vector<std::string> progressKeys(int level) {
    return {"LevelReachOfShop_1",
            format("HowManyStarGetInLevelOfShop_1_%d", level - 1),
            "StarInLevelScreenOfShop_1",
            format("CurrentLevel_DiamondStatus_1_%d", level),
            format("SuccessPopupDoneFor1%d", level),
            "GameCoin",
            "GameDiamond"};
}

// The whole game as a player meets it on a new phone: launched from its start hook and walked by
// taps from the title screen to a level and back, with the wallet kept against a ledger.
class GameLoop : public test::GameTest {
protected:
    void SetUp() override {
        bridge::setPlatformChannel(platform);
        isReplayLevel = isFromSuccess = isRewardAvailable = isUpgradeTap = IsPlayTap = false;
        WhichPowerupUseInPlayarea = -1;
    }
    void TearDown() override {
        bridge::setPlatformChannel(nullptr);
        test::GameTest::TearDown();
    }

    // Launches a new game and, before the map opens, marks the levels below `level` cleared with
    // `stars` each and, unless told otherwise, every walk-through seen (a walk-through holds the
    // level's clock until it is followed, so a level lost by waiting needs none).
    void launchAt(int level, int stars = 3, bool walkThroughsSeen = true) {
        ASSERT_NE(route.launch(), nullptr) << route.failure();
        ASSERT_EQ(wallet(), NewGame);
        if (walkThroughsSeen) test::GameRoute::markWalkThroughsSeen();
        test::GameRoute::markCleared(level - 1, stars);
    }

    // From the map of a new game onto the floor of `level`, the wallet checked on every screen.
    PlayArea* toFloor(int level, Wallet ledger) {
        EXPECT_EQ(wallet(), ledger) << "on the map";
        if (!route.mapToLevelStart(level)) return nullptr;
        EXPECT_EQ(WhichLevel, level);
        EXPECT_EQ(wallet(), ledger) << "at the level start";
        PlayArea* floor = route.levelStartToFloor();
        if (!floor) return nullptr;
        debitAt = h.time();
        EXPECT_EQ(wallet(), (Wallet{ledger.coins, ledger.diamonds, ledger.units - PlayCost})) << "PLAY takes ten units";
        EXPECT_EQ(committedWallet(), wallet()) << "the charge is written at once";
        return floor;
    }

    // Store units on the map: the debit started the regeneration clock, which the new map's bar
    // catches up: 5 for each full three minutes, up to 50.
    int unitsNow(int afterDebit) const {
        const int elapsed = static_cast<int>(h.time() - debitAt);
        const int credited = elapsed > UnitPeriod ? 5 * (1 + (elapsed - UnitPeriod) / UnitPeriod) : 0;
        return credited ? std::min(50, afterDebit + credited) : afterDebit;
    }

    // Waits until the result popup's buttons are in, its reveal and payments over.
    void waitForButtons(const engine::Sprite* button) {
        ASSERT_TRUE(h.runUntil([button] { return button->scale() == 1 && button->actionCount() == 0; }, 10 * 60));
    }

    static Wallet wallet() { return {getCoin(), getDiamond(), getTools()}; }
    Wallet committedWallet() {
        engine::ValueMap committed = h.store().committedSnapshot();
        return {committed["GameCoin"].asInt(), committed["GameDiamond"].asInt(), committed["GameTools"].asInt()};
    }
    std::map<std::string, int> committedProgress(int level) {
        engine::ValueMap committed = h.store().committedSnapshot();
        std::map<std::string, int> progress;
        for (const std::string& key : progressKeys(level)) progress[key] = committed[key].asInt();
        return progress;
    }

    static int starCoins(int stars) {
        const int paid[] = {getCurLevel_GetPerStar1Coin(), getCurLevel_GetPerStar2Coin(), getCurLevel_GetPerStar3Coin()};
        int sum = 0;
        for (int i = 0; i < stars; ++i) sum += paid[i];
        return sum;
    }

    test::GameRoute route{h};
    double debitAt = 0;
    std::shared_ptr<bridge_test::RecordingPlatform> platform = std::make_shared<bridge_test::RecordingPlatform>();
};

TEST_F(GameLoop, ANewGameWinsLevelOneAndComesBackToTheMapWithLevelTwoOpen) {
    launchAt(1, 0, false);
    ASSERT_NE(route.titleToMap(), nullptr) << route.failure();
    LevelScreen* map = route.map();
    EXPECT_EQ(map->thumbnail(0)->opacity(), 255);
    EXPECT_EQ(map->thumbnail(1)->opacity(), 254) << "level 2 is locked";

    PlayArea* floor = toFloor(1, NewGame);
    ASSERT_NE(floor, nullptr) << route.failure();
    EXPECT_TRUE(isHintAvailable) << "a new game's first level walks the player through its first service";
    ASSERT_TRUE(route.playToResult(floor)) << route.failure() << "\n" << route.trace();
    SuccessPopup* popup = route.successPopup();
    ASSERT_NE(popup, nullptr) << route.trace();
    const int stars = getCurLevel_GetStar();
    ASSERT_GE(stars, 1);
    ASSERT_GT(getCurLevel_GetCoin(), 0);
    waitForButtons(popup->nextButton());
    const Wallet won{NewGame.coins + starCoins(stars), NewGame.diamonds + 2, NewGame.units - PlayCost};
    EXPECT_EQ(wallet(), won) << "each new star's coins, the completion diamond and the first-clear diamond";
    EXPECT_EQ(committedWallet(), won);
    if (stars == 3) {
        EXPECT_EQ(starCoins(3), getCurLevel_GetCoin()) << "three new stars pay the level's coins";
    }

    map = route.nextToMap();
    ASSERT_NE(map, nullptr) << route.failure();
    EXPECT_EQ(map->thumbnail(1)->opacity(), 255) << "level 2 is open";
    EXPECT_EQ(map->thumbnail(2)->opacity(), 254) << "level 3 is not";
    h.advance(4);
    int shownStars = 0;
    for (int s = 0; s < 3; ++s) shownStars += map->star(0, s)->isVisible() ? 1 : 0;
    EXPECT_EQ(shownStars, stars) << "level 1's card shows its stars";
    EXPECT_TRUE(map->diamond(0)->isVisible());
    EXPECT_EQ(wallet(), (Wallet{won.coins, won.diamonds, unitsNow(won.units)})) << "back on the map";

    const std::map<std::string, int> expected{{"LevelReachOfShop_1", 1},
                                              {"HowManyStarGetInLevelOfShop_1_0", stars},
                                              {"StarInLevelScreenOfShop_1", stars},
                                              {"CurrentLevel_DiamondStatus_1_1", 1},
                                              {"SuccessPopupDoneFor11", 1},
                                              {"GameCoin", won.coins},
                                              {"GameDiamond", won.diamonds}};
    EXPECT_EQ(committedProgress(1), expected);
    h.store().kill();
    EXPECT_EQ(committedProgress(1), expected) << "a reload of the save keeps the progress";
    EXPECT_EQ(getLevelReach(0), 1);

    ASSERT_NE(route.mapToLevelStart(2), nullptr) << route.failure();
    EXPECT_EQ(WhichLevel, 2);
}

// Level 1 won, then played again from the map and won again: only stars above the first win's
// pay, the diamonds and the next level come once.
TEST_F(GameLoop, ALevelWonAgainPaysOnlyItsNewStars) {
    launchAt(1);
    ASSERT_NE(route.titleToMap(), nullptr) << route.failure();
    PlayArea* floor = toFloor(1, NewGame);
    ASSERT_NE(floor, nullptr) << route.failure();
    ASSERT_TRUE(route.playToResult(floor)) << route.failure();
    ASSERT_NE(route.successPopup(), nullptr);
    const int firstStars = getCurLevel_GetStar();
    ASSERT_NE(route.nextToMap(), nullptr) << route.failure();
    const Wallet afterFirst = wallet();
    ASSERT_EQ(afterFirst.diamonds, NewGame.diamonds + 2);

    floor = toFloor(1, afterFirst);
    ASSERT_NE(floor, nullptr) << route.failure();
    ASSERT_TRUE(route.playToResult(floor)) << route.failure();
    SuccessPopup* popup = route.successPopup();
    ASSERT_NE(popup, nullptr);
    const int stars = getCurLevel_GetStar();
    waitForButtons(popup->nextButton());
    EXPECT_EQ(wallet(), (Wallet{afterFirst.coins + starCoins(stars) - starCoins(std::min(stars, firstStars)),
                                afterFirst.diamonds, afterFirst.units - PlayCost}));
    EXPECT_EQ(committedWallet(), wallet());
    ASSERT_NE(route.nextToMap(), nullptr) << route.failure();
    EXPECT_EQ(getLevelReach(0), 1);
    EXPECT_EQ(getHowManyStarInPerticularLevelOfShop(0), std::max(stars, firstStars));
    EXPECT_EQ(getShopStar(Running_View), std::max(stars, firstStars));
}

enum class Leave { LevelButton, Retry };

struct LossCase {
    const char* name;
    bool wonBefore;  // level 1 was cleared earlier; this is a replay
    Leave leave;
};

class LostLevel : public GameLoop, public ::testing::WithParamInterface<LossCase> {};

// A level that runs out of time without a coin shows the fail popup, which pays and records
// nothing; its Level button goes back to the map, Retry to the power-up screen of the same level,
// and the level starts again for ten more units. A replayed level lost keeps what it had won.
TEST_P(LostLevel, PaysNothingUnlocksNothingAndLeadsBack) {
    const LossCase& c = GetParam();
    launchAt(c.wonBefore ? 2 : 1, 2);
    const int reach = getLevelReach(0);
    const int shopStars = getShopStar(Running_View);
    ASSERT_NE(route.titleToMap(), nullptr) << route.failure();

    PlayArea* floor = toFloor(1, NewGame);
    ASSERT_NE(floor, nullptr) << route.failure();
    const std::map<std::string, int> before = committedProgress(1);
    ASSERT_TRUE(route.idleToResult(floor)) << route.failure();
    FailPopup* popup = route.failPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->messageLabel()->text(), "Sorry!! You failed to earn 1 star.");
    waitForButtons(popup->retryButton());
    const Wallet lost{NewGame.coins, NewGame.diamonds, NewGame.units - PlayCost};
    EXPECT_EQ(wallet(), lost);
    EXPECT_EQ(committedProgress(1), before) << "the fail popup records nothing";

    if (c.leave == Leave::LevelButton) {
        LevelScreen* map = route.levelButtonToMap();
        ASSERT_NE(map, nullptr) << route.failure();
        EXPECT_EQ(platform->callCount("showInterstitialAd"), 1u) << "the way back shows a full-screen ad";
        EXPECT_FALSE(h.store().committedSnapshot()["isFromRetry"].asBool());
        EXPECT_EQ(map->thumbnail(reach)->opacity(), 255);
        EXPECT_EQ(map->thumbnail(reach + 1)->opacity(), 254) << "nothing new is open";
    } else {
        PowerUp* powerUp = route.retryToPowerUp();
        ASSERT_NE(powerUp, nullptr) << route.failure();
        engine::ValueMap committed = h.store().committedSnapshot();
        EXPECT_TRUE(committed["isFromRetry"].asBool());
        EXPECT_TRUE(committed["isFromRetrySuccess"].asBool());
        EXPECT_EQ(platform->callCount("showInterstitialAd"), 0u);
        EXPECT_EQ(WhichLevel, 1);
        EXPECT_FALSE(isReplayLevel);
        ASSERT_NE(route.powerUpToLevelStart(), nullptr) << route.failure();
        ASSERT_NE(route.levelStartToFloor(), nullptr) << route.failure();
        EXPECT_EQ(getTools(), unitsNow(lost.units) - PlayCost) << "the level played again costs ten more units";
    }
    EXPECT_EQ(getLevelReach(0), reach);
    EXPECT_EQ(getShopStar(Running_View), shopStars);
    EXPECT_EQ(getHowManyStarInPerticularLevelOfShop(0), c.wonBefore ? 2 : 0);
    EXPECT_EQ(wallet().coins, lost.coins);
    EXPECT_EQ(wallet().diamonds, lost.diamonds);
    h.store().kill();
    EXPECT_EQ(committedProgress(1), before) << "nor does the way back";
}

INSTANTIATE_TEST_SUITE_P(Cases, LostLevel,
                         ::testing::Values(LossCase{"new_level_back_to_map", false, Leave::LevelButton},
                                           LossCase{"new_level_retried", false, Leave::Retry},
                                           LossCase{"won_level_replayed_and_lost", true, Leave::LevelButton}),
                         [](const auto& info) { return std::string(info.param.name); });

class ClearedFromTheMap : public GameLoop, public ::testing::WithParamInterface<int> {};

// The scripted player, started from the map with the levels before cleared, wins the level with
// at least one star, and the map opens the next one.
TEST_P(ClearedFromTheMap, TheScriptedPlayerWinsAndTheNextLevelOpens) {
    const int level = GetParam();
    launchAt(level);
    ASSERT_NE(route.titleToMap(), nullptr) << route.failure();
    PlayArea* floor = toFloor(level, NewGame);
    ASSERT_NE(floor, nullptr) << route.failure();
    ASSERT_TRUE(route.playToResult(floor)) << route.failure() << "\n" << route.trace();
    ASSERT_NE(route.successPopup(), nullptr) << "stars " << getCurLevel_GetStar() << "\n" << route.trace();
    EXPECT_GE(getCurLevel_GetStar(), 1);
    LevelScreen* map = route.nextToMap();
    ASSERT_NE(map, nullptr) << route.failure();
    EXPECT_EQ(getLevelReach(0), level);
    EXPECT_EQ(map->thumbnail(level)->opacity(), 255);
}

INSTANTIATE_TEST_SUITE_P(Levels, ClearedFromTheMap, ::testing::Values(1, 5, 30),
                         [](const auto& info) { return format("level_%d", info.param); });

}  // namespace
