/*
 * Checks what a customer pays: the coins and tip of a finished service, the sums for serving
 * everything at once, and the small bonuses for quick attention. The tests store coin values,
 * build a customer with frozen bars, call the billing methods directly and read the totals back.
 * Patience picks the pay band: the full value above 50 percent, half of it above 20 and up to 50,
 * a third at 20 or below. The quick bonuses depend on the wall clock as well and go to the level
 * coins of the top panel, so addPanel has to run first.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/state/DesignData.h"
#include "engine/scene/Label.h"
#include "tests/level/actor/ActorFixture.h"

namespace actor_test {
namespace {

using engine::Point;

class CharacterBillTest : public ActorTest {
protected:
    // The drain is paused before the percent is set, so the bill later reads exactly the patience
    // a case asks for.
    Character* customerAt(float percent, const std::vector<int>& steps) {
        Character* customer = addActor(1, steps, tile(1, 3));
        customer->pauseProgress();
        customer->getFrontBar()->setPercentage(percent);
        customer->getSideBar()->setPercentage(percent);
        return customer;
    }

    void addPanel() {
        floor_->panel = CommonPlayAreaTopPanel::create();
        floor_->add(floor_->panel, 100);
    }

    // The praise labels the panel shows, by text.
    std::vector<engine::Label*> praise(const std::string& text) const {
        std::vector<engine::Label*> found;
        for (engine::Node* child : floor_->panel->children()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && label->text() == text) found.push_back(label);
        }
        return found;
    }
};

// One finished service: its coins and tip by the patience left.
TEST_F(CharacterBillTest, CoinsAndTipOfOneServiceByPatience) {
    // Coins are divided as integers: 13 pays 13, 13 / 2 = 6 or 13 / 3 = 4. A service with a value
    // pays at least one coin, so 2 at 5 percent gives 1 although 2 / 3 is 0. The tips fit 15
    // percent of the coins paid, rounded down (40 gives 6, 20 gives 3), with none in the lowest
    // band.
    struct Case {
        std::vector<int> steps;
        int worth;
        float p;
        int coins;
        int tip;
    };
    const Case cases[] = {
        {{41}, 7, 80, 7, 1},     {{41}, 7, 40, 3, 0},     {{41}, 7, 10, 2, 0},     {{41}, 13, 51, 13, 1},
        {{41}, 13, 50, 6, 0},    {{41}, 13, 21, 6, 0},    {{41}, 13, 20, 4, 0},    {{41}, 40, 60, 40, 6},
        {{41}, 40, 30, 20, 3},   {{41}, 40, 20, 13, 0},   {{41}, 1, 5, 1, 0},      {{41}, 2, 5, 1, 0},
        // Nothing is worth nothing, at any patience: a service of no coins, no step left, a
        // station entry at the front of the list.
        {{41}, 0, 10, 0, 0},     {{}, 13, 10, 0, 0},      {{4, 41}, 13, 10, 0, 0},
    };
    // Entry 4 gets a value of its own, so the last case shows that a station pays nothing by rule,
    // not for want of a stored value.
    DC_setActivityCoin(4, 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.steps) + " worth " + std::to_string(c.worth) + " at " +
                     std::to_string(c.p));
        DC_setActivityCoin(41, c.worth);
        Character* customer = customerAt(c.p, c.steps);
        customer->IncEarnCoinBy();
        customer->IncTipBy();
        EXPECT_EQ(customer->getEarnCoin(), c.coins);
        EXPECT_EQ(customer->getTotalTip(), c.tip);
        EXPECT_EQ(customer->GetCountForCombo(), 1);
        customer->detach();
    }
}

TEST_F(CharacterBillTest, TheBillAddsUpServiceByServiceAndCountsEachOne) {
    DC_setActivityCoin(41, 10);
    DC_setActivityCoin(42, 40);
    Character* customer = customerAt(80, {4, 41, 42});
    customer->eraseActivity();
    customer->IncEarnCoinBy();
    customer->IncTipBy();
    // Activity 42 comes to the front and, at 15 percent, pays 40 / 3 = 13 without a tip. The 10
    // coins and the tip of 1 already earned for 41 at 80 percent stay as they were.
    customer->eraseActivity();
    customer->getFrontBar()->setPercentage(15);
    customer->IncEarnCoinBy();
    customer->IncTipBy();
    EXPECT_EQ(customer->getEarnCoin(), 10 + 13);
    EXPECT_EQ(customer->getTotalTip(), 1);
    EXPECT_EQ(customer->GetCountForCombo(), 2);
}

// The serve-all booster pays every service left at once, in one band; station entries add
// nothing even when a coin value is stored under their number.
TEST_F(CharacterBillTest, ServeAllPaysEveryRemainingServiceInOneBand) {
    DC_setActivityCoin(4, 99);
    DC_setActivityCoin(41, 10);
    DC_setActivityCoin(42, 20);
    struct Case {
        float p;
        int coins;
        int tip;
    };
    // The values are summed before the band divides them: at 10 percent 30 / 3 is 10, while 10 / 3
    // + 20 / 3 would give 9. The tip also comes from the total: 15 coins give 2, where 5 and 10
    // taken apart would give 0 + 1.
    const Case cases[] = {{80, 30, 4}, {40, 15, 2}, {10, 10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.p);
        Character* customer = customerAt(c.p, {4, 41, 42});
        customer->IncAllEarnCoinBy();
        customer->IncAllTipBy();
        EXPECT_EQ(customer->getEarnCoin(), c.coins);
        EXPECT_EQ(customer->getTotalTip(), c.tip);
        EXPECT_EQ(customer->GetCountForCombo(), 0);
        customer->detach();
    }
}

TEST_F(CharacterBillTest, TheBillAfterARefillReadsTheRefilledPatience) {
    DC_setActivityCoin(41, 10);
    DC_setActivityCoin(42, 20);
    Character* customer = customerAt(10, {4, 41, 42});
    // The sum of 110 is capped at 100 and counts without a frame passing; at the old 10 percent
    // the bill would be 10 coins and no tip.
    customer->Inc_CharProgress_By(100);
    customer->IncAllEarnCoinBy();
    customer->IncAllTipBy();
    EXPECT_EQ(customer->getEarnCoin(), 30);
    EXPECT_EQ(customer->getTotalTip(), 4);
}

// The quick-service bonuses, on the wall clock. The last attendance is at noon.
TEST_F(CharacterBillTest, QuickAttentionBonusOnTheWallClock) {
    addPanel();
    constexpr std::int64_t noon = test::Harness::kStartEpoch + 2 * 3600;
    struct Case {
        const char* what;
        bool settle;  // giveAppriciationCoin rather than checkQuickAction
        int worth;
        float p;
        std::int64_t elapsed;
        int bonus;
        bool restartsWindow;
    };
    // A bonus needs less than 10 s since the last attendance and enough patience: 20 percent for
    // reach, 50 for settle, both inclusive. The amounts fit a fifth of the worth for reach (10
    // gives 2, 4 gives 0) and a tenth for settle (20 gives 2, 9 gives 0). The gap of two hours and
    // 5 s would pay if the hours were dropped from the difference.
    const Case cases[] = {
        {"reach, quick", false, 10, 80, 5, 2, true},
        {"reach, at 9 s and 20 %", false, 10, 20, 9, 2, true},
        {"reach, at 10 s", false, 10, 80, 10, 0, true},
        {"reach, below 20 %", false, 10, 19.9f, 5, 0, false},
        {"reach, bonus under a coin", false, 4, 80, 5, 0, true},
        {"reach, clock set back", false, 10, 80, -5, 0, true},
        {"reach, two hours later across noon", false, 10, 80, 2 * 3600 + 5, 0, true},
        {"settle, quick", true, 10, 80, 5, 1, true},
        {"settle, at 50 %", true, 20, 50, 9, 2, true},
        {"settle, bonus under a coin", true, 9, 80, 5, 0, false},
        {"settle, at 10 s", true, 10, 80, 10, 0, true},
        {"settle, below 50 %", true, 10, 49.9f, 5, 0, false},
        {"settle, clock set back", true, 10, 80, -5, 0, true},
    };
    // Every draw is 2: the settling bonus, which picks its word at random, says "Cool!".
    h.useScriptedRandom({2});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DC_setActivityCoin(41, c.worth);
        // The clock is set before the customer is made, because its creation counts as the last
        // attendance. This also undoes the jump of the previous case.
        h.setWallClock(noon);
        Character* customer = customerAt(c.p, {41});
        customer->setPosition(300, 200);
        h.jumpWallClock(c.elapsed);
        const int before = floor_->panel->levelCoins();
        if (c.settle) {
            customer->giveAppriciationCoin();
        } else {
            customer->checkQuickAction();
        }
        EXPECT_EQ(floor_->panel->levelCoins() - before, c.bonus);
        EXPECT_EQ(customer->getTimeDifference(), c.restartsWindow ? 0 : c.elapsed);
        if (c.bonus > 0) {
            const auto labels = praise((c.settle ? "Cool! +" : "Quick! +") + std::to_string(c.bonus));
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_EQ(labels[0]->position(), (Point{300, 350}));
            // The first two cases both show "Quick! +2", so a label left on the panel would make
            // the next search find two.
            labels[0]->detach();
        }
        customer->detach();
    }
}

}  // namespace
}  // namespace actor_test
