/*
 * Plays the daily-challenge popup through the real map: cards are planted in the store, progress
 * is added with incAchievment, and the popup is then opened and tapped as a player would. openMap
 * and openPopup fill the fixture's map and popup pointers, and the later steps work on whatever
 * those last held, so the order is cards, map, popup. Some suites take the wall clock out of game
 * time to check the countdown and the day change. The last one swaps the Director's store to cut a
 * claim short before a chosen write and looks at what survives.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/meta/DailyChallenge.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/meta/MetaFixture.h"
#include "tests/state/StateFixture.h"

namespace {

using engine::Director;

// Local midnight that starts the harness's first day (the clock is in UTC).
constexpr std::int64_t Midnight = test::Harness::kStartEpoch - 10 * 3600;
constexpr std::int64_t Day = 24 * 3600;

class DailyChallengeTest : public meta_test::MetaTest {
protected:
    // Overwrites the kinds of the three cards and clears their claimed flags, so a claim left by
    // earlier steps cannot leak in. The list needs at least three entries, because the index is
    // not checked.
    void setCards(std::vector<int> kinds) {
        for (int card = 0; card < 3; ++card) {
            Director::get().store().setInt(engine::format("DailyChallenge_1_%d", card),
                                           kinds[static_cast<std::size_t>(card)]);
            Director::get().store().setBool(engine::format("FirstTimeComplet_1_%d", card), false);
        }
    }

    LevelScreen* openMap() {
        map = run<LevelScreen>(LevelScreen::createScene());
        h.advance(2.5);
        return map;
    }

    // Taps the map's daily-challenge button and waits for the popup's cards.
    DailyChallenge* openPopup() {
        EXPECT_TRUE(h.tap(map->sideButton(LevelScreen::DailyChallenge)));
        h.advance(2);
        // Cleared first so that a popup from an earlier opening is not handed back when the tap
        // opens nothing; the callers then see null and stop.
        popup = nullptr;
        for (engine::Node* child : map->children()) {
            // A popup that was closed can still be among the map's children, so the type alone is
            // not enough and only one that is showing counts.
            if (auto* found = dynamic_cast<DailyChallenge*>(child); found && found->isShowing()) popup = found;
        }
        return popup;
    }

    void closePopup() {
        ASSERT_TRUE(h.tap(popup->closeButton()));
        // The map slides back in and its buttons come to rest.
        h.advance(3.0);
    }

    LevelScreen* map = nullptr;
    DailyChallenge* popup = nullptr;
};

// One card's kind and the progress added to it, followed by what the popup must show: the text,
// the bar's percentage and whether the coins can be claimed.
struct CardCase {
    const char* name;
    int kind;
    int count;
    const char* shows;
    float percent;
    bool claimable;
};

class DailyCards : public DailyChallengeTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(DailyCards, ShowProgressClampedToTheTarget) {
    const CardCase& c = GetParam();
    setCards({c.kind, 1, 3});
    // A kind outside 0 to 5 is expected to be read as kind 0, so its progress is counted there.
    // Kind 11 with a count of 3 therefore has to show "3/3".
    incAchievment(c.kind >= 0 && c.kind < 6 ? c.kind : 0, c.count, 0);
    openMap();
    ASSERT_NE(openPopup(), nullptr);
    EXPECT_EQ(popup->countLabel(0)->text(), c.shows);
    EXPECT_FLOAT_EQ(popup->progressBar(0)->percentage(), c.percent);
    // The panel's tag and the completed label must agree: both appear once the target is reached,
    // and neither does one short of it, as with 999 of 1000.
    EXPECT_EQ(popup->coinPanel(0)->tag() == DailyChallenge::Claimable, c.claimable);
    EXPECT_EQ(popup->completedLabel(0) != nullptr, c.claimable);
    EXPECT_EQ(popup->card(0)->scale(), 1);
    EXPECT_EQ(screenReports("Welkabury  : DailyChallenge"), 1);
}

// The percentage is a whole number rounded down: 25 of 50 gives 50, while 999 of 1000 gives 99 and
// not 99.9. Progress past the target is cut back to it, so 5 of 3 shows "3/3" and 1200 of 1000
// shows "1000/1000".
INSTANTIATE_TEST_SUITE_P(Cases, DailyCards,
                         ::testing::Values(CardCase{"videos_above_target", 0, 5, "3/3", 100, true},
                                           CardCase{"customers_half_way", 1, 25, "25/50", 50, false},
                                           CardCase{"coin_awards_short", 4, 999, "999/1000", 99, false},
                                           CardCase{"coin_awards_reached", 4, 1200, "1000/1000", 100, true},
                                           CardCase{"damaged_kind_reads_as_videos", 11, 3, "3/3", 100, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyChallengeTest, ACardIsClaimedOnceAndStaysClaimed) {
    setCards({1, 4, 0});
    incAchievment(1, 50, 0);
    openMap();
    ASSERT_NE(openPopup(), nullptr);
    EXPECT_EQ(popup->coinLabel(0)->text(), "Claim 150");
    int coins = getCoin();
    // Both taps land with no time advanced between them, so the second must be refused by the
    // claim itself and not by an animation that has moved the panel away.
    ASSERT_TRUE(h.tap(popup->coinPanel(0)));
    ASSERT_TRUE(h.tap(popup->coinPanel(0)));
    EXPECT_EQ(getCoin(), coins + 150) << "a double tap pays once";
    EXPECT_EQ(popup->coinLabel(0)->text(), "Claimed");
    // The committed snapshot is read, not the live values, to prove that the claim and its coins
    // were both written out by the time the taps returned.
    EXPECT_EQ(h.store().committedSnapshot()["FirstTimeComplet_1_0"], engine::Value(true));
    EXPECT_EQ(h.store().committedSnapshot()["GameCoin"], engine::Value(coins + 150));

    DailyChallenge* closed = popup;
    closePopup();
    EXPECT_FALSE(h.tapPoint(closed->coinPanel(0)).has_value()) << "a closed popup cannot be tapped";
    EXPECT_EQ(map->currentViewId(), LevelScreen::MapView);
    ASSERT_NE(openPopup(), nullptr);
    // Reopening builds a new popup, so the "Claimed" text checked next comes from the stored flag
    // and not from a label left over from the first one.
    ASSERT_NE(popup, closed);
    EXPECT_EQ(popup->coinLabel(0)->text(), "Claimed");
    ASSERT_TRUE(h.tap(popup->coinPanel(0)));
    EXPECT_EQ(getCoin(), coins + 150);
}

TEST_F(DailyChallengeTest, AClaimMadeElsewhereMeanwhilePaysNothingHere) {
    setCards({0, 1, 3});
    incAchievment(0, 3, 0);
    openMap();
    ASSERT_NE(openPopup(), nullptr);
    ASSERT_EQ(popup->coinPanel(0)->tag(), DailyChallenge::Claimable);
    // The flag is set behind the open popup's back. Its panel still carries the Claimable tag, so
    // the tap pays nothing only if the claim looks at the store again before paying.
    Director::get().store().setBool("FirstTimeComplet_1_0", true);
    int coins = getCoin();
    ASSERT_TRUE(h.tap(popup->coinPanel(0)));
    EXPECT_EQ(getCoin(), coins);
}

TEST_F(DailyChallengeTest, TheMapsMarkFollowsTheClaims) {
    setCards({0, 1, 3});
    incAchievment(0, 3, 0);
    openMap();
    EXPECT_TRUE(map->dailyMark()->isVisible());
    ASSERT_NE(openPopup(), nullptr);
    ASSERT_TRUE(h.tap(popup->coinPanel(0)));
    closePopup();
    EXPECT_FALSE(map->dailyMark()->isVisible());
}

struct ClockCase {
    int hour, minute, second;
    const char* shows;
};

class DailyCountdown : public DailyChallengeTest, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(DailyCountdown, ShowsTheTimeLeftUntilLocalMidnight) {
    const ClockCase& c = GetParam();
    setCards({0, 1, 3});
    openMap();
    ASSERT_NE(openPopup(), nullptr);
    // With the wall clock cut loose from game time, the frame stepped below refreshes the
    // countdown without moving the second under test.
    h.setClockFollowsGameTime(false);
    h.setWallClock(Midnight + c.hour * 3600 + c.minute * 60 + c.second);
    h.step();
    EXPECT_EQ(popup->countdown()->text(), c.shows);
}

// 10:15:30 is 36930 s into the day, which leaves 86400 - 36930 = 49470 s, or 13:44:30. Midnight
// itself counts as the start of a full day and shows 24:00:00, not zero.
INSTANTIATE_TEST_SUITE_P(Cases, DailyCountdown,
                         ::testing::Values(ClockCase{10, 15, 30, "13:44:30"}, ClockCase{10, 0, 0, "14:00:00"},
                                           ClockCase{23, 59, 59, "00:00:01"}, ClockCase{0, 0, 0, "24:00:00"}));

// The cards are drawn when the game starts: a session running past midnight keeps them, the next
// start on another day of the month draws new ones, and the same day of the next month does not.
struct DayCase {
    const char* name;
    std::int64_t later;
    bool restart;
    bool newCards;
};

class DailyDays : public DailyChallengeTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DailyDays, CardsChangeOnlyWhenAStartFindsAnotherDay) {
    const DayCase& c = GetParam();
    h.setClockFollowsGameTime(false);
    h.setWallClock(Midnight + 23 * 3600);
    CommonInit();
    incAchievment(0, 3, 0);
    incAchievment(1, 50, 0);
    incAchievment(3, 5, 0);
    // Planted after CommonInit, which may draw cards of its own for the day and would otherwise
    // replace these.
    setCards({0, 1, 3});
    openMap();
    ASSERT_NE(openPopup(), nullptr);
    ASSERT_TRUE(h.tap(popup->coinPanel(1)));
    closePopup();

    // The base is 23:00, so two hours more is 01:00 on the next day, while 31 days more is 23:00
    // on the same day of the following month.
    h.setWallClock(Midnight + 23 * 3600 + c.later);
    if (c.restart) CommonInit();
    openMap();
    ASSERT_NE(openPopup(), nullptr);
    // The card claimed earlier serves as the marker: new cards come with their claims cleared, so
    // a panel that still says "Claimed" means the old cards were kept.
    bool claimedShown = popup->coinLabel(1)->text() == "Claimed";
    EXPECT_EQ(!claimedShown, c.newCards);
    EXPECT_EQ(h.store().getBool("FirstTimeComplet_1_1"), !c.newCards);
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyDays,
                         ::testing::Values(DayCase{"session_past_midnight", 2 * 3600, false, false},
                                           DayCase{"restart_next_day", 2 * 3600, true, true},
                                           DayCase{"restart_same_day_next_month", 31 * Day, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// A claim killed before either of its writes keeps neither: no coins without the claim, and no
// claim without the coins.
class DailyClaimKill : public DailyChallengeTest, public ::testing::WithParamInterface<const char*> {
protected:
    // The recording store works on a store that is local to the test body and gone by now, so the
    // Director gets a fresh one before the base class tears down.
    void TearDown() override {
        Director::get().setStore(std::make_unique<engine::SqliteStore>(engine::SqliteStore::kInMemory));
        DailyChallengeTest::TearDown();
    }
};

TEST_P(DailyClaimKill, PaysOnceInAll) {
    engine::SqliteStore backing(engine::SqliteStore::kInMemory);
    auto recording = std::make_unique<state_test::RecordingStore>(backing);
    // Ownership moves to the Director on the next line, so a plain pointer is kept to arm the kill
    // later.
    state_test::RecordingStore* store = recording.get();
    Director::get().setStore(std::move(recording));
    LoadFirstTimeData();
    setCards({1, 0, 3});
    incAchievment(1, 50, 0);
    // Flushed so that the starting coins and cards outlast the kill; what is missing afterwards
    // can then only be the claim's own writes.
    backing.flush();
    int coins = getCoin();
    openMap();
    ASSERT_NE(openPopup(), nullptr);
    // Armed only once the popup is open, so that a write made while the map and popup are set up
    // cannot trigger it.
    store->killBefore(GetParam());
    EXPECT_THROW(h.tap(popup->coinPanel(0)), state_test::Killed);
    backing.kill();
    EXPECT_EQ(backing.getInt("GameCoin"), coins);
    EXPECT_FALSE(backing.getBool("FirstTimeComplet_1_0"));
}

INSTANTIATE_TEST_SUITE_P(Cases, DailyClaimKill, ::testing::Values("FirstTimeComplet_1_0", "GameCoin"));

}  // namespace
