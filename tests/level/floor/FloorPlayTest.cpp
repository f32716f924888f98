#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/RecordingAudio.h"
#include "engine/resource/SkeletonData.h"
#include "engine/scene/Label.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"
#include "Classes/services/NailPolishPopup.h"
#include "tests/level/floor/FloorFixture.h"

namespace {

using engine::Point;

// A level played by taps: the given customers come in one by one, every station and tool is
// there at level 1, the storage has five slots and each service pays 20 coins.
class FloorPlay : public floor_test::FloorTest {
protected:
    void play(const std::vector<std::vector<int>>& customers) {
        fixedLevel();
        LevelTotalSeconds = levelSeconds;
        LevelTotalPatientCount = static_cast<int>(customers.size());
        for (std::size_t i = 0; i < customers.size(); ++i) PatientActivity[i] = customers[i];
        setEveryStation(1);
        for (int id = FirstActivityId; id <= LastActivityId; ++id) {
            DC_setToolLevel(id, 1);
            DC_setActivityCoin(id, 20);
        }
        for (int s = 0; s < PlayArea::SlotCount; ++s) DC_setStorageState(s, true);
        openForPlay();
    }

    // Customer i (0 the first to come in), once it sits on a waiting chair.
    Character* seated(int i) {
        const int tag = PlayArea::CustomerTagBase + i;
        EXPECT_TRUE(h.runUntil(
            [&] {
                Character* c = floor->getCustomer(tag);
                return c && c->getCharacterAT() == 2 && !c->isWalking() && c->IsReady == 1;
            },
            60 * 60));
        return floor->getCustomer(tag);
    }

    bool arrivedAt(Character* customer, int kind) {
        return h.runUntil([&] { return customer->getCharacterAT() == kind && !customer->isWalking(); }, 60 * 20);
    }

    void tapCustomer(Character* customer) {
        const engine::Node* view = customer->getSittingView()->isVisible() ? customer->getSittingView()
                                                                           : customer->getFrontView();
        ASSERT_TRUE(h.tap(view));
    }
    void tapUnit(int kind, int unit) { ASSERT_TRUE(h.tap(floor->getStation(kind, unit).tapArea())); }
    // A tool tap, then long enough for its pulse to end.
    void tapTool(int tool) {
        ASSERT_TRUE(h.tap(floor->getToolSprite(tool)));
        h.advance(0.25);
    }
    // Waits until the tool has flown into the storage.
    void fetch(int tool) {
        tapTool(tool);
        ASSERT_TRUE(h.runUntil([&] { return floor->isHaveTool(700 + tool); }, 60 * 20));
    }
    // Sends a seated customer to a unit and waits until it sits there.
    void sendTo(Character* customer, int kind, int unit) {
        tapCustomer(customer);
        tapUnit(kind, unit);
        ASSERT_TRUE(arrivedAt(customer, kind));
    }

    int levelSeconds = 180;

