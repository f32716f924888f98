#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/level/FailPopup.h"
#include "Classes/level/FloorPoints.h"
#include "Classes/level/SuccessPopup.h"
#include "Classes/state/MultiLanguage.h"
#include "engine/scene/Label.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"
#include "tests/level/floor/FloorFixture.h"

namespace {

constexpr int Frames = 60;

// Customers who each want one jewellery service (tool 7, 20 coins); every unit and tool at
// level 1 and five storage slots.
class FloorFlow : public floor_test::FloorPlay {
protected:
    FloorFlow() { levelSeconds = 600; }

    void play(int customers, int goal = 101) {
        std::vector<std::vector<int>> wants(static_cast<std::size_t>(customers), {4, 43});
        if (!firstSteps.empty()) wants.front() = firstSteps;
        prepare(wants);
        LevelGoalSelected = goal;
        LevelGoalType.assign(60, goal);
        LevelCoinTarget = coinTarget;
        // As level generation does.
        for (int id = FirstActivityId; id <= LastActivityId; ++id) DC_setCurrentLevelDoneActivityCount(id, 0);
        DC_setActivityPatience(43, patience);
        h.drawOnlyWhenAsked();
        openForPlay();
    }

    void fetchJewelleryTool() {
        const int stored = storedTools();
        ASSERT_TRUE(h.tap(floor->getToolSprite(7)));
        ASSERT_TRUE(h.runUntil([&] { return storedTools() == stored + 1; }, Frames * 20));
    }
    int storedTools() const {
        int n = 0;
        for (int s = 0; s < PlayArea::SlotCount; ++s) {
            n += floor->getSlotFilled(s) == 1 && floor->getSlotIcon(s)->opacity() == 255 ? 1 : 0;
        }
        return n;
    }
    // Seated customer i is served at jewellery chair 0 and walks to the counter.
    void serveToCounter(int i) {
        Character* customer = seated(i);
        ASSERT_NE(customer, nullptr);
        fetchJewelleryTool();
        tapCustomer(customer);
        tapUnit(4, 0);
        ASSERT_TRUE(arrivedAt(customer, 4));
        tapUnit(4, 0);
        ASSERT_TRUE(arrivedAt(customer, 12));
    }
    const engine::Node* resultPopup() const { return floor->childByTag(PlayArea::ResultPopupTag); }
    int popupCount() const {
        int n = 0;
        for (const engine::Node* child : floor->children()) n += child->tag() == PlayArea::ResultPopupTag ? 1 : 0;
        return n;
    }

