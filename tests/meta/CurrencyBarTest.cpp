/*
 * Checks the currency bar by comparing the committed store, the balance getters and the labels,
 * which may lag behind while icons fly or a count runs. The fixture commits 1000 coins, 50
 * diamonds and 50 units; a test that needs other balances or a saved countdown stores them before
 * openMap, because opening the bar already catches up the countdown and decides whether the clock
 * runs. After that, tests move time with the harness and act through the bar's credits, debits and
 * slots.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/meta/TopPanel.h"
#include "Classes/shop/MainShop.h"
#include "Classes/state/GameApplication.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "tests/meta/CurrencyBarFixture.h"

using engine::LocalTime;
using engine::Point;
using meta_test::CurrencyBarTest;

namespace {

constexpr Point From{568, 320};

// Looks at direct children of the bar only, which is where flying icons are found; a picture
// nested inside a slot is not counted.
int countIcons(engine::Node* bar, const std::string& picture) {
    int n = 0;
    for (engine::Node* child : bar->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->pictureName() == picture) ++n;
    }
    return n;
}

// Returns the first shop attached directly to the bar, or null when none is open.
MainShop* shopOn(engine::Node* bar) {
    for (engine::Node* child : bar->children()) {
        if (auto* shop = dynamic_cast<MainShop*>(child)) return shop;
    }
    return nullptr;
}

}  // namespace

// ---- the clock ----

TEST_F(CurrencyBarTest, FirstStartAtFiftyKeepsTheClockStopped) {
    openMap();
    EXPECT_FALSE(bar->clock()->isVisible());
    EXPECT_FALSE(bar->isClockTicking());
    // The key's presence is checked apart from its value, so that a stopped clock has to be stored
    // as false and not merely be missing.
    EXPECT_TRUE(h.store().committedSnapshot().count("isClockRunning"));
    EXPECT_FALSE(committedBool("isClockRunning"));
    EXPECT_EQ(countText(TopPanel::StoreSlot), "50");
}

TEST_F(CurrencyBarTest, DebitBelowFiftyStartsAFreshCountdownAndASecondDebitCatchesUpFromItsStart) {
    openMap();
    bar->DecStoreToPanel(10);
    EXPECT_EQ(committedInt("GameTools"), 40);
    EXPECT_TRUE(committedBool("isClockRunning"));
    EXPECT_EQ(committedInt("GlobalSavedMin"), 3);
    EXPECT_EQ(committedInt("GlobalSavedSec"), 0);
    EXPECT_TRUE(bar->clock()->isVisible());
    EXPECT_EQ(clockText(), "03:00");

    // 70 of the 180 seconds pass, leaving 110, or 01:50. The second debit must save that
    // remainder; starting again at 03:00 would cost the player the time already waited.
    h.advance(70);
    EXPECT_EQ(clockText(), "01:50");
    bar->DecStoreToPanel(10);
    EXPECT_EQ(clockText(), "01:50");
    EXPECT_EQ(committedInt("GlobalSavedMin"), 1);
    EXPECT_EQ(committedInt("GlobalSavedSec"), 50);
    EXPECT_EQ(getTools(), 30);
}

// A tick adds a flat 5 without capping at 50, so 47 becomes 52. The clock runs on only while the
// new balance is below 50: 44 gives 49 and continues, 45 gives 50 and stops.
struct TickCase {
    int units;
    int after;
    bool runsOn;
};

class ClockTick : public CurrencyBarTest, public ::testing::WithParamInterface<TickCase> {};

TEST_P(ClockTick, EveryThreeMinutesPaysFiveAndTheLastTickStartsFromFortyFive) {
    const TickCase& c = GetParam();
    setBalances(1000, 50, c.units);
    openMap();
    ASSERT_TRUE(bar->isClockTicking());
    // One second short of the period nothing is paid yet, which pins the payment to the 180th
    // second.
    h.advance(179);
    EXPECT_EQ(getTools(), c.units);
    EXPECT_EQ(clockText(), "00:01");
    h.advance(1);
    // Paid, and saved with the fresh countdown in the same commit.
    EXPECT_EQ(committedInt("GameTools"), c.after);
    EXPECT_EQ(committedInt("GlobalSavedMin"), 3);
    EXPECT_EQ(committedBool("isClockRunning"), c.runsOn);
    EXPECT_EQ(bar->isClockTicking(), c.runsOn);
    EXPECT_EQ(bar->clock()->isVisible(), c.runsOn);
    EXPECT_EQ(clockText(), "03:00");
    // The icons land, then the count shows the new balance.
    h.advance(2);
    EXPECT_EQ(countText(TopPanel::StoreSlot), std::to_string(c.after));
}

INSTANTIATE_TEST_SUITE_P(Units, ClockTick,
                         ::testing::Values(TickCase{47, 52, false}, TickCase{44, 49, true}, TickCase{45, 50, false},
                                           TickCase{0, 5, true}));

struct CatchUpCase {
    const char* name;
    int units;
    std::int64_t away;  // seconds from the save to now; negative: the clock was set back
    int savedMin;
    int savedSec;
    int expectUnits;
    const char* expectClock;  // empty: the clock stopped
};

class ClockCatchUp : public CurrencyBarTest, public ::testing::WithParamInterface<CatchUpCase> {
protected:
    // Stores a running countdown and the local moment it was saved, field by field. No year is
    // among the fields, so the bar has to work it out from the month and day.
    void saveMoment(std::int64_t epoch, int minutes, int seconds) {
        LocalTime at = h.clock().toLocal(epoch);
        h.store().setBool("isClockRunning", true);
        h.store().setInt("GlobalTimerSavedMonth", at.month);
        h.store().setInt("GlobalTimerSavedOfTheDay", at.dayOfMonth);
        h.store().setInt("GlobalTimerSavedHour", at.hour);
        h.store().setInt("GlobalTimerSavedMin", at.minute);
        h.store().setInt("GlobalTimerSavedSec", at.second);
        h.store().setInt("GlobalSavedMin", minutes);
        h.store().setInt("GlobalSavedSec", seconds);
        h.store().flush();
    }
};

TEST_P(ClockCatchUp, ANewBarPaysThePeriodsThatRanOutWhileAway) {
    const CatchUpCase& c = GetParam();
    setBalances(1000, 50, c.units);
    // A negative absence puts the saved moment in the future, as happens when the device clock is
    // set back.
    saveMoment(h.clock().now() - c.away, c.savedMin, c.savedSec);
    openMap();
    EXPECT_EQ(committedInt("GameTools"), c.expectUnits);
    EXPECT_EQ(countText(TopPanel::StoreSlot), std::to_string(c.expectUnits));
    const bool runs = std::string(c.expectClock) != "";
    EXPECT_EQ(bar->isClockTicking(), runs);
    EXPECT_EQ(bar->clock()->isVisible(), runs);
    EXPECT_EQ(committedBool("isClockRunning"), runs);
    if (runs) {
        EXPECT_EQ(clockText(), c.expectClock);
    }
    // The new moment is saved, so opening another bar at once pays nothing more.
    killAndRestart();
    EXPECT_EQ(getTools(), c.expectUnits);
    if (runs) {
        EXPECT_EQ(clockText(), c.expectClock);
    }
}

// An absence first uses up the saved countdown, which pays 5 once overrun, then pays 5 for each
// further 180 seconds. For 630 seconds with 01:00 left, 570 remain: three periods and 30 seconds,
// so 20 units become 40 and 02:30 is left. Exactly 60 seconds reaches 00:00 but pays nothing yet.
// Unlike a live tick, catching up clamps at 50.
INSTANTIATE_TEST_SUITE_P(
    Absences, ClockCatchUp,
    ::testing::Values(CatchUpCase{"TenMinutesThirty", 20, 630, 1, 0, 40, "02:30"},
                      CatchUpCase{"FortySeconds", 20, 40, 1, 0, 20, "00:20"},
                      CatchUpCase{"ExactlyTheCountdown", 20, 60, 1, 0, 20, "00:00"},
                      CatchUpCase{"LongAbsenceClampsAtFifty", 45, 86400, 2, 0, 50, ""},
                      CatchUpCase{"ClockSetBackPaysNothing", 20, -600, 1, 30, 20, "01:30"},
                      CatchUpCase{"CountdownAboveThreeMinutesIsCut", 20, -5, 9, 0, 20, "03:00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CurrencyBarTest, AMomentSavedBeforeNewYearCountsFromLastYear) {
    // 2025-01-01 00:10:30; saved 11:30 earlier, on 31 December, with 01:00 left.
    h.setWallClock(1735690230);
    LocalTime saved = h.clock().toLocal(1735690230 - 690);
    // Months count from 0, so 11 is December. The guard makes sure the saved moment really falls
    // in the old year; otherwise the year change would go untested.
    ASSERT_EQ(saved.month, 11);
    setBalances(1000, 50, 10);
    h.store().setBool("isClockRunning", true);
    h.store().setInt("GlobalTimerSavedMonth", saved.month);
    h.store().setInt("GlobalTimerSavedOfTheDay", saved.dayOfMonth);
    h.store().setInt("GlobalTimerSavedHour", saved.hour);
    h.store().setInt("GlobalTimerSavedMin", saved.minute);
    h.store().setInt("GlobalTimerSavedSec", saved.second);
    h.store().setInt("GlobalSavedMin", 1);
    h.store().setInt("GlobalSavedSec", 0);
    h.store().flush();
    openMap();
    // 60 s ran the countdown out, 630 s more are three periods and 90 s of the next.
    EXPECT_EQ(getTools(), 30);
    EXPECT_EQ(clockText(), "01:30");
}

TEST_F(CurrencyBarTest, TheBackgroundFreezesTheTickUntilACatchUpIsAskedFor) {
    GameStartHook();
    setBalances(1000, 50, 30);
    openMap();
    h.advance(30);
    ASSERT_EQ(clockText(), "02:30");

    // Returning to the foreground does not catch up by itself: the 400 seconds away are ignored,
    // and only the 10 seconds played afterwards move the clock from 02:30 to 02:20.
    h.goToBackground();
    h.jumpWallClock(400);
    h.step(60);
    h.comeToForeground();
    h.advance(10);
    EXPECT_EQ(clockText(), "02:20");
    EXPECT_EQ(getTools(), 30);

    h.goToBackground();
    h.jumpWallClock(400);
    h.comeToForeground();
    // This flag is what asks for the catch-up. The next step counts the absence from the saved
    // moment and clears the flag; four payments of 5 lift 30 units to 50, which stops the clock.
    h.store().setBool("isMinumizeForTime", true);
    h.store().flush();
    h.step();
    // 840 s since the clock started: four periods, 60 s into the fifth.
    EXPECT_FALSE(h.store().getBool("isMinumizeForTime"));
    EXPECT_EQ(committedInt("GameTools"), 50);
    EXPECT_FALSE(bar->isClockTicking());
}

// ---- credits and debits ----

TEST_F(CurrencyBarTest, ACreditIsStoredAtOnceAndCountedUpWhenTheLastIconLands) {
    openMap();
    bar->AddCoinToPanel(250, From);
    // The balance is committed before any icon lands, so the label alone lags behind.
    EXPECT_EQ(committedInt("GameCoin"), 1250);
    EXPECT_EQ(countText(TopPanel::CoinSlot), "1000");
    EXPECT_EQ(countIcons(bar, "CommonCoinOnDesk.png"), 3);
    EXPECT_EQ(h.audio().playsOf("coin add plus_1.mp3").size(), 1u);
    // At 1.5 seconds the icons are still flying and the 250 is in flight; by 1.7 they have landed
    // and are gone, and by 2.0 the label has counted up to 1250.
    h.advance(1.5);
    EXPECT_EQ(countText(TopPanel::CoinSlot), "1000");
    EXPECT_EQ(bar->inFlight(TopPanel::CoinSlot), 250);
    h.advance(0.2);
    EXPECT_EQ(bar->inFlight(TopPanel::CoinSlot), 0);
    EXPECT_EQ(countIcons(bar, "CommonCoinOnDesk.png"), 0);
    h.advance(0.3);
    EXPECT_EQ(countText(TopPanel::CoinSlot), "1250");
}

TEST_F(CurrencyBarTest, LeavingTheMapWhileIconsFlyKeepsTheCredit) {
    openMap();
    bar->AddDiamondToPanel(70, From);
    bar->AddStoreToPanel(30, From);
    // Kills the game before the icons can land. The credits survive because they were committed
    // when made, not on landing: 50 + 70 diamonds and 50 + 30 units.
    killAndRestart();
    EXPECT_EQ(getDiamond(), 120);
    EXPECT_EQ(getTools(), 80);
    EXPECT_EQ(countText(TopPanel::DiamondSlot), "120");
}

TEST_F(CurrencyBarTest, ACreditOfZeroFliesTheIconsAndCountsNothing) {
    openMap();
    // A credit of zero still plays its icons, unlike a debit of zero, which is ignored entirely.
    bar->AddStoreToPanel(0, From);
    EXPECT_EQ(countIcons(bar, "TopPanelBTNSymbol3.png"), 3);
    h.advance(2);
    EXPECT_EQ(countIcons(bar, "TopPanelBTNSymbol3.png"), 0);
    EXPECT_EQ(getTools(), 50);
    EXPECT_EQ(countText(TopPanel::StoreSlot), "50");
}

TEST_F(CurrencyBarTest, ADebitOfZeroOrLessChangesNothing) {
    openMap();
    // An unchanged flush count shows that nothing was even committed. The -5 matters because
    // subtracting it unguarded would raise the balance.
    const std::size_t flushes = h.store().flushCount();
    for (int n : {0, -5}) {
        bar->DecCoinToPanel(n);
        bar->DecDiamondToPanel(n);
        bar->DecStoreToPanel(n);
    }
    h.step();
    EXPECT_EQ(h.store().flushCount(), flushes);
    EXPECT_EQ(getCoin(), 1000);
    EXPECT_EQ(getTools(), 50);
    EXPECT_FALSE(bar->isClockTicking());
    for (engine::Node* slot : {static_cast<engine::Node*>(bar->slot(0)), static_cast<engine::Node*>(bar->slot(2))}) {
        for (engine::Node* child : slot->children()) EXPECT_EQ(dynamic_cast<engine::ParticleSystem*>(child), nullptr);
    }
}

TEST_F(CurrencyBarTest, ADebitCountsDownInHalfASecondAndAnOverlappingCreditEndsOnTheBalance) {
    openMap();
    bar->DecCoinToPanel(300);
    EXPECT_EQ(committedInt("GameCoin"), 700);
    h.advance(0.25);
    const int halfway = std::stoi(countText(TopPanel::CoinSlot));
    EXPECT_GT(halfway, 700);
    EXPECT_LT(halfway, 1000);
    h.advance(0.3);
    EXPECT_EQ(countText(TopPanel::CoinSlot), "700");

    // A credit lands while a long debit still counts down: the label ends on the balance.
    bar->AddCoinToPanel(40, From);
    // The icons land between 1.5 and 1.7 seconds, so a debit at 1.55 is still in its half-second
    // count when the credit arrives. Both must settle on 700 + 40 - 200 = 540.
    h.advance(1.55);
    bar->DecCoinToPanel(200);
    h.advance(0.1);
    h.advance(1);
    EXPECT_EQ(countText(TopPanel::CoinSlot), "540");
}

TEST_F(CurrencyBarTest, AStoreCreditAboveFiftyStopsARunningClock) {
    setBalances(1000, 50, 40);
    openMap();
    ASSERT_TRUE(bar->isClockTicking());
    // The credit is not capped, taking 40 to 70, and the clock stops at once without waiting for
    // the icons.
    bar->AddStoreToPanel(30, From);
    EXPECT_FALSE(bar->isClockTicking());
    EXPECT_FALSE(committedBool("isClockRunning"));
    EXPECT_FALSE(bar->clock()->isVisible());
}

// ---- slots ----

TEST_F(CurrencyBarTest, ASlotOpensTheShopOnItsTabAndASecondTapWithinHalfASecondIsIgnored) {
    for (int slot = 0; slot < 3; ++slot) {
        // Each round gets a new bar, so the tap lock from the previous round does not block this
        // one.
        openMap();
        ASSERT_TRUE(h.tap(bar->slot(slot)));
        h.advance(0.05);
        EXPECT_EQ(shopOn(bar), nullptr);
        h.advance(0.1);
        MainShop* shop = shopOn(bar);
        ASSERT_NE(shop, nullptr) << slot;
        EXPECT_EQ(shop->z(), 10000);
        EXPECT_EQ(shop->tabOnScreen(), slot);
        // The shop is removed so that a null result below can only mean the second tap was
        // ignored. That tap goes to a different slot, showing that the slots share one lock.
        shop->detach();
        h.step();
        ASSERT_TRUE(h.tap(bar->slot((slot + 1) % 3)));
        h.advance(0.2);
        EXPECT_EQ(shopOn(bar), nullptr) << "a tap within 0.5 s";
    }
}

TEST_F(CurrencyBarTest, ATapOutsideTheSlotsOpensNothingAndReachesTheMapBelow) {
    openMap();
    bool mapHeard = false;
    // This listener sits on the map under the bar; it hears the tap only if the bar lets touches
    // outside its slots through.
    engine::RefPtr<engine::TouchListener> below = engine::TouchListener::create();
    below->began = [&mapHeard](const engine::Touch&) {
        mapHeard = true;
        return true;
    };
    map->listen(below.get());
    h.tapAt({100, 100});
    h.advance(0.3);
    EXPECT_EQ(shopOn(bar), nullptr);
    EXPECT_TRUE(mapHeard);
}

// ---- packs bought with no shop open ----

TEST_F(CurrencyBarTest, APackBoughtWhileNoShopIsOpenIsPaidByTheBarOnce) {
    openMap();
    h.store().setBool("YEScom.vorstell.quillmere.1000c", true);
    h.store().setBool("YEScom.vorstell.quillmere.90e", true);
    h.store().flush();
    // One step is enough for the bar to notice both purchase flags, add 1500 coins and 90 units,
    // and commit the flags as false. The later steps show that a cleared flag is not paid again.
    h.step();
    EXPECT_EQ(committedInt("GameCoin"), 2500);
    EXPECT_EQ(committedInt("GameTools"), 140);
    EXPECT_FALSE(committedBool("YEScom.vorstell.quillmere.1000c"));
    EXPECT_FALSE(committedBool("YEScom.vorstell.quillmere.90e"));
    h.step(5);
    EXPECT_EQ(getCoin(), 2500);
}
