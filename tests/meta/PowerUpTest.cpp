/*
 * Checks the power-up screen as reached from the level map: the cards a level offers, the choice
 * recorded for play, payment by diamonds or video, and the marks that popups above it refresh.
 * openFor() sets the progress, opens the map as a retry and returns the screen found by its view
 * tag. Power-ups a test wants owned from the start are stored before that call. The last group
 * swaps in a store that fails at a chosen write, to show that a purchase is saved whole or not at
 * all.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/meta/AchievmentPopup.h"
#include "Classes/meta/DailyChallenge.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/shop/InsufficentGems.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "tests/meta/MetaFixture.h"
#include "tests/state/StateFixture.h"

namespace {

using engine::Director;

class PowerUpTest : public meta_test::MetaTest {
protected:
    // The map opened as a retry of `level` goes straight to its power-up screen.
    PowerUp* openFor(int level, int cleared) {
        // The reach, the level and the retry flag are set before the scene is created, since they
        // decide which screen it goes to. The result is null if the map holds no power-up view.
        setLevelReach(cleared);
        WhichLevel = level;
        isReplayLevel = true;
        map = run<LevelScreen>(LevelScreen::createScene());
        screen = dynamic_cast<PowerUp*>(map->childByTag(LevelScreen::ViewTag(LevelScreen::PowerUpView)));
        h.advance(2.5);
        return screen;
    }

    // Writes straight to the store; getDiamond() reads the same balance back.
    void setDiamonds(int diamonds) {
        Director::get().store().setInt("GameDiamond", diamonds);
    }

    // Counts plays since the test began, the opening included, so a test that needs the effect of
    // one tap compares with an earlier count.
    std::size_t plays(const std::string& file) { return h.audio().playsOf(file).size(); }

    LevelScreen* map = nullptr;
    PowerUp* screen = nullptr;
};

// In the cases below, level is one more than cleared: the player is on the first level not yet
// cleared.
struct OfferCase {
    const char* name;
    int level;
    int cleared;
    // What each card shows: a power-up name, or the level that unlocks it.
    std::vector<std::string> texts;
    int price;
};

class Offers : public PowerUpTest, public ::testing::WithParamInterface<OfferCase> {};

TEST_P(Offers, CardsShowTheLevelsOffersAndPrice) {
    const OfferCase& c = GetParam();
    ASSERT_NE(openFor(c.level, c.cleared), nullptr);
    EXPECT_EQ(screen->price(), c.price);
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(screen->cardText(slot)->text(), c.texts[static_cast<std::size_t>(slot)]) << "slot " << slot;
        // The expected text itself tells whether the card is locked, so the cases need no separate
        // flag.
        bool locked = c.texts[static_cast<std::size_t>(slot)].starts_with("POWER UP UNLOCK");
        // Opacity doubles as a state: 255 is a card that can still be obtained, 254 one that is
        // locked or, in the tests below, already owned. The difference of one can't be seen on
        // screen.
        EXPECT_EQ(screen->card(slot)->opacity(), locked ? 254 : 255) << "slot " << slot;
        EXPECT_EQ(screen->card(slot)->scale(), 1) << "slot " << slot;
        // Slot 0 is left out because it is paid for by watching a video, not with diamonds.
        if (slot > 0 && !locked) {
            EXPECT_EQ(screen->priceLabel(slot)->text(), engine::format("%d", c.price));
        }
    }
    EXPECT_FLOAT_EQ(screen->backButton()->x(), 47);
    EXPECT_EQ(screenReports("Welkabury  : PowerUp"), 1);
}

// The slots unlock one by one, at levels 3, 8 and 12. Two cases sit on either side of the price
// change: with 15 levels cleared a power-up costs 4 diamonds, with 16 it costs 8.
INSTANTIATE_TEST_SUITE_P(
    Cases, Offers,
    ::testing::Values(
        OfferCase{"level_1", 1, 0,
                  {"POWER UP UNLOCK AT LEVEL 3", "POWER UP UNLOCK AT LEVEL 8", "POWER UP UNLOCK AT LEVEL 12"}, 4},
        OfferCase{"level_3", 3, 2, {"Extra Tip", "POWER UP UNLOCK AT LEVEL 8", "POWER UP UNLOCK AT LEVEL 12"}, 4},
        OfferCase{"level_8", 8, 7, {"Extra Tip", "Serve Customer Directly", "POWER UP UNLOCK AT LEVEL 12"}, 4},
        OfferCase{"level_9", 9, 8, {"Complete Running Process", "Extra Tip", "POWER UP UNLOCK AT LEVEL 12"}, 4},
        OfferCase{"level_12", 12, 11, {"More Customer", "Speed Up Shop Women", "Serve Customer Directly"}, 4},
        OfferCase{"fifteen_cleared", 16, 15, {"Complete Running Process", "Extra Tip", "Speed Up Shop Women"}, 4},
        OfferCase{"sixteen_cleared", 17, 16, {"Speed Up Shop Women", "Serve Customer Directly", "More Customer"}, 8},
        OfferCase{"level_60", 60, 59, {"Complete Running Process", "Speed Up Shop Women", "Serve Customer Directly"},
                  8}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PowerUpTest, StartGameWithoutAChoiceRecordsNone) {
    openFor(1, 0);
    ASSERT_TRUE(h.tap(screen->startButton()));
    EXPECT_EQ(WhichPowerupUseInPlayarea, -1);
    EXPECT_EQ(getPowerUpGoingToUse(), -1);
    // The second tap comes 0.5 s after the first, well inside the 5 s lock. It lands on the
    // button, yet the sound count stays at 1.
    h.advance(0.5);
    ASSERT_TRUE(h.tap(screen->startButton()));
    EXPECT_EQ(plays("start button tap.mp3"), 1u) << "no tap during the 5 s after START GAME";
}

TEST_F(PowerUpTest, UseThenStartRecordsTheChosenPowerUpOnce) {
    // Power-up ids are not slots. At level 9, id 1 is the card in slot 1 and id 4 the card in slot
    // 0.
    SetManagePowerUPInView(1, 2);
    openFor(9, 8);
    EXPECT_EQ(screen->useButton(1)->scale(), 1) << "an owned power-up shows USE";
    EXPECT_EQ(screen->counterLabel(1)->text(), "2");
    EXPECT_EQ(screen->card(1)->opacity(), 254);

    ASSERT_TRUE(h.tap(screen->useButton(1)));
    EXPECT_EQ(screen->selectedSlot(), 1);
    h.advance(1);
    // The chosen card has moved to its selected place while its neighbour has shrunk away.
    EXPECT_FLOAT_EQ(screen->card(1)->x(), 555);
    EXPECT_EQ(screen->card(0)->scale(), 0);
    ASSERT_TRUE(h.tap(screen->startButton()));
    EXPECT_EQ(WhichPowerupUseInPlayarea, 1);
    EXPECT_EQ(getPowerUpGoingToUse(), 1);
    EXPECT_TRUE(h.logged("InforamationAoutPowerup2.at(WhichLevel-1).at(0) = 1"));
    EXPECT_EQ(getManagePowerUPInView(1), 2) << "using one is the level's business, not this screen's";
}

TEST_F(PowerUpTest, UseThenXPutsTheCardBackAndStartsWithNone) {
    SetManagePowerUPInView(4, 1);
    openFor(9, 8);
    ASSERT_TRUE(h.tap(screen->useButton(0)));
    h.advance(1);
    ASSERT_TRUE(h.tap(screen->closeButton(0)));
    EXPECT_EQ(screen->selectedSlot(), -1);
    // Gives the card time to slide back to its own place at x 336 and the others time to grow
    // back.
    h.advance(1.1);
    EXPECT_FLOAT_EQ(screen->card(0)->x(), 336);
    EXPECT_EQ(screen->card(1)->scale(), 1);
    EXPECT_EQ(screen->useButton(0)->scale(), 1);
    ASSERT_TRUE(h.tap(screen->startButton()));
    EXPECT_EQ(WhichPowerupUseInPlayarea, -1);
}

TEST_F(PowerUpTest, BuyingWithDiamondsDebitsTheBarAndShowsUse) {
    openFor(9, 8);
    // Set after the screen has opened, so the purchase has to use the balance at the moment of the
    // tap: 10 - 4 = 6.
    setDiamonds(10);
    ASSERT_TRUE(h.tap(screen->card(1)));
    EXPECT_EQ(getDiamond(), 6);
    EXPECT_EQ(getManagePowerUPInView(1), 1);
    EXPECT_EQ(screen->card(1)->opacity(), 254);
    EXPECT_EQ(screen->useButton(1)->scale(), 1);
    EXPECT_EQ(screen->buyButton(1)->scale(), 0);
    // No time passes between the tap and this check, so the debit must be committed as part of the
    // purchase.
    EXPECT_EQ(h.store().committedSnapshot()["GameDiamond"], engine::Value(6));
    // The wait sets this tap apart from a double tap: it is refused because the card is owned.
    h.advance(1.1);
    ASSERT_TRUE(h.tap(screen->card(1)));
    EXPECT_EQ(getDiamond(), 6) << "an owned card takes no second payment";
}

TEST_F(PowerUpTest, TooFewDiamondsBuyNothingAndOpenTheShortagePopup) {
    openFor(9, 8);
    // One diamond short of the price of 4.
    setDiamonds(3);
    ASSERT_TRUE(h.tap(screen->card(1)));
    EXPECT_EQ(getDiamond(), 3);
    EXPECT_EQ(getManagePowerUPInView(1), 0);
    // Still 255, so the card remains on offer.
    EXPECT_EQ(screen->card(1)->opacity(), 255);
    // The popup is expected as a direct child of the power-up screen, since layerOf() looks no
    // deeper.
    InsufficentGems* shortage = meta_test::MetaTest::layerOf<InsufficentGems>(screen);
    ASSERT_NE(shortage, nullptr);
    EXPECT_EQ(shortage->shortageMode(), 1) << "the diamonds case";
}

TEST_F(PowerUpTest, ALockedCardShakesAndAnOwnedCardIgnoresTapsOffItsButtons) {
    // This gives the test an owned card in slot 0 beside the card in slot 2, which stays locked
    // until level 12.
    SetManagePowerUPInView(4, 1);
    openFor(9, 8);
    std::size_t sounds = plays("object selection tap_common.mp3");
    ASSERT_TRUE(h.tap(screen->card(2)));
    EXPECT_GT(screen->card(2)->actionCount(), 0u) << "the locked card shakes";
    EXPECT_EQ(plays("object selection tap_common.mp3"), sounds + 1);

    engine::Sprite* owned = screen->card(0);
    // Aims at the middle of the card, 40 units below its top edge, where it misses the buttons.
    // The point is converted because tapAt() takes world coordinates.
    h.tapAt(owned->toWorld({owned->size().width / 2, owned->size().height - 40}));
    EXPECT_EQ(owned->actionCount(), 0u);
    EXPECT_EQ(plays("object selection tap_common.mp3"), sounds + 1);
}

TEST_F(PowerUpTest, BackReturnsToTheMapAndIgnoresTapsMeanwhile) {
    openFor(9, 8);
    setDiamonds(10);
    ASSERT_TRUE(h.tap(screen->backButton()));
    h.advance(0.3);
    // With 10 diamonds and a price of 4 this tap would buy the card if it were accepted, so an
    // unchanged balance proves the lock.
    h.tap(screen->card(1));
    EXPECT_EQ(getDiamond(), 10) << "no tap during the 0.5 s after back";
    h.advance(1);
    // The view is taken out of the map, not just hidden.
    EXPECT_EQ(map->childByTag(LevelScreen::ViewTag(LevelScreen::PowerUpView)), nullptr);
    EXPECT_EQ(map->currentViewId(), LevelScreen::MapView);
    h.advance(2);
    EXPECT_TRUE(h.tapPoint(map->thumbnail(8)).has_value()) << "the map slid back in";
}

TEST_F(PowerUpTest, TheVideoPaysSlotZeroOnceEvenWhenTheRewardArrivesTwice) {
    openFor(9, 8);
    // The tap only asks the platform for a video. The power-up is granted later, when the reward
    // callback has run and the screen has stepped.
    ASSERT_TRUE(h.tap(screen->card(0)));
    ASSERT_EQ(callsOf("showVideoAd").size(), 1u);
    h.advance(1);
    EXPECT_EQ(getManagePowerUPInView(4), 0) << "nothing before the reward";

    AndroidJNI::getReward();
    h.step(2);
    EXPECT_EQ(getManagePowerUPInView(4), 1);
    EXPECT_EQ(getIsAchievmentCompleted(0), 1) << "one video watched today";
    // The stored reward flag is cleared once it has been paid out.
    EXPECT_FALSE(h.store().getBool("item__3"));
    EXPECT_EQ(screen->useButton(0)->scale(), 1);
    EXPECT_EQ(screen->counterLabel(0)->text(), "1");

    // No new video was asked for, so this second reward must leave both counts at 1 even after
    // several frames.
    AndroidJNI::getReward();
    h.step(5);
    EXPECT_EQ(getManagePowerUPInView(4), 1);
    EXPECT_EQ(getIsAchievmentCompleted(0), 1);
}

// The popups opened over the power-up screen keep its marks as they keep the map's: the
// achievements list while it is attached, the daily challenge when it hands the screen back.
TEST_F(PowerUpTest, ThePopupsOverItKeepItsMarksUpToDate) {
    engine::Store& store = Director::get().store();
    // Fixes the contents of the three daily cards, so the test knows which one the progress below
    // completes.
    for (int card = 0; card < 3; ++card) store.setInt(engine::format("DailyChallenge_1_%d", card), card);
    incAchievment(0, 3, 0);
    for (int i = 0; i < 20; ++i) DC_incGlobalLevelPowerUPUse();
    openFor(9, 8);
    EXPECT_TRUE(screen->dailyMark()->isVisible()) << "three videos watched: a card waits";
    // The achievement is already earned here, but its mark appears only once the list is attached.
    EXPECT_FALSE(screen->achievementMark()->isVisible());

    AchievmentPopup* list = AchievmentPopup::create();
    screen->add(list, 1000);
    h.step();
    EXPECT_TRUE(screen->achievementMark()->isVisible()) << "Power Up Player waits";
    h.advance(4.5);
    ASSERT_TRUE(h.tap(list->rewardButton(24)));
    h.step();
    EXPECT_FALSE(screen->achievementMark()->isVisible());
    ASSERT_TRUE(h.tap(list->closeButton()));
    h.advance(1.5);

    DailyChallenge* daily = DailyChallenge::create();
    screen->add(daily, 1000);
    h.advance(1.2);
    // Taken just before the claim, so the check measures the 100 coins of this card alone.
    int coins = getCoin();
    ASSERT_TRUE(h.tap(daily->coinPanel(0)));
    EXPECT_EQ(getCoin(), coins + 100) << "paid through the map's bar below";
    EXPECT_TRUE(screen->dailyMark()->isVisible()) << "the mark is refreshed when the screen comes back";
    ASSERT_TRUE(h.tap(daily->closeButton()));
    h.advance(1.5);
    EXPECT_FALSE(screen->dailyMark()->isVisible());
}

// A purchase killed before any one of its writes leaves all of them out; so nothing is paid
// without the power-up and no power-up comes free.
struct KillCase {
    const char* name;
    bool video;
    // The store key whose write throws state_test::Killed before it is made.
    const char* killBefore;
};

class PurchaseKill : public PowerUpTest, public ::testing::WithParamInterface<KillCase> {
protected:
    // The test's recording store refers to a database local to the test body, which is gone by the
    // time this runs. A fresh store replaces it before the base class tears down.
    void TearDown() override {
        Director::get().setStore(std::make_unique<engine::SqliteStore>(engine::SqliteStore::kInMemory));
        PowerUpTest::TearDown();
    }
};

TEST_P(PurchaseKill, KeepsThePurchaseWholeOrNotAtAll) {
    const KillCase& c = GetParam();
    engine::SqliteStore backing(engine::SqliteStore::kInMemory);
    auto recording = std::make_unique<state_test::RecordingStore>(backing);
    // The director takes ownership below; this pointer is kept to arm the kill later.
    state_test::RecordingStore* store = recording.get();
    Director::get().setStore(std::move(recording));
    // The store has just been replaced, so the first-install data that SetUp() loaded must be
    // loaded again.
    LoadFirstTimeData();
    setDiamonds(10);
    // Commits the starting state, so that backing.kill() further down leaves the 10 diamonds in
    // place.
    backing.flush();
    openFor(9, 8);
    // At level 9 the video card in slot 0 is id 4 and the diamond card in slot 1 is id 1.
    int id = c.video ? 4 : 1;
    if (c.video) {
        ASSERT_TRUE(h.tap(screen->card(0)));
        // The platform's reward, stored as its callback stores it.
        backing.setBool("item__3", true);
        // The reward has to be committed before the purchase starts, or the kill would lose it
        // along with the purchase.
        backing.flush();
    }
    // Armed only now, so that writes made while the screen opens cannot set it off.
    store->killBefore(c.killBefore);
    EXPECT_THROW(
        {
            if (c.video) {
                // A video reward is paid out while frames step, a diamond purchase within the tap
                // itself, so the exception surfaces from different calls.
                h.step(2);
            } else {
                h.tap(screen->card(1));
            }
        },
        state_test::Killed);
    // Comes before the reads, so they show what was committed and not what was still pending.
    backing.kill();
    EXPECT_EQ(backing.getInt(engine::format("PowerUpPopup_%d", id)), 0);
    // A debit that slipped through alone would leave 6 here.
    EXPECT_EQ(backing.getInt("GameDiamond"), 10);
    EXPECT_EQ(backing.getInt("Archiement_1_Count_1"), 0);
    if (c.video) {
        EXPECT_TRUE(backing.getBool("item__3")) << "the reward is still owed";
    }
}

// The diamond purchase is cut before the count and before the debit. The video purchase is cut
// before the daily count, before the power-up count and before the reward flag is cleared.
INSTANTIATE_TEST_SUITE_P(Cases, PurchaseKill,
                         ::testing::Values(KillCase{"diamonds_before_count", false, "PowerUpPopup_1"},
                                           KillCase{"diamonds_before_debit", false, "GameDiamond"},
                                           KillCase{"video_before_daily_count", true, "Archiement_1_Count_1"},
                                           KillCase{"video_before_count", true, "PowerUpPopup_4"},
                                           KillCase{"video_before_key", true, "item__3"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