    static bool glows(const Character* c) { return c->getSittingView()->findSlot("Glow")->color.a > 0; }
    const CHAIRDETAILS* record(int kind, int unit) const { return floor->getStation(kind, unit).record(); }
};

TEST_F(FloorPlay, AnOrderTappedBeforeTheCustomerSitsIsRefusedThenAccepted) {
    play({{4, 43}});
    Character* customer = seated(0);
    tapCustomer(customer);
    EXPECT_EQ(floor->getSelectedCustomerTag(), PlayArea::CustomerTagBase);
    tapUnit(4, 1);
    EXPECT_TRUE(customer->isWalking());
    EXPECT_EQ(floor->getStation(4, 1).PlaceTaken, 1);
    EXPECT_EQ(floor->getStation(4, 1).StationSprite->opacity(), 254);
    EXPECT_EQ(record(4, 1)->getCustomerActivity(), 4);
    h.step();
    tapUnit(4, 1);
    EXPECT_TRUE(floor->getDoctorQueue().empty());

    ASSERT_TRUE(arrivedAt(customer, 4));
    EXPECT_EQ(record(4, 1)->getCustomerActivity(), 43);
    EXPECT_EQ(floor->getStation(4, 1).StationSprite->opacity(), 255);
    tapUnit(4, 1);
    ASSERT_EQ(floor->getDoctorQueue().size(), 1u);
    EXPECT_EQ(floor->getDoctorQueue().front().kind, 4);
    EXPECT_EQ(floor->getDoctorQueue().front().index, 1);
    EXPECT_TRUE(floor->getStation(4, 1).StationTick->isVisible());
    EXPECT_EQ(floor->getSelectedCustomerTag(), PlayArea::DoctorTag);
}

TEST_F(FloorPlay, TheSameToolTappedThreeTimesFillsThreeSlots) {
    play({{4, 43}});
    for (int i = 0; i < 3; ++i) tapTool(7);
    for (int s = 0; s < 3; ++s) {
        EXPECT_EQ(floor->getSlotFilled(s), 1) << s;
        EXPECT_EQ(floor->getSlotTool(s), 7) << s;
    }
    EXPECT_EQ(floor->getSlotFilled(3), 0);
    // She fetches it three times; every copy lands in its own slot.
    ASSERT_TRUE(h.runUntil([&] { return floor->getSlotIcon(2)->opacity() == 255; }, 60 * 30));
    for (int s = 0; s < 3; ++s) EXPECT_EQ(floor->getSlotIcon(s)->opacity(), 255) << s;
    EXPECT_TRUE(floor->getDoctorQueue().empty());
}

TEST_F(FloorPlay, SelectingAThenBLightsAndSendsOnlyB) {
    play({{4, 43}, {5, 47}});
    Character* a = seated(0);
    Character* b = seated(1);
    tapCustomer(a);
    EXPECT_TRUE(glows(a));
    tapCustomer(b);
    EXPECT_FALSE(glows(a));
    EXPECT_TRUE(glows(b));
    EXPECT_EQ(floor->getSelectedCustomerTag(), PlayArea::CustomerTagBase + 1);
    tapUnit(5, 0);
    EXPECT_TRUE(b->isWalking());
    EXPECT_FALSE(a->isWalking());
    EXPECT_FALSE(glows(b));
    // A has no make-up step: the jewellery chair refuses B, and the cross shows.
    tapUnit(4, 0);
    EXPECT_EQ(floor->getStation(4, 0).PlaceTaken, 0);
}

// A customer sitting on a unit after its service there, ready to be sent on, takes the tap
// that lands on the unit as well.
TEST_F(FloorPlay, ACustomerOnAUnitTakesTheTapBeforeTheUnit) {
    play({{4, 43, 5, 47}});
    Character* customer = seated(0);
    sendTo(customer, 4, 0);
    fetch(7);
    tapUnit(4, 0);
    ASSERT_TRUE(h.runUntil([&] { return customer->IsReady == 1; }, 60 * 20));
    EXPECT_EQ(record(4, 0)->getCustomerActivity(), -1);
    EXPECT_EQ(floor->getStation(4, 0).PlaceTaken, 1);
    // The unit's edge, beside the customer: nothing is left to order there.
    h.tapAt({17, 300});
    EXPECT_TRUE(floor->getDoctorQueue().empty());
    EXPECT_FALSE(floor->getStation(4, 0).StationTick->isVisible());
    tapUnit(4, 0);
    EXPECT_EQ(floor->getSelectedCustomerTag(), PlayArea::CustomerTagBase);
    EXPECT_TRUE(floor->getDoctorQueue().empty());
    tapUnit(5, 1);
    EXPECT_EQ(floor->getStation(4, 0).PlaceTaken, 0);
    ASSERT_TRUE(arrivedAt(customer, 5));
    EXPECT_EQ(record(5, 1)->getCustomerActivity(), 47);
}

// Two customers ready to be sent on from the two showcases touch at x = 526: a tap there takes
// the one that came in first.
TEST_F(FloorPlay, WhereTwoCustomersOverlapTheLowerTagIsTaken) {
    play({{7, 56, 5, 47}, {7, 57, 5, 47}});
    Character* a = seated(0);
    sendTo(a, 7, 0);
    fetch(18);
    tapUnit(7, 0);
    Character* b = seated(1);
    sendTo(b, 7, 1);
    fetch(19);
    tapUnit(7, 1);
    ASSERT_TRUE(h.runUntil([&] { return a->IsReady == 1 && b->IsReady == 1; }, 60 * 20));
    h.tapAt({526, 350});
    EXPECT_EQ(floor->getSelectedCustomerTag(), PlayArea::CustomerTagBase);
    EXPECT_GT(a->getFrontView()->findSlot("Glow")->color.a, 0);
    EXPECT_EQ(b->getFrontView()->findSlot("Glow")->color.a, 0);
}

TEST_F(FloorPlay, TwoOrdersRunOldestFirst) {
    play({{4, 43}, {5, 47}});
    Character* a = seated(0);
    Character* b = seated(1);
    sendTo(a, 4, 0);
    sendTo(b, 5, 0);
    fetch(7);
    fetch(0);
    tapUnit(5, 0);
    tapUnit(4, 0);
    ASSERT_EQ(floor->getDoctorQueue().size(), 2u);
    ASSERT_TRUE(h.runUntil([&] { return record(5, 0)->isChairBusy() || record(4, 0)->isChairBusy(); }, 60 * 20));
    EXPECT_TRUE(record(5, 0)->isChairBusy());
    EXPECT_FALSE(record(4, 0)->isChairBusy());
    ASSERT_TRUE(h.runUntil([&] { return !record(5, 0)->isChairBusy(); }, 60 * 20));
    // The next order starts within a tick of her being ready again.
    EXPECT_TRUE(h.runUntil([&] { return floor->getDoctor()->isWalking(); }, 13));
    EXPECT_TRUE(h.runUntil([&] { return record(4, 0)->isChairBusy(); }, 60 * 20));
}

TEST_F(FloorPlay, WithoutItsToolTheServiceShowsNoToolAndCanBeOrderedAgain) {
    play({{4, 43}});
    Character* customer = seated(0);
    sendTo(customer, 4, 0);
    tapUnit(4, 0);
    ASSERT_TRUE(h.runUntil([&] { return !h.drawnLabels("No Tool").empty(); }, 60 * 20));
    EXPECT_FALSE(floor->getStation(4, 0).StationTick->isVisible());
    EXPECT_EQ(record(4, 0)->getCustomerActivity(), 43);
    EXPECT_FALSE(record(4, 0)->isChairBusy());
    EXPECT_EQ(floor->getDoctor()->IsReady, 1);
    fetch(7);
    tapUnit(4, 0);
    EXPECT_TRUE(h.runUntil([&] { return customer->getCharacterAT() == 12; }, 60 * 20));
    EXPECT_FALSE(floor->isHaveTool(707));
}

TEST_F(FloorPlay, WithTheToolsPowerUpServicesNeedNoFetching) {
    SetPowerUP(2, true);
    play({{6, 50}});
    Character* customer = seated(0);
    sendTo(customer, 6, 1);
    tapUnit(6, 1);
    EXPECT_TRUE(h.runUntil([&] { return customer->getCharacterAT() == 12; }, 60 * 20));
    EXPECT_TRUE(h.drawnLabels("No Tool").empty());
}

// What one finished service leaves: the bill, the patience put back, and where the customer
// waits next.
TEST_F(FloorPlay, ASettledServiceBillsTheCustomerAndSendsItOn) {
    struct Case {
        std::vector<int> steps;
        int kind, unit, tool;
        int nextAt;       // location after the settlement (12: the cash counter)
        int nextRecord;   // the unit's record afterwards
        bool selectable;  // the customer's IsReady afterwards
    } cases[] = {
        {{4, 43}, 4, 0, 7, 12, 43, true},
        {{4, 43, 44}, 4, 1, 7, 4, 44, false},
        {{4, 43, 5, 47}, 4, 0, 7, 4, -1, true},
        {{7, 56}, 7, 1, 18, 12, 56, true},
        {{3, 61}, 3, 0, -1, 12, 61, true},
        {{9, 64}, 9, 0, -1, 12, 64, true},
        {{6, 50, 51}, 6, 0, 9, 6, 51, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.steps));
        play({c.steps});
        Character* customer = seated(0);
        sendTo(customer, c.kind, c.unit);
        if (c.tool >= 0) fetch(c.tool);
        const float patience = customer->getCharacterPercentage();
        tapUnit(c.kind, c.unit);
        ASSERT_TRUE(h.runUntil([&] { return customer->getEarnCoin() > 0; }, 60 * 30));
        EXPECT_EQ(customer->getEarnCoin(), 20);
        EXPECT_EQ(customer->getTotalTip(), 3);
        // Ten points back outweigh the few seconds the service took.
        EXPECT_GE(customer->getCharacterPercentage(), std::min(patience, 99.0f));
        EXPECT_EQ(customer->getStepList().size(), c.steps.size() - 2);
        EXPECT_EQ(record(c.kind, c.unit)->getCustomerActivity(), c.nextRecord);
        EXPECT_FALSE(record(c.kind, c.unit)->isChairBusy());
        EXPECT_EQ(customer->IsReady, c.selectable ? 1 : 0);
        EXPECT_EQ(floor->getDoctor()->IsReady, 1);
        if (c.nextAt == 12) {
            EXPECT_TRUE(arrivedAt(customer, 12));
            EXPECT_EQ(floor->getStation(c.kind, c.unit).PlaceTaken, 0);
            EXPECT_EQ(floor->isCashPlaceTaken(0), 1);
        } else {
            h.advance(1.0);
            EXPECT_EQ(customer->getCharacterAT(), c.nextAt);
            EXPECT_EQ(floor->getStation(c.kind, c.unit).PlaceTaken, 1);
        }
    }
}

