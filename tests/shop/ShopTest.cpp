/*
 * Plays the shop from the tap to the wallet, with a recording platform in place of the real one. A
 * tap on a pack or a video only sends a request; payment begins when the platform's callback
 * arrives, which the tests fire themselves. The callback leaves a flag in the store under the
 * product's id, and a later frame turns the flag into currency and clears it. That is why a test
 * steps at least one frame after each callback before it reads a balance. The same route is
 * followed through kills, the video cool-down, the shortage popup and a shop opened without the
 * map's bar.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/shop/InsufficentGems.h"
#include "Classes/shop/MainShop.h"
#include "Classes/state/ProgressStore.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/shop/ShopFixture.h"

using bridge_test::RecordingPlatform;
using engine::Director;
using shop_test::ShopTest;

namespace {

// Returns before anything is paid: the callback's work is posted and runs when the next frame, or
// drainPosted(), drains it. The string is captured by value, so the callback has its own copy.
void purchased(const std::string& idOrStatus) {
    RecordingPlatform::fireFromPlatformThread([idOrStatus] { AndroidJNI::InAppPurchased(idOrStatus); });
}

// The reward names no tab or item, so what it pays has to come from what was saved when the video
// was asked for.
void rewarded() {
    RecordingPlatform::fireFromPlatformThread([] { AndroidJNI::getReward(); });
}

int balanceOf(int tab) { return tab == 0 ? getCoin() : tab == 1 ? getDiamond() : getTools(); }
// The store keys behind balanceOf(), for checking the committed value instead of the current one.
const char* balanceKey(int tab) { return tab == 0 ? "GameCoin" : tab == 1 ? "GameDiamond" : "GameTools"; }

struct PackCase {
    int tab;
    int card;
    const char* productId;
    // What the pack pays, which need not match the number in its id: the pack ending in 1000c pays
    // 1500 and the one ending in 300d pays 140.
    int amount;
};

class PackPurchase : public ShopTest, public ::testing::WithParamInterface<PackCase> {};

}  // namespace

TEST_P(PackPurchase, ATappedPackIsBoughtThroughThePlatformAndPaysItsListedAmount) {
    const PackCase& c = GetParam();
    ASSERT_NE(openShop(c.tab), nullptr);
    ASSERT_EQ(shop->tabOnScreen(), c.tab);
    const int start = balanceOf(c.tab);
    ASSERT_TRUE(h.tap(shop->card(c.tab, c.card)));
    // Exactly one request, carrying the product id of the tapped card.
    EXPECT_EQ(platformCalls("AndroidPurchaseInApp"), std::vector<std::string>{c.productId});
    EXPECT_EQ(shop->pendingPack(), c.card);
    h.step(10);
    EXPECT_EQ(balanceOf(c.tab), start) << "nothing is paid before the platform says so";

    purchased(c.productId);
    h.step();
    // The wallet is committed in the first frame after the callback, before any icon lands. For
    // the first coin pack, 1000 + 1500 = 2500 is stored at once while 1500 is still in flight, and
    // the bar's text reaches 2500 only when the icons are in.
    EXPECT_EQ(committedInt(balanceKey(c.tab)), start + c.amount);
    // Flag and balance change together: a flag left set after the credit would be paid again by
    // the next poll.
    EXPECT_FALSE(committedBool(c.productId));
    EXPECT_EQ(bar->inFlight(c.tab), c.amount);
    h.advance(2.5);
    EXPECT_EQ(countText(c.tab), std::to_string(start + c.amount));
    EXPECT_EQ(balanceOf(c.tab), start + c.amount);
}

INSTANTIATE_TEST_SUITE_P(
    Catalogue, PackPurchase,
    ::testing::Values(PackCase{0, 0, "YEScom.vorstell.quillmere.1000c", 1500},
                      PackCase{0, 1, "YEScom.vorstell.quillmere.4000c", 3000},
                      PackCase{0, 2, "YEScom.vorstell.quillmere.10000c", 6000},
                      PackCase{0, 3, "YEScom.vorstell.quillmere.25000c", 10000},
                      PackCase{1, 0, "YEScom.vorstell.quillmere.20d", 20},
                      PackCase{1, 1, "YEScom.vorstell.quillmere.70d", 70},
                      PackCase{1, 2, "YEScom.vorstell.quillmere.300d", 140},
                      PackCase{1, 3, "YEScom.vorstell.quillmere.1000d", 1000},
                      PackCase{2, 0, "YEScom.vorstell.quillmere.30e", 30},
                      PackCase{2, 1, "YEScom.vorstell.quillmere.90e", 90},
                      PackCase{2, 2, "YEScom.vorstell.quillmere.180e", 180},
                      PackCase{2, 3, "YEScom.vorstell.quillmere.2000e", 2000}));

TEST_F(ShopTest, UnknownIdsAndStatusWordsPayNothing) {
    openShop(0);
    // Among the words are an id built like the real ones but not in the catalogue, and the
    // wallet's own key GameCoin, which would damage the balance if a callback set a flag under
    // whatever string it was handed.
    for (const char* word : {"purchaseSucceed", "purchaseFailed", "alreadyPurchased", "YEScom.vorstell.quillmere.5c",
                             "", "GameCoin"}) {
        purchased(word);
    }
    h.step(3);
    EXPECT_EQ(getCoin(), 1000);
    EXPECT_EQ(getDiamond(), 50);
    EXPECT_EQ(getTools(), 50);
}

// Since a purchase waits as a flag under its product id, two callbacks before the poll leave one
// flag and pay once: 1000 + 1500 = 2500. The diamond pack has a flag of its own and adds 70 to the
// 50 there.
TEST_F(ShopTest, TwoCallbacksForOnePurchaseInOneFramePayOnceAndEachPackPaysItsOwnAmount) {
    openShop(0);
    purchased("YEScom.vorstell.quillmere.1000c");
    purchased("YEScom.vorstell.quillmere.1000c");
    // A pack of another tab, bought while the coins tab shows, is paid as itself.
    purchased("YEScom.vorstell.quillmere.70d");
    h.step();
    EXPECT_EQ(getCoin(), 2500);
    EXPECT_EQ(getDiamond(), 120);
    // Further polls must find no flag left to pay.
    h.step(10);
    EXPECT_EQ(getCoin(), 2500);
}

TEST_F(ShopTest, APurchaseCompletingAfterTheShopClosedIsPaidByTheBar) {
    openShop(2);
    ASSERT_TRUE(h.tap(shop->card(2, 1)));
    h.advance(0.6);
    ASSERT_TRUE(h.tap(shop->closeButton()));
    h.advance(1.5);
    // Makes sure the shop has really left the bar, so the credit below cannot come from it.
    for (engine::Node* child : bar->children()) ASSERT_EQ(dynamic_cast<MainShop*>(child), nullptr);
    purchased("YEScom.vorstell.quillmere.90e");
    h.step();
    // 50 at the start plus the 90 of the pack bought before closing.
    EXPECT_EQ(committedInt("GameTools"), 140);
}

struct KillCase {
    const char* name;
    int framesAfterCallback;  // -1: killed after the callback ran, before any poll
    int coinsAfterKill;
    // True while the purchase is still waiting to be paid. In every case exactly one holds: the
    // flag is set, or the coins are in the balance.
    bool flagAfterKill;
};

class PurchaseKill : public ShopTest, public ::testing::WithParamInterface<KillCase> {};

TEST_P(PurchaseKill, AKillAnywhereBetweenThePurchaseAndItsCreditNeitherLosesNorPaysTwice) {
    const KillCase& c = GetParam();
    openShop(0);
    ASSERT_TRUE(h.tap(shop->card(0, 0)));
    purchased("YEScom.vorstell.quillmere.1000c");
    if (c.framesAfterCallback < 0) {
        // Runs the posted callback without a frame, which leaves the flag set and the poll not yet
        // run.
        Director::get().drainPosted();
    } else {
        h.step(c.framesAfterCallback);
    }
    h.store().kill();
    EXPECT_EQ(getCoin(), c.coinsAfterKill);
    EXPECT_EQ(h.store().getBool("YEScom.vorstell.quillmere.1000c"), c.flagAfterKill);

    // Opening the map again plays the next start. Its bar pays a flag that is still set, so the
    // first case goes from 1000 to 2500 here, while the other two come in with 2500 and must gain
    // nothing.
    openMap();
    h.step(3);
    EXPECT_EQ(committedInt("GameCoin"), 2500);
    EXPECT_FALSE(committedBool("YEScom.vorstell.quillmere.1000c"));
}

INSTANTIATE_TEST_SUITE_P(Points, PurchaseKill,
                         ::testing::Values(KillCase{"BeforeThePoll", -1, 1000, true},
                                           KillCase{"RightAfterTheCredit", 1, 2500, false},
                                           KillCase{"WhileTheIconsFly", 40, 2500, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShopTest, OpeningOnATabHopsItsCardsOneAfterAnother) {
    openMap();
    ASSERT_TRUE(h.tap(bar->slot(1)));
    // Looks for the shop frame by frame instead of calling openShop(), which would run on for more
    // than a second and miss the hops.
    ASSERT_TRUE(h.runUntil(
        [&] {
            for (engine::Node* child : bar->children()) {
                if (auto* found = dynamic_cast<MainShop*>(child)) shop = found;
            }
            return shop != nullptr;
        },
        60));
    const double opened = h.time();
    std::array<float, 5> rest{};
    std::array<double, 5> rose{};
    // Resting heights have to be read now, before the first card leaves its place.
    for (std::size_t k = 0; k < 5; ++k) rest[k] = shop->card(1, static_cast<int>(k))->y();
    while (h.time() - opened < 1.2) {
        h.step();
        for (std::size_t k = 0; k < 5; ++k) {
            // Keeps only the first moment a card is more than 5 above its rest; 0 means it has not
            // risen yet.
            if (rose[k] == 0 && shop->card(1, static_cast<int>(k))->y() > rest[k] + 5) rose[k] = h.time() - opened;
        }
    }
    for (std::size_t k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        // The cards are due at 0.3, 0.4 and so on up to 0.7 s. The tolerance leaves room for the
        // climb to the threshold of 5.
        EXPECT_NEAR(rose[k], 0.3 + 0.1 * static_cast<double>(k), 0.08) << "card " << k << " hops in its turn";
        EXPECT_EQ(shop->card(1, static_cast<int>(k))->y(), rest[k]) << "and lands where it was";
    }
}

// ---- the video ----

TEST_F(ShopTest, AVideoPaysTheTabItWasTappedOnAndStartsTheCooldown) {
    openShop(1);
    ASSERT_TRUE(h.tap(shop->card(1, MainShop::VideoCard)));
    EXPECT_EQ(platformCalls("showVideoAd").size(), 1u);
    EXPECT_EQ(h.store().getString("TempItem"), "item2");
    h.advance(1.1);
    // Moves to the coins tab before the reward arrives, so a payment that went by the tab on
    // screen would show up as coins.
    ASSERT_TRUE(h.tap(shop->tabButton(0)));
    ASSERT_EQ(shop->tabOnScreen(), 0);

    rewarded();
    h.step();
    // A video on the diamonds tab pays 5: 50 becomes 55.
    EXPECT_EQ(committedInt("GameDiamond"), 55);
    EXPECT_EQ(getCoin(), 1000);
    // The cleared item is what makes the later, unasked reward pay nothing.
    EXPECT_FALSE(committedBool("item2"));
    EXPECT_EQ(committedInt("Archiement_1_Count_1"), 1);

    h.advance(0.6);
    EXPECT_TRUE(shop->cooldownPanel()->isVisible());
    EXPECT_EQ(shop->cooldownLabel()->text(), "03 : 00");
    const engine::LocalTime now = h.clock().localNow();
    EXPECT_EQ(committedInt("MinTimeVideo"), now.minute);
    EXPECT_EQ(committedInt("SecTimeVideo"), now.second);
    EXPECT_EQ(committedInt("DayTimeVideo"), now.dayOfYear);
    EXPECT_EQ(committedInt("TotalMint"), 3);
    // The minute under way is already taken off: of the three minutes in TotalMint, two whole ones
    // remain after it.
    EXPECT_EQ(committedInt("StoredMintToCalculate"), 2);

    // Taps during the cool-down start no video, on any tab.
    h.advance(1);
    ASSERT_TRUE(h.tap(shop->card(0, MainShop::VideoCard)));
    ASSERT_TRUE(h.tap(shop->tabButton(2)));
    h.advance(1.1);
    ASSERT_TRUE(h.tap(shop->card(2, MainShop::VideoCard)));
    // Still the one request from the start of the test.
    EXPECT_EQ(platformCalls("showVideoAd").size(), 1u);
    // A stale reward pays nothing while no video is asked for.
    rewarded();
    h.step();
    EXPECT_EQ(getDiamond(), 55);
    EXPECT_EQ(getTools(), 50);
}

TEST_F(ShopTest, TheCooldownCountsDownToZeroAndHidesOneSecondLater) {
    openShop(2);
    ASSERT_TRUE(h.tap(shop->card(2, MainShop::VideoCard)));
    rewarded();
    h.step();
    // A video on the tools tab pays 10, on top of the 50 at the start.
    ASSERT_EQ(getTools(), 60);
    // The tick comes a second after the cool-down starts.
    ASSERT_TRUE(h.runUntil([&] { return shop->cooldownPanel()->isVisible(); }, 60));
    std::vector<std::string> shown;
    // Takes one reading a second, so entry k shows 180 - k seconds left: entry 1 is 02 : 59, entry
    // 180 is 00 : 00, and entry 181 finds the panel hidden. The limit of 182 only stops a panel
    // that never hides.
    for (int second = 0; second <= 182 && shop->cooldownPanel()->isVisible(); ++second) {
        h.advance(1);
        shown.push_back(shop->cooldownPanel()->isVisible() ? shop->cooldownLabel()->text() : "hidden");
    }
    // Guards the fixed indexes below, the highest being 181.
    ASSERT_GE(shown.size(), 182u);
    EXPECT_EQ(shown[0], "03 : 00");
    EXPECT_EQ(shown[1], "02 : 59");
    EXPECT_EQ(shown[180], "00 : 00");
    EXPECT_EQ(shown[181], "hidden");
    EXPECT_EQ(committedInt("StoredMintToCalculate"), 0);
    // Free again: the next video is asked for, and pays only when it pays.
    ASSERT_TRUE(h.tap(shop->card(2, MainShop::VideoCard)));
    EXPECT_EQ(platformCalls("showVideoAd").size(), 2u);
    h.step(5);
    // Asking for a second video changes nothing until its reward comes.
    EXPECT_EQ(getTools(), 60);
}

struct RestoreCase {
    const char* name;
    int paidHour, paidMinute, paidSecond;
    // Whole days between the payment and the reopening.
    int dayShift;
    int hour, minute, second;
    const char* shown;  // empty: no cool-down
    int storedMinutes;
};

class CooldownRestore : public ShopTest, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(CooldownRestore, AReopenedShopPicksTheCooldownUpFromTheSavedMoment) {
    const RestoreCase& c = GetParam();
    // As a paid video leaves the keys.
    engine::LocalTime paid = h.clock().localNow();
    // Only the time of day is replaced; the date stays that of the harness clock, and the day
    // saved below is read back from the clock once it has been set.
    paid.hour = c.paidHour;
    paid.minute = c.paidMinute;
    paid.second = c.paidSecond;
    h.setWallClock(h.clock().fromLocal(paid));
    h.store().setInt("MinTimeVideo", c.paidMinute);
    h.store().setInt("SecTimeVideo", c.paidSecond);
    h.store().setInt("DayTimeVideo", h.clock().localNow().dayOfYear);
    h.store().setInt("TotalMint", 3);
    h.store().setInt("StoredMintToCalculate", 2);
    h.store().flush();

    // Starts from the moment of payment, so the case's day shift counts from that date.
    engine::LocalTime reopen = h.clock().localNow();
    reopen.dayOfMonth += c.dayShift;
    reopen.hour = c.hour;
    reopen.minute = c.minute;
    reopen.second = c.second;
    openMap();
    // The shop is built 0.1 s after the tap, within the same second.
    h.setWallClock(h.clock().fromLocal(reopen));
    MainShop* opened = openShop(2);
    ASSERT_NE(opened, nullptr);
    const bool shows = std::string(c.shown) != "";
    EXPECT_EQ(opened->cooldownPanel()->isVisible(), shows);
    if (shows) {
        // As restored; the first tick shows the same value before counting on.
        EXPECT_EQ(opened->cooldownLabel()->text(), c.shown);
    } else {
        // With no cool-down showing, the video card must work again and send a request.
        ASSERT_TRUE(h.tap(opened->card(2, MainShop::VideoCard)));
        EXPECT_EQ(platformCalls("showVideoAd").size(), 1u);
    }
    EXPECT_EQ(h.store().getInt("StoredMintToCalculate"), c.storedMinutes);
}

INSTANTIATE_TEST_SUITE_P(Times, CooldownRestore,
                         ::testing::Values(RestoreCase{"FortySecondsOn", 10, 20, 30, 0, 10, 21, 10, "02 : 20", 2},
                                           RestoreCase{"SeventySecondsOn", 10, 20, 30, 0, 10, 21, 40, "01 : 49", 1},
                                           RestoreCase{"NextDay", 10, 20, 30, 1, 10, 21, 10, "", 2},
                                           RestoreCase{"AcrossTheHour", 10, 59, 30, 0, 11, 0, 10, "", -57}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the shortage popup ----

struct ShortageCase {
    // Passed in this order to Create_PlayArea_With(). With all three set, the coins tab is the one
    // that opens.
    bool coins, diamonds, store;
    int tab;
};

class ShortagePopup : public ShopTest, public ::testing::WithParamInterface<ShortageCase> {};

TEST_P(ShortagePopup, StoreOpensTheShopOnTheShortCurrencysTabAboveThePopup) {
    const ShortageCase& c = GetParam();
    openMap();
    engine::Layer* opener = engine::Layer::create();
    map->add(opener, 1000);
    InsufficentGems* popup = InsufficentGems::create();
    popup->Create_PlayArea_With(c.coins, c.diamonds, c.store);
    opener->add(popup, 10000);
    h.advance(0.55);
    // The close button pops in for 0.7 s and does not answer meanwhile.
    ASSERT_TRUE(h.tap(popup->closeButton()));
    h.advance(1.5);
    EXPECT_TRUE(popup->isAttached());
    EXPECT_EQ(popup->y(), 0);

    // The popup removes itself after Store is tapped; this reference keeps it valid for the
    // isAttached() check.
    engine::RefPtr<InsufficentGems> keep(popup);
    ASSERT_TRUE(h.tap(popup->storeButton()));
    h.advance(0.3);
    // A second tap while the first is still being carried out must not open another shop.
    ASSERT_TRUE(h.tap(popup->storeButton()));
    h.advance(0.8);
    EXPECT_FALSE(popup->isAttached());
    std::vector<MainShop*> shops;
    // The shop is looked for beside the popup, under the same parent, which lets it stay when the
    // popup goes.
    for (engine::Node* child : opener->children()) {
        if (auto* found = dynamic_cast<MainShop*>(child)) shops.push_back(found);
    }
    ASSERT_EQ(shops.size(), 1u) << "one shop, however often Store was tapped";
    // One above the popup's own 10000, so the shop covers it while both are there.
    EXPECT_EQ(shops[0]->z(), 10001);
    EXPECT_EQ(shops[0]->tabOnScreen(), c.tab);

    // Bought from here, the pack still flies into the map's bar.
    h.advance(1.2);
    ASSERT_TRUE(h.tap(shops[0]->card(c.tab, 0)));
    purchased(ShopPackAt(static_cast<ShopTab>(c.tab), 0).productId.data());
    h.step();
    // The purchase was made in a shop outside the bar, yet the amount is in flight on the bar's
    // slot for that currency.
    EXPECT_EQ(bar->inFlight(c.tab), ShopPackAt(static_cast<ShopTab>(c.tab), 0).amount);
}

INSTANTIATE_TEST_SUITE_P(Modes, ShortagePopup,
                         ::testing::Values(ShortageCase{true, false, false, 0}, ShortageCase{false, true, false, 1},
                                           ShortageCase{false, false, true, 2}, ShortageCase{true, true, true, 0}));

TEST_F(ShopTest, AShopAwayFromTheMapPaysStraightIntoTheWallet) {
    // Over the salon floor's result popup there is no bar.
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* popup = engine::Layer::create();
    scene->add(popup);
    Director::get().runWithScene(scene);
    MainShop* away = MainShop::create();
    popup->add(away, 10000);
    // There is no slot to tap here, so the tab is chosen by a direct call.
    away->WhichShopOpen(1);
    h.advance(1.2);
    ASSERT_TRUE(h.tap(away->card(1, 2)));
    purchased("YEScom.vorstell.quillmere.300d");
    h.step();
    // The third diamond pack pays 140 on top of 50. It is committed one frame after the callback
    // although no bar is there to poll, and its flag is cleared just the same.
    EXPECT_EQ(committedInt("GameDiamond"), 190);
    EXPECT_FALSE(committedBool("YEScom.vorstell.quillmere.300d"));
}