    float patience = 10;
    int coinTarget = 100;
    std::vector<int> firstSteps;
};

TEST_F(FloorFlow, ACustomerComesInWithinATenthOfASecondOfAChairFreeingAndNoneBeyondTheCount) {
    play(4);
    Character* first = seated(0);
    seated(1);
    seated(2);
    ASSERT_TRUE(floor->isAllWaitingChairFull());
    // The entry interval has long passed while the chairs were full.
    ASSERT_TRUE(h.runUntil([&] { return floor->canSpawnCustomer(); }, Frames * 30));
    h.advance(5);
    ASSERT_EQ(floor->getNextCustomerTag(), PlayArea::CustomerTagBase + 3);

    tapCustomer(first);
    tapUnit(4, 0);
    ASSERT_FALSE(floor->isAllWaitingChairFull());
    const double freed = h.time();
    ASSERT_TRUE(h.runUntil([&] { return floor->getNextCustomerTag() == PlayArea::CustomerTagBase + 4; }, 20));
    EXPECT_LE(h.time() - freed, 0.1 + 1.0 / Frames);
    EXPECT_FALSE(floor->canSpawnCustomer()) << "the entry interval counts again";

    // The level brings four: chairs free up as they walk out, and nobody else comes.
    ASSERT_TRUE(h.runUntil([&] { return !floor->isAllWaitingChairFull() && floor->canSpawnCustomer(); },
                           Frames * 200));
    h.advance(30);
    EXPECT_EQ(floor->getSpawnedCount(), 4);
    EXPECT_EQ(floor->getNextCustomerTag(), PlayArea::CustomerTagBase + 4);
}

TEST_F(FloorFlow, ACustomerOutOfPatienceWalksOutUnpaidAndFreesItsChair) {
    play(1);
    Character* customer = seated(0);
    ASSERT_EQ(floor->getStation(2, 0).PlaceTaken, 1);
    ASSERT_TRUE(h.runUntil([&] { return floor->hasLostCustomer(); }, Frames * 150));
    EXPECT_LE(customer->getCharacterPercentage(), 0);
    EXPECT_TRUE(customer->isWalking());
    EXPECT_EQ(floor->getStation(2, 0).PlaceTaken, 0);
    EXPECT_EQ(floor->getStation(2, 0).StationSprite->opacity(), 255);
    ASSERT_TRUE(h.runUntil([&] { return floor->getCustomer(PlayArea::CustomerTagBase) == nullptr; }, Frames * 30));
    EXPECT_EQ(floor->getCommonTopPanel()->servedCustomer(), 0);
    EXPECT_EQ(floor->getCommonTopPanel()->levelCoins(), 0);
}

TEST_F(FloorFlow, AServedCustomerRunningOutAtTheCounterLeavesWithoutPaying) {
    play(1);
    serveToCounter(0);
    Character* customer = floor->getCustomer(PlayArea::CustomerTagBase);
    ASSERT_EQ(floor->isCashPlaceTaken(0), 1);
    const int coins = floor->getCommonTopPanel()->levelCoins();
    ASSERT_TRUE(h.runUntil([&] { return floor->hasLostCustomer(); }, Frames * 150));
    EXPECT_LE(customer->getCharacterPercentage(), 0);
    EXPECT_TRUE(customer->isWalking());
    EXPECT_EQ(floor->isCashPlaceTaken(0), 0);
    EXPECT_EQ(floor->getCommonTopPanel()->servedCustomer(), 0);
    EXPECT_EQ(floor->getCommonTopPanel()->levelCoins(), coins);
}

// Goal 102 fails on the first customer lost, one second later; a second lost in that second
// opens no second popup, and the floor's loops stop.
TEST_F(FloorFlow, LosingTwoCustomersUnderKeepCustomersOpensOneFailPopup) {
    // Customer 0 wants two services, so both run out of patience within a second although
    // customer 1 came about one entry interval later.
    patience = DC_getCustomerEntryInterval() - 1.2f;
    firstSteps = {4, 43, 4, 43};
    play(2, 102);
    seated(0);
    seated(1);
    ASSERT_TRUE(h.runUntil([&] { return floor->hasLostCustomer(); }, Frames * 200));
    const double lost = h.time();
    ASSERT_TRUE(h.runUntil([&] { return resultPopup() != nullptr; }, Frames * 2));
    EXPECT_NEAR(h.time() - lost, 1.0, 2.0 / Frames);
    for (int i = 0; i < 2; ++i) {
        const Character* c = floor->getCustomer(PlayArea::CustomerTagBase + i);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isWalking() && c->getCharacterPercentage() <= 0) << "customer " << i << " walks out";
    }
    EXPECT_NE(dynamic_cast<const FailPopup*>(resultPopup()), nullptr);
    h.advance(3);
    EXPECT_EQ(popupCount(), 1);
    EXPECT_FALSE(floor->hasCall("checkLevelDone"));
    EXPECT_FALSE(floor->hasCall("callGenerateCharacter"));
}

TEST_F(FloorFlow, AtTimeOverTheSignClosesNobodyEntersAndTheResultComesThreeSecondsOn) {
    levelSeconds = 30;
    play(3);
    seated(0);
    ASSERT_TRUE(h.runUntil([&] { return !floor->isShopOpen(); }, Frames * 60));
    const double over = h.time();
    const int tag = floor->getNextCustomerTag();
    ASSERT_TRUE(h.runUntil([&] { return resultPopup() != nullptr; }, Frames * 5));
    EXPECT_GE(h.time() - over, 3.0);
    EXPECT_LE(h.time() - over, 3.5 + 1.0 / Frames);
    EXPECT_EQ(floor->getShopSignLabel()->text(), MultiLanguage("Close"));
    EXPECT_NE(floor->getCustomer(PlayArea::CustomerTagBase), nullptr) << "the customer was still on the floor";
    // No coins, no star: the level fails whatever its goal.
    EXPECT_NE(dynamic_cast<const FailPopup*>(resultPopup()), nullptr);
    EXPECT_EQ(getGoalFailMSG(), MultiLanguage("Sorry!! You failed to earn 1 star."));
    h.advance(30);
    EXPECT_EQ(floor->getNextCustomerTag(), tag);
    EXPECT_EQ(popupCount(), 1);
}