// The nail polish game opens over the floor for the customer's unit; the level's time runs out
// while it is open, and its report (time-over pays like a win) still settles the service.
TEST_F(FloorPlay, AServicePopupOpensForTheUnitAndItsLateReportStillSettles) {
    levelSeconds = 12;
    play({{6, 55, 52}});
    Character* customer = seated(0);
    sendTo(customer, 6, 1);
    tapUnit(6, 1);
    const int popupTag = PlayArea::CustomerTagBase + ServicePopupTagOffset;
    ASSERT_TRUE(h.runUntil([&] { return floor->childByTag(popupTag) != nullptr; }, 60 * 20));
    auto* popup = dynamic_cast<NailPolishPopup*>(floor->childByTag(popupTag));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->z(), ServicePopupZ);
    EXPECT_EQ(popup->WhichStation, 6);
    EXPECT_EQ(popup->ChairIndex, 1);
    EXPECT_TRUE(record(6, 1)->isChairBusy());
    EXPECT_EQ(floor->getDoctor()->IsReady, 0);

    ASSERT_TRUE(h.runUntil([&] { return !floor->isShopOpen(); }, 60 * 20));
    EXPECT_NE(floor->childByTag(popupTag), nullptr);
    EXPECT_EQ(customer->getEarnCoin(), 0);
    ASSERT_TRUE(h.runUntil([&] { return floor->childByTag(popupTag) == nullptr; }, 60 * 30));
    ASSERT_TRUE(h.runUntil([&] { return customer->getEarnCoin() > 0; }, 31));
    EXPECT_EQ(record(6, 1)->getCustomerActivity(), 52);
    EXPECT_FALSE(record(6, 1)->isChairBusy());
    EXPECT_EQ(floor->getDoctor()->IsReady, 1);
}

