/*
 * Checks the popup that starts a level, opened on its own or reached from the level map by taps.
 * PLAY and a paid video both lead to the same delayed start, which must bring up the salon floor
 * once and use up one chosen power-up. open() and startFromMap() note the popup's scene and the
 * number of scene changes so far, and floorStarts() counts from there. The wallet is read both
 * through the getters and from the committed store, so a charge that is not yet written is
 * noticed.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/level/PlayArea.h"
#include "Classes/level/WelcomeScreen.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/MainScreen.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/shop/InsufficentGems.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::Director;

constexpr int SpeedPowerUp = 0;

class WelcomeScreenTest : public meta_test::MetaTest {
protected:
    // The popup on its own, shown once its entry animation is over.
    WelcomeScreen* openAlone() {
        open();
        h.advance(2.5);
        return popup;
    }

    // The changes are counted once the popup's scene is running, so the change that brought it in
    // is left out. A second call in the same test counts afresh, which keeps the start made by the
    // previous popup out of floorStarts().
    WelcomeScreen* open() {
        popup = run<WelcomeScreen>(WelcomeScreen::createScene());
        popupScene = popup->parent();
        changesBefore = h.sceneChanges().size();
        return popup;
    }

    // Arms `count` owned power-ups of `kind` as the chosen one of the power-up screen.
    void choosePowerUp(int kind, int count) {
        SetManagePowerUPInView(kind, count);
        WhichPowerupUseInPlayarea = kind;
    }

    // Scene changes away from the popup's scene since it opened, checking that each one led
    // onto the salon floor while it is still running.
    std::vector<test::Harness::SceneChange> floorStarts() const {
        std::vector<test::Harness::SceneChange> starts(h.sceneChanges().begin() + static_cast<long>(changesBefore),
                                                       h.sceneChanges().end());
        // Drops changes between other scenes. popupScene is only compared here, not followed, so
        // it does not matter if that scene is already gone.
        std::erase_if(starts, [this](const auto& change) { return change.from != popupScene; });
        if (!starts.empty()) {
            EXPECT_EQ(starts.back().to, Director::get().runningScene());
            EXPECT_NE(runningLayer<PlayArea>(), nullptr);
        }
        return starts;
    }

    // From the level map of a new game, by taps: level 1, then START GAME on its power-up
    // screen, and the popup that opens there, once shown.
    WelcomeScreen* openFromMap() {
        map = run<LevelScreen>(LevelScreen::createScene());
        h.advance(2.5);
        return startFromMap();
    }

    // Needs map to be set. Returns null when the power-up screen or the popup is missing, so
    // callers check the result before using it. The popup is nested in the power-up screen inside
    // the map and has no scene of its own, hence the map's scene is the one to watch.
    WelcomeScreen* startFromMap() {
        EXPECT_TRUE(h.tap(map->thumbnail(0)));
        h.advance(2.5);
        auto* powerUp = dynamic_cast<PowerUp*>(map->childByTag(LevelScreen::ViewTag(LevelScreen::PowerUpView)));
        if (!powerUp) return nullptr;
        EXPECT_TRUE(h.tap(powerUp->startButton()));
        h.advance(1.3);
        popup = dynamic_cast<WelcomeScreen*>(powerUp->childByTag(WelcomeScreen::WelcomeScreenTag));
        if (!popup) return nullptr;
        popupScene = map->parent();
        changesBefore = h.sceneChanges().size();
        h.advance(2.5);
        return popup;
    }

    struct Wallet {
        int coins, diamonds, units;
        bool operator==(const Wallet&) const = default;
    };
    static Wallet wallet() { return {getCoin(), getDiamond(), getTools()}; }
    // Reads what the store has committed, where wallet() asks the getters; the two agree once a
    // change has been written.
    Wallet committedWallet() {
        auto committed = h.store().committedSnapshot();
        return {committed["GameCoin"].asInt(), committed["GameDiamond"].asInt(), committed["GameTools"].asInt()};
    }

    int videosAsked() const { return static_cast<int>(callsOf("showVideoAd").size()); }

    WelcomeScreen* popup = nullptr;
    LevelScreen* map = nullptr;
    const engine::Node* popupScene = nullptr;
    std::size_t changesBefore = 0;
};

TEST_F(WelcomeScreenTest, ShowsTheLevelItGeneratesAndWaitsASecondBeforeOpening) {
    WhichLevel = 7;
    open();
    EXPECT_EQ(popup->levelLabel()->text(), "Level 7");
    EXPECT_EQ(popup->patientLabel()->text(), engine::format("%d", LevelTotalPatientCount));
    // Minutes and seconds are padded to two digits: 95 seconds would show as 01:35.
    EXPECT_EQ(popup->coinTargetLabel()->text(), engine::format("%d", LevelCoinTarget));
    EXPECT_EQ(popup->timeLabel()->text(),
              engine::format("%02d:%02d", LevelTotalSeconds / 60, LevelTotalSeconds % 60));
    EXPECT_GT(LevelTotalPatientCount, 0);
    EXPECT_EQ(popup->goalLabel()->text(), popup->GoalText);
    EXPECT_EQ(screenReports("ferlacq : WelcomeScreen"), 1);

    EXPECT_FALSE(h.tap(popup->playButton())) << "nothing can be tapped before the popup opens";
    // At 0.9 s the content is still at scale 0, and by 2.4 s it must have its full size. The 2.5 s
    // wait in openAlone() covers this entry.
    h.advance(0.9);
    EXPECT_EQ(popup->content()->scale(), 0);
    h.advance(1.5);
    EXPECT_FLOAT_EQ(popup->content()->scale(), 1);
    EXPECT_EQ(popup->backdrop()->opacity(), 255);
    std::optional<engine::Point> close = h.tapPoint(popup->closeButton());
    ASSERT_TRUE(close.has_value());
    EXPECT_GT(close->x, 1136) << "the close button lies off screen";
    EXPECT_TRUE(h.tap(popup->playButton()));
}

// PlayWhileVideoPending asks for the video and then taps PLAY before it pays, so the reward
// reaches a popup that is already starting.
enum class Start { Play, Video, PlayWhileVideoPending };

struct StartCase {
    const char* name;
    Start start;
    int powerUp;  // -1: none chosen
};

class StartPaths : public WelcomeScreenTest, public ::testing::WithParamInterface<StartCase> {};

// However the player hurries (PLAY twice, the video paying twice, PLAY after the reward), the
// level starts once and the chosen power-up is used up once.
TEST_P(StartPaths, StartTheFloorOnceAndArmThePowerUpOnce) {
    const StartCase& c = GetParam();
    if (c.powerUp >= 0) choosePowerUp(c.powerUp, 2);
    openAlone();
    const bool byVideo = c.start == Start::Video;
    if (c.start != Start::Play) {
        ASSERT_TRUE(h.tap(popup->videoButton()));
        EXPECT_EQ(videosAsked(), 1);
        h.advance(1);
        EXPECT_TRUE(floorStarts().empty()) << "no start before the video pays";
    }
    if (c.start != Start::Video) {
        ASSERT_TRUE(h.tap(popup->playButton()));
    }
    // The video pays twice. When the reward starts the level, the stored flag must be down even
    // after the second payment. When PLAY has started it already, the reward has nothing to start
    // and the flag must stay up.
    if (c.start != Start::Play) {
        AndroidJNI::getReward();
        h.step();
        AndroidJNI::getReward();
        h.step();
        EXPECT_TRUE(popup->isStarting());
        EXPECT_EQ(h.store().getBool(WelcomeScreen::VideoRewardKey), !byVideo)
            << "only the reward that started the level is spent";
    }
    // The results are ignored, since these late taps may well be refused; what counts is that they
    // neither add a start nor shift the first one.
    h.tap(popup->playButton());
    h.tap(popup->videoButton());
    h.advance(1.1);
    EXPECT_TRUE(floorStarts().empty()) << "the floor comes 1.2 s after the start";
    // Together with the 1.1 s before, this reaches 1.3 s, so the two checks enclose the 1.2 s
    // delay from both sides.
    h.advance(0.2);

    ASSERT_EQ(floorStarts().size(), 1u);
    EXPECT_EQ(floorStarts()[0].transition.kind, engine::Transition::Kind::Circle);
    EXPECT_FLOAT_EQ(floorStarts()[0].transition.seconds, 1.0f);
    // Long enough for a second start, had the extra taps or the second reward set one off, to show
    // up in the count.
    h.advance(3);
    EXPECT_EQ(floorStarts().size(), 1u);
    EXPECT_EQ(getIsAchievmentCompleted(0), byVideo ? 1 : 0) << "a watched video is counted once";
    // Two were armed, so a single start leaves one; using the power-up twice would leave none.
    if (c.powerUp >= 0) {
        EXPECT_TRUE(getPowerUP(c.powerUp));
        EXPECT_EQ(getManagePowerUPInView(c.powerUp), 1);
        EXPECT_EQ(DC_getGlobalLevelPowerUPUse(), 1);
        EXPECT_EQ(getIsAchievmentCompleted(2), 1);
    } else {
        for (int kind = 0; kind < 5; ++kind) EXPECT_FALSE(getPowerUP(kind)) << "power-up " << kind;
        EXPECT_EQ(DC_getGlobalLevelPowerUPUse(), 0);
        EXPECT_EQ(getIsAchievmentCompleted(2), 0);
    }
    EXPECT_EQ(getTools(), 50) << "the popup outside the level map charges no bar";
}

INSTANTIATE_TEST_SUITE_P(Cases, StartPaths,
                         ::testing::Values(StartCase{"play_with_power_up", Start::Play, SpeedPowerUp},
                                           StartCase{"play_without_power_up", Start::Play, -1},
                                           StartCase{"video_with_power_up", Start::Video, SpeedPowerUp},
                                           StartCase{"video_without_power_up", Start::Video, -1},
                                           StartCase{"reward_after_play", Start::PlayWhileVideoPending,
                                                     SpeedPowerUp}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WelcomeScreenTest, ASpentRewardDoesNotStartTheNextPopupByItself) {
    openAlone();
    ASSERT_TRUE(h.tap(popup->videoButton()));
    AndroidJNI::getReward();
    h.advance(2);
    ASSERT_EQ(floorStarts().size(), 1u);

    // The first popup was started by a reward. This one asks for a video that never pays, so a
    // start within 2 s could only come from a reward left over from before.
    openAlone();
    ASSERT_TRUE(h.tap(popup->videoButton()));
    h.advance(2);
    EXPECT_EQ(videosAsked(), 2);
    EXPECT_FALSE(popup->isStarting()) << "the next popup waits for its own video";
    EXPECT_TRUE(floorStarts().empty());
}

TEST_F(WelcomeScreenTest, AVideoThatNeverPaysLeavesPlayWorking) {
    openAlone();
    ASSERT_TRUE(h.tap(popup->videoButton()));
    // Far longer than the start delay, so a start made by merely asking for the video would show
    // here.
    h.advance(5);
    EXPECT_TRUE(floorStarts().empty());
    ASSERT_TRUE(h.tap(popup->playButton()));
    h.advance(1.3);
    EXPECT_EQ(floorStarts().size(), 1u);
}

struct ChargeCase {
    const char* name;
    int units;
    bool starts;
};

class PlayCharge : public WelcomeScreenTest, public ::testing::WithParamInterface<ChargeCase> {};

// PLAY over the level map takes ten units through its bar, or with fewer opens the shortage
// popup on store units and takes nothing.
TEST_P(PlayCharge, TakesTenUnitsOrOpensTheShortagePopup) {
    const ChargeCase& c = GetParam();
    h.store().setInt("GameTools", c.units);
    // Written out now because the shortage case expects no further write: without it, the
    // committed units could differ from the wallet though nothing was charged.
    h.store().flush();
    ASSERT_NE(openFromMap(), nullptr);
    const Wallet before = wallet();
    ASSERT_TRUE(h.tap(popup->playButton()));
    // Ten units are just enough and leave 0; with nine the wallet must still hold nine. Coins and
    // diamonds stay as they were in both cases.
    const Wallet after = c.starts ? Wallet{before.coins, before.diamonds, c.units - 10} : before;
    EXPECT_EQ(wallet(), after);
    EXPECT_EQ(committedWallet(), after) << "the charge is written at once";
    InsufficentGems* shortage = nullptr;
    for (engine::Node* child : popup->children()) {
        if (auto* gems = dynamic_cast<InsufficentGems*>(child)) shortage = gems;
    }
    EXPECT_EQ(shortage != nullptr, !c.starts);
    if (shortage) {
        EXPECT_EQ(shortage->z(), WelcomeScreen::ShortagePopupZ);
        EXPECT_EQ(shortage->shortageMode(), 2) << "the store-unit panel";
    }
    // Past the 1.2 s delay, so a start in spite of the shortage, or a second charge made along
    // with the start, would be seen.
    h.advance(2);
    EXPECT_EQ(floorStarts().size(), c.starts ? 1u : 0u);
    EXPECT_EQ(wallet(), after);
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayCharge,
                         ::testing::Values(ChargeCase{"exactly_ten", 10, true}, ChargeCase{"nine", 9, false},
                                           ChargeCase{"none", 0, false}, ChargeCase{"fifty", 50, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WelcomeScreenTest, TheVideoOverTheMapStartsWithoutCharging) {
    ASSERT_NE(openFromMap(), nullptr);
    // Taken once the popup is open, so the comparison covers only what the video start itself
    // might charge.
    const Wallet before = wallet();
    ASSERT_TRUE(h.tap(popup->videoButton()));
    AndroidJNI::getReward();
    h.advance(2);
    EXPECT_EQ(floorStarts().size(), 1u);
    EXPECT_EQ(wallet(), before);
}

// A new game from the title to the salon floor by taps alone, the wallet checked on each screen.
TEST_F(WelcomeScreenTest, ANewGameReachesTheFloorOfLevelOneByTaps) {
    const Wallet start = wallet();
    auto* title = run<MainScreen>(MainScreen::createScene());
    h.advance(1.5);
    ASSERT_TRUE(h.tap(title->playButton()));
    ASSERT_TRUE(h.runUntil([this] { return runningLayer<LevelScreen>() != nullptr; }, 600));
    EXPECT_EQ(wallet(), start);
    // startFromMap() works on this member, and here the map was reached from the title by a tap,
    // not opened by openFromMap().
    map = runningLayer<LevelScreen>();
    h.advance(2.5);
    ASSERT_NE(startFromMap(), nullptr);
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_EQ(wallet(), start);
    ASSERT_TRUE(h.tap(popup->playButton()));
    // Covers the 1.2 s delay and the one-second circle transition, 2.2 s in all, before the floor
    // is looked up.
    h.advance(2.5);
    ASSERT_EQ(floorStarts().size(), 1u);
    PlayArea* floor = runningLayer<PlayArea>();
    ASSERT_NE(floor, nullptr);
    EXPECT_EQ(wallet(), (Wallet{start.coins, start.diamonds, start.units - 10}));
    EXPECT_EQ(committedWallet(), wallet());
}

}  // namespace
