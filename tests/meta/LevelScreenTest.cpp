/*
 * Drives the level map with taps, the back key and the harness clock, and checks what it shows and
 * where it leads. Progress is written to the store or to globals such as isReplayLevel and
 * isFromSuccess before openMap, because the map takes them in as it arrives; several are used up
 * by that. Many checks then stand just before and just after the moment of an animation, while
 * settle() skips the arrival altogether. The tests cover pages and stars, the lock during a level
 * tap, the ways out to the title, the popups that open by themselves, the leaderboard and the
 * daily mark.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/DailyReward.h"
#include "Classes/meta/MainScreen.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/shop/UpgradePopup.h"
#include "Classes/state/MoreAppBTNCommon.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::Director;

// The width of one page of levels, so page p rests with the page layer at -(p - 1) * W.
constexpr float W = 1136;

class LevelScreenTest : public meta_test::MetaTest {
protected:
    LevelScreen* openMap() {
        map = run<LevelScreen>(LevelScreen::createScene());
        return map;
    }

    // The map slides in over its first two seconds; after that every side button is still.
    void settle() { h.advance(2.5); }

    // Marks the first `levels` levels as cleared with one star each. The star total is kept apart
    // from the stars per level and is added to, not set, so this is meant to be called once on a
    // fresh store.
    void clear(int levels) {
        setLevelReach(levels);
        for (int level = 0; level < levels; ++level) setHowManyStarInPerticularLevelOfShop(level, 1);
        incShopStar(levels);
    }

    // Scene changes after the map itself was put up.
    std::vector<test::Harness::SceneChange> leaving() const {
        std::vector<test::Harness::SceneChange> changes = h.sceneChanges();
        // Keeps only changes that start from the map's own scene. It reads the map's parent, so
        // the map must still be alive when this is called.
        std::erase_if(changes, [this](const auto& change) { return change.from != map->parent(); });
        return changes;
    }

    LevelScreen* map = nullptr;
};

// How many levels are cleared, the page the map must open on, and the index of the newest open
// level, counted from zero.
struct ProgressCase {
    int cleared;
    int page;
    int newest;  // -1 when every level is cleared
};

class MapProgress : public LevelScreenTest, public ::testing::WithParamInterface<ProgressCase> {};

TEST_P(MapProgress, OpensOnThePageOfTheNewestLevel) {
    const ProgressCase& c = GetParam();
    clear(c.cleared);
    openMap();
    if (c.newest >= 0) {
        // The scale is checked before time moves on, while the newest level is still shrunk to
        // nothing; after settle() it must be 1 like the others.
        EXPECT_EQ(map->thumbnail(c.newest)->scale(), 0) << "the newest level waits to pop in";
    }

    settle();
    EXPECT_EQ(map->currentPage(), c.page);
    EXPECT_FLOAT_EQ(map->pageLayer()->x(), -(c.page - 1) * W);
    // An arrow that leads nowhere is dimmed to 150: the left one on page 1 and the right one on
    // page 6.
    EXPECT_EQ(map->previousPageButton()->opacity(), c.page == 1 ? 150 : 255);
    EXPECT_EQ(map->nextPageButton()->opacity(), c.page == 6 ? 150 : 255);
    // clear() gives one star per level, so 23 cleared levels read "23/180", out of 60 levels with
    // three stars each.
    EXPECT_EQ(map->totalStarsLabel()->text(), engine::format("%d/180", c.cleared));
    for (int level = 0; level < LevelScreen::LevelCount; ++level) {
        engine::Sprite* thumb = map->thumbnail(level);
        // Indexes count from zero, so with 23 levels cleared index 23, the 24th level, is open too
        // and index 24 is the first locked one.
        bool unlocked = level <= c.cleared;
        // Locked levels differ by a single step of opacity, 254 against 255, which the eye cannot
        // tell apart; the picture below is what the player sees.
        EXPECT_EQ(thumb->opacity(), unlocked ? 255 : 254) << "level " << level + 1;
        EXPECT_EQ(thumb->pictureName(),
                  unlocked ? "LevelScreen_Thumb_Enable.png" : "LevelScreen_Thumb_Disable.png")
            << "level " << level + 1;
        EXPECT_EQ(thumb->scale(), 1) << "level " << level + 1;
        EXPECT_EQ(map->star(level, 0)->isVisible(), level < c.cleared) << "level " << level + 1;
    }
    // Numbers below ten are padded to two digits, and the label at index 8 belongs to level 9.
    EXPECT_EQ(map->levelNumber(8)->text(), "09");
    EXPECT_EQ(map->levelNumber(9)->text(), "10");
    if (c.newest >= 0) {
        EXPECT_TRUE(h.tapPoint(map->thumbnail(c.newest)).has_value()) << "the newest level is on screen";
    }
    EXPECT_EQ(screenReports("ferlacq : LevelScreen"), 1);
}

// A page holds ten levels, so index 23 lies on page 3. With all 60 cleared there is no newest
// level and the map opens on the last page.
INSTANTIATE_TEST_SUITE_P(Cases, MapProgress,
                         ::testing::Values(ProgressCase{0, 1, 0}, ProgressCase{23, 3, 23}, ProgressCase{60, 6, -1}));

TEST_F(LevelScreenTest, TheNewestLevelPopsInAfterASecondAndAHalf) {
    clear(23);
    openMap();
    engine::Sprite* newest = map->thumbnail(23);
    // Just short of the 1.5 s at which the level appears; the next wait ends at 1.9 s, when it has
    // reached full size.
    h.advance(1.45);
    EXPECT_EQ(newest->scale(), 0);
    h.advance(0.45);
    EXPECT_EQ(newest->scale(), 1);
    EXPECT_EQ(map->thumbnail(22)->scale(), 1) << "only the newest level pops in";
}

TEST_F(LevelScreenTest, TheStarsOfTheLastWinDropInOnceAtTheirTimes) {
    clear(4);
    // Index 3 is the last of the four cleared levels. It gets three stars and is then named as the
    // level whose stars are to be revealed.
    setHowManyStarInPerticularLevelOfShop(3, 3);
    setWhichLevelStarEffect(3);
    openMap();
    EXPECT_EQ(getWhichLevelStarEffect(), -1) << "the reveal is used up as soon as it is set going";

    const double starTimes[3] = {2.0 + 1.0 / 3, 2.0 + 2.0 / 3, 3.0};
    double at = h.time();
    for (int j = 0; j < 3; ++j) {
        // Each wait is worked out from the time really reached, so the rounding to whole frames
        // does not add up from star to star. The check runs 0.05 s before the star's time and
        // again shortly after it.
        h.advance(starTimes[j] - 0.05 - at);
        EXPECT_FALSE(map->star(3, j)->isVisible()) << "star " << j;
        h.advance(0.1);
        EXPECT_TRUE(map->star(3, j)->isVisible()) << "star " << j;
        at = h.time();
    }
    // The diamond follows the stars and appears between 3.62 and 3.72 s.
    h.advance(3.62 - at);
    EXPECT_FALSE(map->diamond(3)->isVisible());
    h.advance(0.1);
    EXPECT_TRUE(map->diamond(3)->isVisible());
    h.advance(1);
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(map->star(3, j)->scale(), 1);
        EXPECT_EQ(map->star(3, j)->opacity(), 255);
    }
    EXPECT_TRUE(map->star(2, 0)->isVisible()) << "other levels show their stars at once";

    // The next entry shows the stars at once.
    openMap();
    for (int j = 0; j < 3; ++j) {
        EXPECT_TRUE(map->star(3, j)->isVisible()) << "star " << j;
        // No actions on the star means that nothing was set going at all, since the first entry
        // had already used up the reveal.
        EXPECT_EQ(map->star(3, j)->actionCount(), 0u) << "star " << j;
    }
    EXPECT_TRUE(map->diamond(3)->isVisible());
}

TEST_F(LevelScreenTest, PageArrowsTurnThePagesUpToTheLast) {
    openMap();
    settle();
    // The tap reaches the dimmed arrow and counts as a hit, but the page must not change.
    ASSERT_TRUE(h.tap(map->previousPageButton()));
    h.advance(0.6);
    EXPECT_EQ(map->currentPage(), 1) << "page 1 has no previous page";
    for (int page = 2; page <= 6; ++page) {
        ASSERT_TRUE(h.tap(map->nextPageButton()));
        h.advance(0.6);
        EXPECT_EQ(map->currentPage(), page);
        EXPECT_FLOAT_EQ(map->pageLayer()->x(), -(page - 1) * W);
        EXPECT_EQ(map->previousPageButton()->opacity(), 255);
    }
    EXPECT_EQ(map->nextPageButton()->opacity(), 150);
    h.tap(map->nextPageButton());
    h.advance(0.6);
    EXPECT_EQ(map->currentPage(), 6) << "the dimmed arrow does not answer";
    ASSERT_TRUE(h.tap(map->previousPageButton()));
    h.advance(0.6);
    EXPECT_EQ(map->currentPage(), 5);
    EXPECT_EQ(map->nextPageButton()->opacity(), 255);
}

TEST_F(LevelScreenTest, ALevelTapLocksTheMapWhileThePopupOpens) {
    clear(5);
    openMap();
    settle();
    // With five levels cleared, indexes 0 to 5 are open, so index 6 is the first that must not
    // answer.
    engine::Sprite* locked = map->thumbnail(6);
    ASSERT_TRUE(h.tap(locked));
    EXPECT_EQ(WhichLevel, 1) << "a locked level does not answer";

    ASSERT_TRUE(h.tap(map->thumbnail(2)));
    // WhichLevel counts from one, so the thumbnail at index 2 selects level 3.
    EXPECT_EQ(WhichLevel, 3);
    EXPECT_EQ(h.audio().playsOf("card match particle.mp3").size(), 1u);
    h.advance(0.3);
    // Both taps land on their targets 0.3 s after the first one, so only the lock can be what
    // keeps the level and the page as they were.
    ASSERT_TRUE(h.tap(map->thumbnail(4)));
    ASSERT_TRUE(h.tap(map->nextPageButton()));
    EXPECT_EQ(WhichLevel, 3) << "taps during the lock are ignored";
    EXPECT_EQ(map->currentPage(), 1);
}

// A level tapped while the map still slides in: the map's own parts stay off the screen under
// the power-up screen instead of finishing their slide onto it.
TEST_F(LevelScreenTest, ALevelTappedWhileTheMapSlidesInLeavesTheMapOffTheScreen) {
    clear(5);
    openMap();
    // The map takes two seconds to slide in, so at this moment its parts are still moving while
    // the level can already be tapped.
    h.advance(1.15);
    ASSERT_TRUE(h.tap(map->thumbnail(2)));
    h.advance(2.5);
    ASSERT_NE(map->childByTag(LevelScreen::ViewTag(LevelScreen::PowerUpView)), nullptr);
    // These are the places off the screen where the parts end up. A slide-in still at work would
    // have carried them to their resting places within the 2.5 s waited.
    EXPECT_FLOAT_EQ(map->totalStarsPlate()->y(), 320 + 1225);
    EXPECT_FLOAT_EQ(map->nextPageButton()->x(), W + 410);
    EXPECT_FLOAT_EQ(map->previousPageButton()->x(), -410);
    EXPECT_FLOAT_EQ(map->sideButton(LevelScreen::Home)->x(), -450);
}

TEST_F(LevelScreenTest, BackKeyLeavesForTheTitleOnlyOnceEnabled) {
    openMap();
    // Half a second is too early for the key listener, so this press must be lost and not kept for
    // later.
    h.advance(0.5);
    h.pressBack();
    h.step();
    EXPECT_TRUE(leaving().empty()) << "the key listener waits a second";

    settle();
    h.pressBack();
    h.step();
    ASSERT_EQ(leaving().size(), 1u);
    EXPECT_EQ(leaving()[0].transition, engine::Transition::circle(0.5f));
    h.advance(1);
    EXPECT_NE(runningLayer<MainScreen>(), nullptr);
}

TEST_F(LevelScreenTest, HomeLeavesForTheTitleWithALongerFade) {
    openMap();
    settle();
    ASSERT_TRUE(h.tap(map->sideButton(LevelScreen::Home)));
    // Nothing happens yet at 0.4 s, and the change has come by 0.6 s, so the button has about half
    // a second before the map is left.
    h.advance(0.4);
    EXPECT_TRUE(leaving().empty());
    h.advance(0.2);
    ASSERT_EQ(leaving().size(), 1u);
    EXPECT_EQ(leaving()[0].transition, engine::Transition::circle(1.0f));
}

TEST_F(LevelScreenTest, ARetryArrivalOpensThePowerUpScreenWithoutTheMap) {
    clear(8);
    // Together with WhichLevel this is how a retry reaches the map. The map must clear the flag
    // while arriving, or its next entry would skip the level pages as well.
    isReplayLevel = true;
    WhichLevel = 7;
    openMap();
    EXPECT_FALSE(isReplayLevel) << "a later entry shows the map again";
    EXPECT_NE(dynamic_cast<PowerUp*>(map->childByTag(LevelScreen::ViewTag(LevelScreen::PowerUpView))), nullptr);
    EXPECT_EQ(map->currentViewId(), LevelScreen::PowerUpView);
    settle();
    // The page layer is still parked at 2000, off to the right, even after the time a normal
    // arrival needs.
    EXPECT_FLOAT_EQ(map->pageLayer()->x(), 2000) << "the map does not slide in";
    EXPECT_EQ(WhichLevel, 7);
    h.pressBack();
    h.step();
    EXPECT_TRUE(leaving().empty()) << "the map's back key waits while a popup is open";
}

TEST_F(LevelScreenTest, AWinWithARewardWaitingOpensTheUpgradesAndThenTheDailyReward) {
    clear(8);
    isFromSuccess = true;
    // Both flags are raised at once, so the two popups have to come one after the other instead of
    // together.
    isRewardAvailable = true;
    openMap();
    h.advance(0.55);
    EXPECT_NE(meta_test::MetaTest::layerOf<UpgradePopup>(map), nullptr) << "the upgrades open at once";
    // The button is moved far outside the screen, not removed, so it can still be asked for its
    // position.
    EXPECT_EQ(map->moreApps()->position(), (engine::Point{100000, 100000})) << "the more-apps button makes way";
    EXPECT_EQ(meta_test::MetaTest::layerOf<DailyReward>(map), nullptr);
    h.advance(0.7);
    EXPECT_NE(meta_test::MetaTest::layerOf<DailyReward>(map), nullptr) << "the daily reward follows 0.6 s later";
    EXPECT_FALSE(isRewardAvailable);
}

// After a win with nothing to recommend, the upgrade popup takes itself away; the map is then
// its own view again and its back key still leads to the title.
TEST_F(LevelScreenTest, AWinWithNothingToRecommendLeavesTheMapAnsweringItsBackKey) {
    // One cleared level is too little for a recommendation, which makes the upgrade popup close by
    // itself.
    clear(1);
    isFromSuccess = true;
    openMap();
    h.advance(0.55);
    EXPECT_EQ(map->currentViewId(), LevelScreen::MapView) << "the upgrades after a win keep the map's view";
    settle();
    ASSERT_EQ(meta_test::MetaTest::layerOf<UpgradePopup>(map), nullptr) << "nothing to recommend after level 1";
    EXPECT_EQ(map->currentViewId(), LevelScreen::MapView);
    h.pressBack();
    h.step();
    // Exactly one change of scene shows that the back key works again, so the popup that came and
    // went has not left the map believing that a popup is open.
    EXPECT_EQ(leaving().size(), 1u);
}

TEST_F(LevelScreenTest, LeaderboardSignsInFirstThenShowsTheLevelsCleared) {
    clear(12);
    openMap();
    settle();
    ASSERT_TRUE(h.tap(map->sideButton(LevelScreen::Leaderboard)));
    h.advance(0.6);
    EXPECT_EQ(callsOf("signin").size(), 1u);
    EXPECT_TRUE(callsOf("showLeaderboard").empty());

    // Plays the part of the platform confirming the sign-in; until then the button asks for a
    // sign-in and sends neither a score nor the request to show the board.
    isSignIn = true;
    h.advance(1);
    ASSERT_TRUE(h.tap(map->sideButton(LevelScreen::Leaderboard)));
    h.advance(0.6);
    std::vector<bridge_test::PlatformCall> scores = callsOf("submitScore");
    ASSERT_EQ(scores.size(), 1u);
    // The score is the 12 set by clear(12), sent to the board before it is shown.
    EXPECT_EQ(scores[0].args, (std::vector<bridge::PlatformArg>{LeaderboardId, 12}));
    EXPECT_EQ(callsOf("showLeaderboard").size(), 1u);
    EXPECT_EQ(callsOf("signin").size(), 1u);
}

// The kind, count and claimed flag given to the third card, and whether the map must show its mark
// for them.
struct DailyMarkCase {
    const char* name;
    int kind;
    int count;
    bool claimed;
    bool shown;
};

class DailyMark : public LevelScreenTest, public ::testing::WithParamInterface<DailyMarkCase> {};

TEST_P(DailyMark, ShowsWhileACardWaitsToBeClaimed) {
    const DailyMarkCase& c = GetParam();
    engine::Store& store = Director::get().store();
    // The three cards start as kind 1, whose counter is set to zero below, so the first two can
    // never be ready and only the third decides about the mark.
    for (int card = 0; card < 3; ++card) store.setInt(engine::format("DailyChallenge_1_%d", card), 1);
    store.setInt("DailyChallenge_1_2", c.kind);
    store.setBool("FirstTimeComplet_1_2", c.claimed);
    // The stored counters are numbered from one, so kind 0 is found under 1 and kind 6 under 7.
    for (int kind = 0; kind < 7; ++kind) store.setInt(engine::format("Archiement_%d_Count_1", kind + 1), 0);
    bool damaged = c.kind < 0 || c.kind > 5;
    // A damaged kind is read as kind 0, so the progress is counted there. Kind 9 with 3 then
    // reaches the target of 3 and shows the mark, while -2 with 2 falls one short.
    incAchievment(damaged ? 0 : c.kind, c.count, 0);
    openMap();
    EXPECT_EQ(map->dailyMark()->isVisible(), c.shown);
    // A damaged kind must leave a line in the log, and a valid one must not.
    EXPECT_EQ(h.logged("holds kind"), damaged);
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyMark,
                         ::testing::Values(DailyMarkCase{"videos_reached", 0, 3, false, true},
                                           DailyMarkCase{"videos_short", 0, 2, false, false},
                                           DailyMarkCase{"customers_reached", 1, 50, false, true},
                                           DailyMarkCase{"coins_short", 4, 999, false, false},
                                           DailyMarkCase{"coins_reached", 4, 1000, false, true},
                                           DailyMarkCase{"claimed", 3, 9, true, false},
                                           DailyMarkCase{"damaged_kind_reads_as_videos", 9, 3, false, true},
                                           DailyMarkCase{"negative_kind_reads_as_videos", -2, 2, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