// A machine sews the first rail cloth in the storage into its item, which one tap fetches; the
// machine sound stops with the work, and with the floor when it is left mid-work.
TEST_F(FloorPlay, ASewingMachineMakesItsItemAndItsSoundEndsWithTheFloor) {
    play({{4, 43}});
    fetch(16);
    ASSERT_TRUE(h.tap(floor->getStation(11, 1).StationSprite));
    EXPECT_EQ(floor->getStation(11, 1).PlaceTaken, 1);
    ASSERT_TRUE(h.runUntil([&] { return !h.audio().playsOf("sewing machine.mp3").empty(); }, 60 * 20));
    const unsigned sound = h.audio().playsOf("sewing machine.mp3").back().id;
    EXPECT_TRUE(h.audio().isEffectPlaying(sound));
    EXPECT_FALSE(floor->isHaveTool(716));
    ASSERT_TRUE(h.runUntil([&] { return floor->getMachineItem(1)->isVisible(); }, 60 * 30));
    EXPECT_EQ(floor->getMachineItem(1)->tag(), 2);
    EXPECT_EQ(floor->getMachineItem(1)->pictureName(), "PA_Accessories24.png");
    EXPECT_FALSE(h.audio().isEffectPlaying(sound));
    EXPECT_EQ(floor->getStation(11, 1).PlaceTaken, 0);
    ASSERT_TRUE(h.tap(floor->getMachineItem(1)));
    EXPECT_FALSE(floor->getMachineItem(1)->isVisible());
    EXPECT_EQ(floor->getSlotTool(0), 23);
    ASSERT_TRUE(h.runUntil([&] { return floor->isHaveTool(723); }, 60 * 20));
    EXPECT_FALSE(floor->getToolSprite(23)->isVisible());

    fetch(15);
    ASSERT_TRUE(h.tap(floor->getStation(11, 0).StationSprite));
    ASSERT_TRUE(h.runUntil([&] { return h.audio().playsOf("sewing machine.mp3").size() == 2; }, 60 * 20));
    const unsigned second = h.audio().playsOf("sewing machine.mp3").back().id;
    engine::Director::get().replaceScene(engine::Scene::create());
    h.step();
    EXPECT_FALSE(h.audio().isEffectPlaying(second));
}

