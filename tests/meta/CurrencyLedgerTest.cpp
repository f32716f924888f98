#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "Classes/meta/TopPanel.h"
#include "Classes/state/ProgressStore.h"
#include "engine/director/Director.h"
#include "tests/meta/CurrencyBarFixture.h"

using meta_test::CurrencyBarTest;

namespace {

// What the wallet must hold: every credit and debit counted once, and 5 store units for every
// full three minutes of wall time since the clock started, while the units stay below 45.
struct Ledger {
    std::int64_t clockStart = 0;
    int coins = 1000;
    int diamonds = 50;
    int unitsBesidesClock = 40;

    int units(std::int64_t wall) const {
        return unitsBesidesClock + 5 * static_cast<int>((wall - clockStart) / 180);
    }
};

class CurrencyLedger : public CurrencyBarTest {
protected:
    std::int64_t wall() { return h.clock().now(); }
    std::int64_t offset() { return wall() - ledger.clockStart; }

    // The wallet against the ledger. A tick may fall a frame either side of its second.
    void expectBalanced(const std::string& where) {
        ASSERT_EQ(getCoin(), ledger.coins) << where;
        ASSERT_EQ(getDiamond(), ledger.diamonds) << where;
        const int units = getTools();
        bool near = false;
        for (std::int64_t d = -2; d <= 2; ++d) near = near || units == ledger.units(wall() + d);
        ASSERT_TRUE(near) << where << ": " << units << " store units, the ledger says " << ledger.units(wall())
                          << " at " << offset() << " s";
    }

    // Frames until the clock reads `seconds` after the clock's start, checked after every frame
    // on which a bar is up.
    void runTo(std::int64_t seconds) {
        while (offset() < seconds) {
            h.step();
            if (bar) {
                expectBalanced("at " + std::to_string(offset()) + " s");
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }

    void restartAfter(std::int64_t dead) {
        killAndRestart(dead);
        expectBalanced("after a restart at " + std::to_string(offset()) + " s");
    }

    void spendTen() {
        bar->DecStoreToPanel(10);
        ledger.unitsBesidesClock -= 10;
    }

    Ledger ledger;
};

TEST_F(CurrencyLedger, CreditsDebitsTicksExitsAndKillsNeitherLoseNorPayTwice) {
    openMap();
    bar->DecStoreToPanel(10);
    ledger.clockStart = wall();
    expectBalanced("after the first level start");

    runTo(50);
    bar->AddCoinToPanel(300, {568, 320});
    ledger.coins += 300;
    runTo(120);
    bar->DecCoinToPanel(100);
    ledger.coins -= 100;
    runTo(200);  // the tick at 180 s has paid
    spendTen();
    runTo(250);
    bar->AddDiamondToPanel(20, {568, 320});
    ledger.diamonds += 20;
    runTo(300);
    // Killed while the icons of a credit fly; 100 s pass before the next start, a tick among them.
    bar->AddCoinToPanel(500, {568, 320});
    ledger.coins += 500;
    ASSERT_NO_FATAL_FAILURE(restartAfter(100));

    runTo(420);
    leaveMap();  // the tick at 540 s falls while no bar exists
    runTo(600);
    openMap();
    expectBalanced("back on the map");
    spendTen();

    // Killed in the very frame of the tick at 900 s.
    const int before = getTools();
    ASSERT_TRUE(h.runUntil([&] { return getTools() != before; }, 60 * 400));
    ASSERT_NO_FATAL_FAILURE(restartAfter(0));
    runTo(950);
    spendTen();
    runTo(1300);
    spendTen();
    runTo(1500);
    // Killed with a long way to go; 250 s pass.
    ASSERT_NO_FATAL_FAILURE(restartAfter(250));
    spendTen();
    runTo(2000);
    expectBalanced("at the end");
    EXPECT_EQ(getTools(), 45);
    EXPECT_EQ(h.store().committedSnapshot()["GameTools"].asInt(), 45);
}

}  // namespace
