#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/shop/ShopPacks.h"
#include "Classes/state/ProgressStore.h"
#include "engine/director/Director.h"
#include "engine/store/SqliteStore.h"
#include "tests/support/Harness.h"
#include "tests/support/KillMidRun.h"
#include "tests/support/TestFiles.h"

namespace {

constexpr const char* Pack = "YEScom.vorstell.quillmere.1000c";
constexpr int PackCoins = 1500;
constexpr int StartCoins = 1000;

// Buys the coin pack again and again on its own store file: the platform's callback, then the
// poll that pays it, as the shop does each frame. Acks each paid purchase on `ack`.
[[noreturn]] void buyUntilKilled(const std::string& path, int ack) {
    engine::Director& director = engine::Director::get();
    director.setStore(std::make_unique<engine::SqliteStore>(path));
    engine::Store& store = director.store();
    // A start pays what the last run left pending before anything new can be bought, as the
    // map's bar does on its first frame.
    const auto pay = [] { CreditBoughtPacks(nullptr, [](const ShopPack&) { return engine::Point{}; }); };
    pay();
    for (int n = store.getInt("Purchases") + 1;; ++n) {
        // What the platform has sold, committed with the flag its callback sets.
        store.setInt("Purchases", n);
        AndroidJNI::InAppPurchased(Pack);
        director.drainPosted();
        pay();
        if (write(ack, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) std::_Exit(3);
    }
}

TEST(ShopCrash, AKillAtAnyMomentOfRepeatedPurchasesLeavesEveryPackPaidOrPendingOnce) {
    test::Harness h;
    test::TempDir folder;
    const std::string path = folder.path() + "/progress.db";
    {
        engine::SqliteStore store(path);
        store.setInt("GameCoin", StartCoins);
        store.flush();
    }
    engine::RandomSource& random = h.random();
    int paidRuns = 0;
    for (int run = 0; run < 40; ++run) {
        int acked = 0;
        ASSERT_NO_FATAL_FAILURE(
            test::killMidRun(run, random, 20000, "buyer", [&](int ack) { buyUntilKilled(path, ack); }, acked));
        if (acked > 0) ++paidRuns;

        engine::SqliteStore store(path);
        const int purchases = store.getInt("Purchases");
        const bool pending = store.getBool(Pack);
        EXPECT_GE(purchases, acked);
        // Every purchase sold is in the wallet or still waiting for its poll, never both.
        EXPECT_EQ(store.getInt("GameCoin") + (pending ? PackCoins : 0), StartCoins + PackCoins * purchases)
            << "run " << run << ", " << purchases << " purchases, pending " << pending;
    }
    EXPECT_GE(paidRuns, 20);
}

}  // namespace