TEST_F(FloorPlay, TheBillingComputerBillsTheCounterAndSeesThemOut) {
    play({{4, 43}});
    Character* customer = seated(0);
    sendTo(customer, 4, 0);
    fetch(7);
    tapUnit(4, 0);
    ASSERT_TRUE(arrivedAt(customer, 12));
    ASSERT_TRUE(h.tap(floor->getBillingComputer()));
    EXPECT_EQ(floor->getBillingComputer()->opacity(), 254);
    EXPECT_TRUE(floor->getBillingTick()->isVisible());
    ASSERT_TRUE(h.runUntil([&] { return floor->getCommonTopPanel()->servedCustomer() == 1; }, 60 * 20));
    EXPECT_GE(floor->getCommonTopPanel()->levelCoins(), 20);
    EXPECT_EQ(floor->isCashPlaceTaken(0), 0);
    EXPECT_TRUE(h.runUntil([&] { return floor->getCustomer(PlayArea::CustomerTagBase) == nullptr; }, 60 * 20));
    EXPECT_TRUE(h.runUntil([&] { return floor->getDoctor()->IsReady == 1; }, 31));
    EXPECT_EQ(floor->getBillingComputer()->opacity(), 255);
}

// Only waiting chairs and station units are freed; a customer entering, at the counter or
// leaving frees nothing.
TEST_F(FloorPlay, EmptyingTheChairOfACustomerOffTheStationsChangesNothing) {
    play({{4, 43}, {4, 43}});
    Character* first = seated(0);
    sendTo(first, 4, 0);
    fetch(7);
    tapUnit(4, 0);
    ASSERT_TRUE(arrivedAt(first, 12));
    Character* second = nullptr;
    ASSERT_TRUE(h.runUntil([&] { return (second = floor->getCustomer(PlayArea::CustomerTagBase + 1)) != nullptr; },
                           60 * 30));
    ASSERT_EQ(second->getCharacterAT(), 13);
    ASSERT_EQ(floor->getStation(2, 0).PlaceTaken, 1);
    for (Character* c : {first, second}) {
        SCOPED_TRACE(c->getCharacterAT());
        floor->emptyChair(c);
        EXPECT_EQ(floor->getStation(2, 0).PlaceTaken, 1);
        EXPECT_EQ(floor->isCashPlaceTaken(0), 1);
    }
}

TEST_F(FloorPlay, ThrowingAStoredToolAwayCostsACoinAndWithGoal103StopsTheLevel) {
    for (int goal : {101, 103}) {
        SCOPED_TRACE(goal);
        play({{4, 43}});
        LevelGoalSelected = goal;
        fetch(7);
        tapTool(0);
        // While a tool is ordered and not yet picked up, stored ones stay.
        ASSERT_TRUE(h.tap(floor->getSlotCover(0)));
        EXPECT_EQ(floor->getSlotFilled(0), 1);
        ASSERT_TRUE(h.runUntil([&] { return floor->isHaveTool(700); }, 60 * 20));
        const std::size_t sounds = h.audio().playsOf("delete tap.mp3").size();
        ASSERT_TRUE(h.tap(floor->getSlotCover(0)));
        EXPECT_EQ(floor->getSlotTool(0), 0);
        EXPECT_EQ(floor->getSlotFilled(1), 0);
        EXPECT_EQ(h.audio().playsOf("delete tap.mp3").size(), sounds + 1);
        h.advance(0.3);
        EXPECT_FALSE(h.drawnLabels("-1").empty());
        tapTool(7);
        const std::size_t queued = floor->getDoctorQueue().size();
        h.advance(1.0);
        // With goal 103 the floor's loops have stopped: the stylist takes no more orders.
        EXPECT_EQ(floor->getDoctorQueue().size(), goal == 103 ? queued : 0u);
        EXPECT_EQ(floor->hasCall("checkLevelDone"), goal != 103);
    }
}

}  // namespace
