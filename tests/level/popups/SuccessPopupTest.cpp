/*
 * Checks that a won level pays its coins and diamonds exactly once, and that the popup's reveal,
 * exits, shop counters and video offer follow their timing. Most tests store a result with play,
 * open the popup, then move its clock to a chosen second and compare labels, wallet and committed
 * store. The popup credits the win as it opens and only shows it later, so stored amounts and
 * counter labels are checked at different times. The last tests compare the wallet with the stored
 * marks of what was paid, at every frame and after a kill at several points.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/level/SuccessPopup.h"
#include "Classes/shop/MainShop.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/level/popups/ResultFixture.h"

namespace result_test {
namespace {

// Known starting balances, so each expected amount can be written as the start plus what was paid.
constexpr int WalletCoins = 500;
constexpr int WalletDiamonds = 10;

class SuccessPopupTest : public ResultTest {
protected:
    // The balances are flushed because many checks read the committed snapshot rather than the
    // live values.
    void SetUp() override {
        ResultTest::SetUp();
        h.store().setInt("GameCoin", WalletCoins);
        h.store().setInt("GameDiamond", WalletDiamonds);
        h.store().flush();
    }

    // The level was won before with `stars`: it is cleared, its diamond given and its first win
    // counted.
    void wonBefore(int stars) {
        // Stars are stored under the level number minus one and the other marks under the number
        // itself: for level 4 of shop 1 the stars are in HowManyStarGetInLevelOfShop_1_3 and the
        // diamond mark in CurrentLevel_DiamondStatus_1_4.
        setHowManyStarInPerticularLevelOfShop(WhichLevel - 1, stars);
        setLevelReach(WhichLevel);
        setCurLevel_DiamondStatus(WhichLevel, true);
        // Shop and level are joined without a separator, so shop 1 and level 4 give
        // SuccessPopupDoneFor14.
        h.store().setBool(engine::format("SuccessPopupDoneFor%d%d", Running_View, WhichLevel), true);
        h.store().flush();
    }

    // A new floor in place of the old one, as when the level is played again.
    void newFloor() {
        // Both fixture members must be replaced, since play and openResultPopup attach their nodes
        // to floor.
        scene = engine::Scene::create();
        floor = TestFloor::create();
        scene->add(floor);
        engine::Director::get().replaceScene(scene);
        h.step();
    }

    bool tapVideoButton(SuccessPopup* popup) { return h.tap(popup->videoButton()); }
};

// ---- what a win pays ----

struct PayCase {
    const char* name;
    Played played;
    int bestBefore;  // -1: never won
    // Both paid amounts are what this one win adds to the wallet, not the balance after it.
    int coinsPaid;
    int diamondsPaid;
    int bestAfter;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct, so it has to stay in the same namespace as PayCase.
void PrintTo(const PayCase& c, std::ostream* out) { *out << c.name; }

class SuccessPayTest : public SuccessPopupTest, public ::testing::WithParamInterface<PayCase> {};

TEST_P(SuccessPayTest, PaysEachNewStarAndTheDiamondOnceAndShowsItAfter) {
    const PayCase c = GetParam();
    if (c.bestBefore >= 0) wonBefore(c.bestBefore);
    play(c.played);
    // Read after wonBefore and play, so whatever the setup did to the balance is not counted as
    // paid by the popup.
    const int diamondsBefore = getDiamond();
    const std::size_t flushes = h.store().flushCount();

    SuccessPopup* popup = openResultPopup<SuccessPopup>();
    openedAt = h.time();
    // All of the win's bookkeeping is one commit: a game killed while the popup opens keeps
    // either none of it or all of it.
    EXPECT_EQ(h.store().flushCount(), flushes + 1);
    // Credited the moment the popup opens, before anything is shown.
    EXPECT_EQ(committedInt("GameCoin"), WalletCoins + c.coinsPaid);
    EXPECT_EQ(committedInt("GameDiamond"), diamondsBefore + c.diamondsPaid);
    EXPECT_EQ(committedInt("HowManyStarGetInLevelOfShop_1_3"), c.bestAfter);

    // The store already holds the pay at this point, but the counter must keep the old balance
    // until the coins land. With 100 paid it still shows 500 here and 600 at 8 s.
    runTo(5.5);
    EXPECT_EQ(popup->coinCounterLabel()->text(), std::to_string(WalletCoins)) << "the coins are still flying";
    EXPECT_TRUE(popup->completionDiamond()->isVisible()) << "the diamond shows on every win";
    runTo(8);
    EXPECT_EQ(popup->coinCounterLabel()->text(), std::to_string(WalletCoins + c.coinsPaid));
    EXPECT_EQ(popup->diamondCounterLabel()->text(), std::to_string(diamondsBefore + c.diamondsPaid));
    EXPECT_EQ(getCoin(), WalletCoins + c.coinsPaid);
    EXPECT_EQ(getDiamond(), diamondsBefore + c.diamondsPaid);
    EXPECT_EQ(committedInt("Archiement_4_Count_1"), 1) << "every win counts as a completed level";
}

// With a target of 100 the amounts fit 40 for the first star, 20 for the second and the rest of
// the level's coins for the third. Three stars at once pay 100, going from one star to two pays
// 20, and going from two to three with 120 coins pays 120 - 60 = 60. Discards lower the pay but
// not the stars: 100 - 70 leaves 30 coins and still three stars.
INSTANTIATE_TEST_SUITE_P(
    Wins, SuccessPayTest,
    ::testing::Values(
        // The first clear gives a diamond and the completion reward another.
        PayCase{"first win with three stars", {.coins = 100}, -1, 100, 2, 3},
        PayCase{"first win with one star", {.coins = 55}, -1, 40, 2, 1},
        PayCase{"first win after discards", {.coins = 100, .discards = 70}, -1, 30, 2, 3},
        PayCase{"replay from two stars to three", {.coins = 120, .tips = 20}, 2, 60, 0, 3},
        PayCase{"replay from one star to two", {.coins = 80}, 1, 20, 0, 2},
        PayCase{"replay with fewer stars", {.coins = 60}, 3, 0, 0, 3},
        PayCase{"second win with the same stars", {.coins = 100}, 3, 0, 0, 3}),
    [](const ::testing::TestParamInfo<PayCase>& info) { return "case" + std::to_string(info.index); });

TEST_F(SuccessPopupTest, FirstWinOpensTheNextLevelAndCountsAPerfectLevelOnce) {
    struct Case {
        const char* name;
        int served;
        bool before;
        int perfectLevels;
        int withoutLosing;
    };
    // The stored run of levels without a lost customer starts at 2. A first win serving 10 of 10
    // makes it 3, the same win on a level already marked as done leaves it at 2, and a first win
    // serving 9 of 10 sets it to 0.
    for (Case c : {Case{"first perfect win", 10, false, 1, 3}, Case{"perfect again", 10, true, 0, 2},
                   Case{"first win, a customer lost", 9, false, 0, 0}}) {
        SCOPED_TRACE(c.name);
        WhichLevel = 4;
        h.store().setInt("Archiement_6_Count_1", 0);
        h.store().setInt("DCincGlobalLevelWithoutLosingPatientCount", 2);
        h.store().setBool("SuccessPopupDoneFor14", c.before);
        h.store().flush();
        newFloor();
        play({.coins = 100, .served = c.served});
        // The clock need not run, because the win's bookkeeping is committed while the popup
        // opens.
        openResultPopup<SuccessPopup>();
        EXPECT_EQ(committedInt("Archiement_6_Count_1"), c.perfectLevels);
        EXPECT_EQ(committedInt("DCincGlobalLevelWithoutLosingPatientCount"), c.withoutLosing);
        EXPECT_TRUE(committedBool("SuccessPopupDoneFor14"));
        // The first pass raises the reach from the fixture's 3 to 4, and the later wins of the
        // same level must leave it there.
        EXPECT_EQ(committedInt("LevelReachOfShop_1"), 4);
    }
}

// ---- the reveal ----

TEST_F(SuccessPopupTest, RevealCountsTheResultUpAndStampsTheStarsAsTheBarPassesThem) {
    // The 80 coins include the 12 in tips, so the coins label ends at 80 - 12 = 68. The clock is
    // set one second below zero, which must show as 00:00 and not as a negative time.
    play({.coins = 80, .tips = 12, .served = 8, .minutes = 0, .seconds = -1});
    SuccessPopup* popup = openAndRun<SuccessPopup>(1.9);
    EXPECT_EQ(popup->servedLabel()->text(), "0/10");
    EXPECT_EQ(popup->timeLabel()->text(), "00:00") << "a level that ran out of time";
    runTo(2.6);
    EXPECT_EQ(popup->servedLabel()->text(), "8/10");
    runTo(4.1);
    EXPECT_EQ(popup->coinsLabel()->text(), "68");
    EXPECT_EQ(popup->tipsLabel()->text(), "+Tips 12");

    // The bar fills 0 -> 80 % between 4.0 and 5.0 s: 50 % at 4.625 s, 75 % at 4.9375 s.
    runTo(4.6);
    for (int star = 1; star <= 3; ++star) EXPECT_EQ(popup->starFill(star)->scaleX(), 0) << star;
    // At 4.7 s the bar is at 0.7 x 80 = 56 %, past the first star's 50 % and short of the second's
    // 75 %. The first star may still be growing, so its scale only has to differ from zero.
    runTo(4.7);
    EXPECT_NE(popup->starFill(1)->scaleX(), 0);
    EXPECT_EQ(popup->starFill(2)->scaleX(), 0);
    runTo(5.2);
    EXPECT_FLOAT_EQ(popup->resultBar()->percentage(), 80);
    EXPECT_EQ(popup->scoreLabel()->text(), "80");
    EXPECT_FLOAT_EQ(popup->starFill(2)->scaleX(), 1);
    EXPECT_EQ(popup->starFill(3)->scaleX(), 0);
}

TEST_F(SuccessPopupTest, ZeroTipsCountOnceAtThreeSecondsAndTheMessageIsTheGoals) {
    setGoalSuccessMSG("Served every customer!");
    play({.coins = 100});
    // The pair of checks at 2.95 and 3.0 s pins the moment: with no tips to count up, the sound
    // must still play once and not early.
    SuccessPopup* popup = openAndRun<SuccessPopup>(2.95);
    EXPECT_EQ(plays("coin count.mp3"), 0u);
    runTo(3.0);
    EXPECT_EQ(plays("coin count.mp3"), 1u);
    EXPECT_EQ(popup->tipsLabel()->text(), "+Tips 0");
    EXPECT_EQ(popup->messageLabel()->text(), "Served every customer!");

    // With no stored goal message the popup falls back to its own text. The text is there as soon
    // as the popup opens, so this part needs neither a new play nor any running time.
    setGoalSuccessMSG("");
    newFloor();
    SuccessPopup* plain = openResultPopup<SuccessPopup>();
    EXPECT_EQ(plain->messageLabel()->text(), "Congrats! You Completed The Level Within Time Limit.");
}

// ---- the way out ----

TEST_F(SuccessPopupTest, RetryReplaysTheLevelAndNextGoesOnToTheUpgrades) {
    struct Case {
        const char* name;
        // A function rather than a sprite, because the table is built before either pass has
        // opened its popup.
        std::function<engine::Sprite*(SuccessPopup*)> button;
        double leavesAfter;
        float fade;
        bool replay;
        bool fromSuccess;
    };
    const Case cases[] = {
        {"Retry", [](SuccessPopup* p) { return p->retryButton(); }, 0.4, 1.0f, true, false},
        {"Next", [](SuccessPopup* p) { return p->nextButton(); }, 0.5, 0.1f, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newFloor();
        isReplayLevel = !c.replay;
        isFromSuccess = false;
        // The Retry pass leaves this flag true, so it is cleared for the final check to show what
        // this pass's own button did.
        h.store().setBool("isFromRetry", false);
        h.store().flush();
        play({.coins = 100});
        SuccessPopup* popup = openAndRun<SuccessPopup>(7.0);
        const std::size_t changes = h.sceneChanges().size();
        ASSERT_TRUE(h.tap(c.button(popup)));
        EXPECT_EQ(isFromSuccess, c.fromSuccess) << "set at the tap";
        h.advance(c.leavesAfter - 0.05);
        EXPECT_EQ(h.sceneChanges().size(), changes);
        h.advance(0.1);
        ASSERT_EQ(h.sceneChanges().size(), changes + 1);
        EXPECT_EQ(h.sceneChanges().back().transition, engine::Transition::circle(c.fade));
        ASSERT_NE(levelMap(), nullptr);
        EXPECT_EQ(mapOpenedPowerUp(), c.replay);
        // mapOpenedPowerUp also accepts a line in the log. The line from the Retry pass would
        // otherwise make the Next pass look as if it had opened the power-up screen too.
        h.clearLogs();
        EXPECT_EQ(committedBool("isFromRetry"), c.replay);
    }
    // Counted over both passes, so an ad shown by Retry as well would make it two.
    EXPECT_EQ(platform->callCount("showInterstitialAd"), 1u) << "Next shows a full-screen ad";
}

TEST_F(SuccessPopupTest, NoWayOutBeforeRetryAppearsAndNoNextAfterTheLastLevel) {
    WhichLevel = 60;
    // The level before the one played is the last one reached, as with 3 and 4 in the fixture.
    setLevelReach(59);
    play({.coins = 100});
    SuccessPopup* popup = openAndRun<SuccessPopup>(6.1);
    const std::size_t changes = h.sceneChanges().size();
    // The touch is sent to the place where Retry will be, worked out from its position in the
    // content node, since the button is not yet there to be tapped.
    const engine::Point retry = popup->content()->toWorld(popup->retryButton()->position());
    h.tapAt(retry);
    // Far longer than the 0.4 s Retry takes to leave, so a tap that had been accepted would show
    // as a scene change.
    h.advance(1.5);
    EXPECT_EQ(h.sceneChanges().size(), changes);
    EXPECT_GT(h.tapPoint(popup->nextButton())->x, 1136) << "Next has left the screen";
    EXPECT_TRUE(h.tap(popup->retryButton()));
    h.advance(0.5);
    EXPECT_EQ(h.sceneChanges().size(), changes + 1);
}

TEST_F(SuccessPopupTest, TouchesNeverReachTheFloorAndTheBackKeyDoesNothing) {
    int floorTouches = 0;
    auto below = engine::TouchListener::create();
    // Returning true would claim the touch, so this listener counts every touch that the popup
    // lets through.
    below->began = [&](const engine::Touch&) {
        ++floorTouches;
        return true;
    };
    floor->listen(below);
    play({.coins = 100});
    // Touches are tried at three stages: while the popup is still opening, near the screen's
    // corner once it is up, and after Retry has been tapped but before the scene changes.
    SuccessPopup* popup = openAndRun<SuccessPopup>(0.3);
    const std::size_t changes = h.sceneChanges().size();
    h.tapAt({600, 300});
    runTo(7);
    h.pressBack();
    h.tapAt({20, 20});
    ASSERT_TRUE(h.tap(popup->retryButton()));
    h.tapAt({600, 300});
    EXPECT_EQ(floorTouches, 0);
    // Retry's own exit is due 0.4 s after its tap and the clock is not run that far, so it does
    // not add to this count.
    EXPECT_EQ(h.sceneChanges().size(), changes) << "the back key left nothing";
}

TEST_F(SuccessPopupTest, TheCountersOpenTheShopOnTheirTabAndFollowTheWallet) {
    play({.coins = 100});
    SuccessPopup* popup = openAndRun<SuccessPopup>(7.0);
    struct Case {
        engine::Sprite* counter;
        int tab;
    };
    for (Case c : {Case{popup->coinCounter(), 0}, Case{popup->diamondCounter(), 1}}) {
        SCOPED_TRACE(c.tab);
        ASSERT_TRUE(h.tap(c.counter));
        ASSERT_TRUE(h.tap(c.counter)) << "a second tap while it bounces";
        // Lets the bounce from both taps finish before counting, so a second shop opened by the
        // second tap would be found.
        h.advance(0.5);
        std::vector<MainShop*> shops;
        for (engine::Node* child : popup->children()) {
            if (auto* shop = dynamic_cast<MainShop*>(child)) shops.push_back(shop);
        }
        ASSERT_EQ(shops.size(), 1u) << "one shop, above the popup";
        EXPECT_EQ(shops[0]->z(), 10000);
        EXPECT_EQ(shops[0]->tabOnScreen(), c.tab);
        // Removed so that the next counter starts with no shop on the popup; otherwise two would
        // be found in the next pass.
        shops[0]->detach();
    }
    // What the shop credits shows on the counters at once.
    INCCoin(1500);
    INCDiamond(20);
    // The counters pick up a changed wallet on the next frame, without the flight of coins that a
    // win shows.
    h.step();
    EXPECT_EQ(popup->coinCounterLabel()->text(), std::to_string(getCoin()));
    EXPECT_EQ(popup->diamondCounterLabel()->text(), std::to_string(getDiamond()));
}

// ---- the double-coins video ----

TEST_F(SuccessPopupTest, DoubleCoinsPayTheLevelCoinsOncePerLevel) {
    play({.coins = 100, .tips = 10});
    SuccessPopup* popup = openAndRun<SuccessPopup>(3.0);
    ASSERT_NE(popup->videoButton(), nullptr);
    // The touch goes to the button's place directly, because the point is to show that a hidden
    // offer ignores it.
    h.tapAt(*h.tapPoint(popup->videoButton()));
    EXPECT_EQ(platform->callCount("showVideoAd"), 0u) << "the offer is hidden until 6 s";

    runTo(7.0);
    ASSERT_TRUE(tapVideoButton(popup));
    EXPECT_EQ(platform->callCount("showVideoAd"), 1u);
    h.advance(0.6);
    EXPECT_EQ(getCoin(), WalletCoins + 100) << "nothing before the video has been watched";
    videoWatched();
    // The report arrives on the platform's thread, so the game needs frames of its own before the
    // credit can be read.
    h.step(2);
    EXPECT_EQ(getCoin(), WalletCoins + 200);
    EXPECT_EQ(committedInt("GameCoin"), WalletCoins + 200);
    EXPECT_TRUE(getCurLevel_VideoStatus(4));
    EXPECT_EQ(popup->scoreLabel()->text(), "200");
    EXPECT_GT(h.tapPoint(popup->videoButton())->x, 1136) << "the offer is gone";

    // The platform repeats itself, and the level is won again: the video never pays twice.
    videoWatched();
    // Gives a second payment time to land on the counter, so a late one would be seen as well.
    h.advance(3);
    EXPECT_EQ(getCoin(), WalletCoins + 200);
    EXPECT_EQ(popup->coinCounterLabel()->text(), std::to_string(WalletCoins + 200));
    newFloor();
    play({.coins = 100});
    SuccessPopup* again = openAndRun<SuccessPopup>(8);
    // A level whose video has been paid gets no button at all, unlike an offer that is only hidden
    // for now. The second win brings no new star either, so the wallet stays at 500 + 200.
    EXPECT_EQ(again->videoButton(), nullptr);
    EXPECT_EQ(getCoin(), WalletCoins + 200);
}

TEST_F(SuccessPopupTest, AVideoWatchedWhileLeavingStillPaysOnce) {
    play({.coins = 100});
    SuccessPopup* popup = openAndRun<SuccessPopup>(7.0);
    const std::size_t changes = h.sceneChanges().size();
    ASSERT_TRUE(tapVideoButton(popup));
    h.advance(0.6);
    ASSERT_TRUE(tapVideoButton(popup)) << "a second tap asks again";
    h.advance(0.6);
    ASSERT_TRUE(h.tap(popup->retryButton()));
    // The report lands between the Retry tap and the scene change 0.4 s later. Two requests and
    // one report must add the level's 100 coins once, giving 500 + 100 + 100 = 700, and must not
    // cause a second exit.
    videoWatched();
    h.advance(1.0);
    EXPECT_EQ(h.sceneChanges().size(), changes + 1);
    EXPECT_EQ(getCoin(), WalletCoins + 200);
}

// ---- a killed game ----

// The wallet against the marks that say what was paid: it must always hold exactly what they
// say, whenever the game is killed.
void expectWalletMatchesMarks(engine::SqliteStore& store, int levelCoins, int diamondsBefore) {
    // Every value is taken from one snapshot, so wallet and marks belong to the same commit and
    // can be compared.
    engine::ValueMap committed = store.committedSnapshot();
    const int stars = committed["HowManyStarGetInLevelOfShop_1_3"].asInt();
    const bool video = committed["_CurrentLevelVideoStatus4"].asBool();
    const int cleared = committed["LevelReachOfShop_1"].asInt() >= 4 ? 1 : 0;
    const int diamond = committed["CurrentLevel_DiamondStatus_1_4"].asBool() ? 1 : 0;
    // Holds for a level not won before that is now won with three stars, where levelCoins is the
    // full pay including tips. With 100 coins the wallet must be 500 before the win, 600 once the
    // stars are marked and 700 once the video is marked too.
    EXPECT_EQ(committed["GameCoin"].asInt(), WalletCoins + (stars == 3 ? levelCoins : 0) + (video ? levelCoins : 0));
    // diamondsBefore must be read before the popup opens. Reaching level 4 and the level's diamond
    // mark stand for one diamond each, so 10 becomes 12 after the first win.
    EXPECT_EQ(committed["GameDiamond"].asInt(), diamondsBefore + cleared + diamond);
}

TEST_F(SuccessPopupTest, AtEveryFrameTheStoredWalletMatchesWhatIsMarkedPaid) {
    play({.coins = 100, .tips = 10});
    const int diamonds = getDiamond();
    SuccessPopup* popup = openResultPopup<SuccessPopup>();
    openedAt = h.time();
    // Nine seconds at 60 frames each: the video is tapped at 7 s and reported 20 frames later, and
    // Retry is tapped at 8 s, so the run also covers the exit and the first frames after it.
    for (int frame = 0; frame < 9 * 60; ++frame) {
        if (frame == 7 * 60) {
            ASSERT_TRUE(tapVideoButton(popup));
        }
        if (frame == 7 * 60 + 20) videoWatched();
        if (frame == 8 * 60) {
            ASSERT_TRUE(h.tap(popup->retryButton()));
        }
        h.step();
        expectWalletMatchesMarks(h.store(), 100, diamonds);
        // A failed EXPECT in the helper does not stop the loop, so the test ends here at the first
        // bad frame and names it.
        if (HasFailure()) FAIL() << "at frame " << frame;
    }
    EXPECT_EQ(committedInt("GameCoin"), WalletCoins + 200);
}

struct KillCase {
    const char* name;
    double at;            // seconds after the popup opened
    bool videoAsked;      // the video was tapped at 6.5 s
    bool videoWatched;    // and watched at 6.8 s
};

void PrintTo(const KillCase& c, std::ostream* out) { *out << "killed " << c.name; }

class SuccessKillTest : public SuccessPopupTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(SuccessKillTest, AKilledGameWonAgainEndsWithEachCreditPaidOnce) {
    const KillCase c = GetParam();
    play({.coins = 100, .tips = 10});
    const int diamonds = getDiamond();
    SuccessPopup* popup = openResultPopup<SuccessPopup>();
    openedAt = h.time();
    // A report is only sent if the video was also asked for. Cases that use the video need a kill
    // time after these steps, since runTo can't go back: 6.7 s lies after the tap and 7.0 s after
    // the report.
    if (c.videoAsked) {
        runTo(6.5);
        ASSERT_TRUE(tapVideoButton(popup));
        if (c.videoWatched) {
            runTo(6.8);
            videoWatched();
        }
    }
    runTo(c.at);
    h.store().kill();
    // The stored state has to be consistent at the moment of the kill, before the second win gets
    // a chance to make up for anything missing.
    expectWalletMatchesMarks(h.store(), 100, diamonds);

    // The game starts again and the level is won again with the same result; its video is
    // watched if it is still offered.
    newFloor();
    play({.coins = 100, .tips = 10});
    SuccessPopup* again = openAndRun<SuccessPopup>(7);
    // The button is missing if the first run already paid for the video, and then nothing more may
    // be added.
    if (again->videoButton()) {
        ASSERT_TRUE(tapVideoButton(again));
        videoWatched();
        h.advance(3);
    }
    // The total is the same wherever the first run stopped. Killed at 5.5 s, it has already stored
    // the 100 star coins, so the second win adds none and its video adds the other 100. Killed at
    // 9.5 s, it has stored both, and the second win adds nothing.
    EXPECT_EQ(getCoin(), WalletCoins + 200);
    EXPECT_EQ(getDiamond(), diamonds + 2);
}

INSTANTIATE_TEST_SUITE_P(KillPoints, SuccessKillTest,
                         ::testing::Values(KillCase{"as it opens", 0, false, false},
                                           KillCase{"while star coins fly", 5.5, false, false},
                                           KillCase{"after they landed", 6.4, false, false},
                                           KillCase{"video asked", 6.7, true, false},
                                           KillCase{"video watched, coins flying", 7.0, true, true},
                                           KillCase{"video paid and landed", 9.5, true, true}),
                         [](const ::testing::TestParamInfo<KillCase>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and the case names contain spaces and commas, so the index
                             // is used and PrintTo supplies the readable name.
                             return "case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace result_test