// Three customers billed at once leave half a second apart with one combo bonus, the stylist is
// ready after 1.5 s, and a second billing while they walk out bills nobody again. With all of
// the level's customers gone the win shows 3 s after the next end check.
TEST_F(FloorFlow, BillingThreeAtOnceSeesThemOutHalfASecondApartAndTheLevelEnds) {
    patience = 200;
    play(3);
    serveToCounter(0);
    serveToCounter(1);
    serveToCounter(2);
    const int combos = DC_getGlobalCashComboCount();
    ASSERT_TRUE(h.tap(floor->getBillingComputer()));
    ASSERT_TRUE(h.tap(floor->getBillingComputer()));
    CommonPlayAreaTopPanel* panel = floor->getCommonTopPanel();
    std::vector<double> billed;
    double checkout = 0;
    // The praise words drawn when the first customer is billed, and where.
    std::vector<engine::Rect> praise;
    ASSERT_TRUE(h.runUntil(
        [&] {
            if (checkout == 0 && floor->getDoctor()->IsReady == 0 && floor->getBillingTick()->isVisible() == false &&
                !floor->getDoctor()->isWalking()) {
                checkout = h.time() + 1.0;
            }
            while (static_cast<int>(billed.size()) < panel->servedCustomer()) {
                billed.push_back(h.time());
                if (billed.size() > 1) continue;
                for (const engine::DrawCommand& c : h.drawn()) {
                    if (c.kind == engine::DrawCommand::Kind::Label && c.text.starts_with(MultiLanguage("Combo!"))) {
                        praise.push_back(c.worldBox);
                    }
                }
            }
            return billed.size() == 3;
        },
        Frames * 30));
    ASSERT_EQ(billed.size(), 3u);
    EXPECT_NEAR(billed[1] - billed[0], 0.5, 1.5 / Frames);
    EXPECT_NEAR(billed[2] - billed[1], 0.5, 1.5 / Frames);
    EXPECT_NEAR(billed[0] - checkout, 0, 1.5 / Frames);
    ASSERT_TRUE(h.runUntil([&] { return floor->getDoctor()->IsReady == 1; }, Frames * 2));
    EXPECT_NEAR(h.time() - billed[0], 1.5, 1.5 / Frames);
    EXPECT_EQ(DC_getGlobalCashComboCount(), combos + 1);
    ASSERT_EQ(praise.size(), 1u);
    EXPECT_NEAR(praise[0].midX(), FloorPoints::CashCounter[0].x, 40);

    ASSERT_TRUE(h.runUntil([&] { return floor->getDoctorQueue().empty() && floor->getDoctor()->IsReady == 1 &&
                                        floor->getBillingComputer()->opacity() == 255; },
                           Frames * 10));
    EXPECT_EQ(panel->servedCustomer(), 3);
    EXPECT_EQ(DC_getGlobalCashComboCount(), combos + 1);

    double gone = 0;
    ASSERT_TRUE(h.runUntil(
        [&] {
            bool any = false;
            for (int i = 0; i < 3; ++i) any = any || floor->getCustomer(PlayArea::CustomerTagBase + i) != nullptr;
            if (!any && gone == 0) gone = h.time();
            return resultPopup() != nullptr;
        },
        Frames * 30));
    EXPECT_GE(h.time() - gone, 3.0);
    EXPECT_LE(h.time() - gone, 3.5 + 1.0 / Frames);
    EXPECT_NE(dynamic_cast<const SuccessPopup*>(resultPopup()), nullptr);
    EXPECT_GE(getCurLevel_GetStar(), 1);
    EXPECT_TRUE(floor->isShopOpen());
}

// Goal 105 asks for a number of services of one activity and lets one short of it pass; three
// done here.
TEST_F(FloorFlow, TheActivityGoalPassesOneShortOfItsTarget) {
    struct Case {
        int target;
        bool wins;
    };
    for (Case c : {Case{4, true}, Case{5, false}}) {
        SCOPED_TRACE(c.target);
        patience = 200;
        play(3, 105);
        DC_setActivityTarget(43, c.target);
        for (int i = 0; i < 3; ++i) serveToCounter(i);
        ASSERT_TRUE(h.tap(floor->getBillingComputer()));
        ASSERT_TRUE(h.runUntil([&] { return resultPopup() != nullptr; }, Frames * 60));
        EXPECT_GE(getCurLevel_GetStar(), 1);
        EXPECT_EQ(DC_getCurrentLevelDoneActivityCount(43), 3);
        EXPECT_EQ(dynamic_cast<const SuccessPopup*>(resultPopup()) != nullptr, c.wins);
        EXPECT_EQ(dynamic_cast<const FailPopup*>(resultPopup()) != nullptr, !c.wins);
    }
}

// A level that ends inside the second between a lost customer and the fail popup still fails
// the keep-customers goal: here the clock runs out while the second customer waits, and it
// runs out of patience just before the end check's result.
TEST_F(FloorFlow, ALostCustomerFailsKeepCustomersEvenWhenTheLevelEndsFirst) {
    coinTarget = 20;
    levelSeconds = 125;
    patience = 10.3f;
    play(2, 102);
    serveToCounter(0);
    ASSERT_TRUE(h.tap(floor->getBillingComputer()));
    seated(1);
    ASSERT_TRUE(h.runUntil([&] { return !floor->isShopOpen(); }, Frames * 200));
    ASSERT_TRUE(h.runUntil([&] { return floor->hasLostCustomer() || resultPopup(); }, Frames * 200));
    ASSERT_TRUE(floor->hasLostCustomer()) << "the customer is lost before the level's result";
    const double lost = h.time();
    ASSERT_TRUE(h.runUntil([&] { return resultPopup() != nullptr; }, Frames * 2));
    ASSERT_LT(h.time() - lost, 1.0) << "the end check's result comes inside the second";
    EXPECT_GE(getCurLevel_GetStar(), 1);
    EXPECT_NE(dynamic_cast<const FailPopup*>(resultPopup()), nullptr);
    h.advance(2);
    EXPECT_EQ(popupCount(), 1);
}

}  // namespace
