#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/RecordingAudio.h"
#include "engine/base/Format.h"
#include "engine/resource/SkeletonData.h"
#include "engine/scene/Label.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"
#include "Classes/services/BoyGirlClothSelection.h"
#include "Classes/services/EyebrawPopup.h"
#include "Classes/services/HatPopup.h"
#include "Classes/services/LipStickPopup.h"
#include "Classes/services/MeasurementPopup.h"
#include "Classes/services/NailPolishPopup.h"
#include "tests/level/floor/FloorFixture.h"
#include "tests/support/ChoosingSolvers.h"

namespace {

using engine::Point;
using floor_test::FloorPlay;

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
        // At the cupboard the outfit game opens over the floor, and the player wins it.
        if (c.kind == 9) {
            const int popupTag = PlayArea::CustomerTagBase + ServicePopupTagOffset;
            ASSERT_TRUE(h.runUntil([&] { return floor->childByTag(popupTag) != nullptr; }, 60 * 20));
            auto* cloth = dynamic_cast<BoyGirlClothSelection*>(floor->childByTag(popupTag));
            ASSERT_NE(cloth, nullptr);
            test::solveClothSelection(h, *cloth);
        }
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
    tapUnit(11, 1);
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
    tapUnit(11, 0);
    ASSERT_TRUE(h.runUntil([&] { return h.audio().playsOf("sewing machine.mp3").size() == 2; }, 60 * 20));
    const unsigned second = h.audio().playsOf("sewing machine.mp3").back().id;
    engine::Director::get().replaceScene(engine::Scene::create());
    h.step();
    EXPECT_FALSE(h.audio().isEffectPlaying(second));
}

// A machine holding its finished item takes no order until the item is fetched, and the item
// waits on the machine while the storage has no room for it.
TEST_F(FloorPlay, AMachineHoldingItsItemRefusesOrdersUntilItIsFetched) {
    play({{4, 43}});
    fetch(15);
    const engine::Sprite* machine = floor->getStation(11, 0).StationSprite;
    engine::Sprite* item = floor->getMachineItem(0);
    tapUnit(11, 0);
    ASSERT_TRUE(h.runUntil([&] { return item->isVisible(); }, 60 * 20));
    EXPECT_EQ(item->tag(), 1);

    // A point of the machine that the item does not cover.
    const engine::Rect box = machine->box();
    std::optional<Point> bare;
    for (Point p : {Point{box.minX() + 3, box.minY() + 3}, Point{box.maxX() - 3, box.minY() + 3},
                    Point{box.minX() + 3, box.maxY() - 3}, Point{box.maxX() - 3, box.maxY() - 3}}) {
        if (!bare && !item->box().containsPoint(p)) bare = floor->toWorld(p);
    }
    ASSERT_TRUE(bare.has_value());
    fetch(16);
    h.tapAt(*bare);
    h.advance(1);
    EXPECT_EQ(floor->getStation(11, 0).PlaceTaken, 0);
    EXPECT_FALSE(floor->getStation(11, 0).StationTick->isVisible());
    EXPECT_TRUE(floor->getDoctorQueue().empty());
    EXPECT_TRUE(floor->isHaveTool(716));

    for (int tool : {0, 1, 2, 3}) fetch(tool);
    ASSERT_TRUE(floor->isStorageFull());
    ASSERT_TRUE(h.tap(item));
    h.step();
    EXPECT_FALSE(h.drawnPictures("Wrongcross.png").empty());
    EXPECT_TRUE(item->isVisible());
    h.advance(1);
    ASSERT_TRUE(h.tap(floor->getSlotCover(1)));
    ASSERT_FALSE(floor->isStorageFull());
    ASSERT_TRUE(h.tap(item));
    EXPECT_FALSE(item->isVisible());
    ASSERT_TRUE(h.runUntil([&] { return floor->isHaveTool(722); }, 60 * 20));

    tapUnit(11, 0);
    EXPECT_EQ(floor->getStation(11, 0).PlaceTaken, 1);
    ASSERT_TRUE(h.runUntil([&] { return h.audio().playsOf("sewing machine.mp3").size() == 2; }, 60 * 20));
    EXPECT_FALSE(floor->isHaveTool(716));
}

// A service whose game the floor opens, the tool it needs (-1 none) and how the game is won.
struct ServiceGameCase {
    const char* name;
    int kind;
    int activity;
    int tool;
    std::function<double(test::Harness&, ServicePopup&)> solve;
};

void PrintTo(const ServiceGameCase& c, std::ostream* out) { *out << c.name; }

class FloorServiceGames : public FloorPlay, public ::testing::WithParamInterface<ServiceGameCase> {};

// The game opens over the customer's unit, the hat and the cupboard dressed for the customer,
// and winning it settles the service onto the bill without waiting for the time bar.
TEST_P(FloorServiceGames, TheGameOpensForItsServiceAndItsWinSettlesIt) {
    const ServiceGameCase& c = GetParam();
    play({{c.kind, c.activity}});
    Character* customer = seated(0);
    if (c.tool >= 0) fetch(c.tool);
    sendTo(customer, c.kind, 0);
    tapUnit(c.kind, 0);
    const int popupTag = PlayArea::CustomerTagBase + ServicePopupTagOffset;
    ASSERT_TRUE(h.runUntil([&] { return floor->childByTag(popupTag) != nullptr; }, 60 * 20));
    engine::RefPtr<ServicePopup> popup(dynamic_cast<ServicePopup*>(floor->childByTag(popupTag)));
    ASSERT_NE(popup.get(), nullptr);
    EXPECT_EQ(popup->className(), c.name);
    EXPECT_EQ(popup->WhichStation, c.kind);
    const int gender = customer->Gender + 1;
    if (auto* hat = dynamic_cast<HatPopup*>(popup.get())) {
        EXPECT_EQ(hat->statue()->pictureName(), engine::format("HT_Statue%d.png", gender));
    }
    if (auto* cloth = dynamic_cast<BoyGirlClothSelection*>(popup.get())) {
        EXPECT_EQ(cloth->customer()->pictureName(), engine::format("CLTHSELECT_BoyGirl%d.png", gender));
    }

    const double won = c.solve(h, *popup);
    ASSERT_TRUE(h.runUntil([&] { return popup->parent() == nullptr; }, 60 * 10));
    EXPECT_LT(h.time() - won, 5.0) << "won, not waited out";
    EXPECT_FALSE(h.logged("Time Over"));
    // The stylist finishes the service on the floor before it settles.
    ASSERT_TRUE(h.runUntil([&] { return customer->getEarnCoin() > 0; }, 60 * 5));
}

INSTANTIATE_TEST_SUITE_P(
    Games, FloorServiceGames,
    ::testing::Values(
        ServiceGameCase{"LipStickPopup", 5, 46, 6,
                        [](test::Harness& h, ServicePopup& p) {
                            return test::solveLipstick(h, dynamic_cast<LipStickPopup&>(p));
                        }},
        ServiceGameCase{"EyebrawPopup", 5, 48, 8,
                        [](test::Harness& h, ServicePopup& p) {
                            return test::solveEyebrow(h, dynamic_cast<EyebrawPopup&>(p));
                        }},
        ServiceGameCase{"MeasurementPopup", 7, 60, 2,
                        [](test::Harness& h, ServicePopup& p) {
                            return test::solveMeasurement(h, dynamic_cast<MeasurementPopup&>(p));
                        }},
        ServiceGameCase{"HatPopup", 8, 62, -1,
                        [](test::Harness& h, ServicePopup& p) { return test::solveHat(h, dynamic_cast<HatPopup&>(p)); }},
        ServiceGameCase{"BoyGirlClothSelection", 9, 64, -1,
                        [](test::Harness& h, ServicePopup& p) {
                            return test::solveClothSelection(h, dynamic_cast<BoyGirlClothSelection&>(p));
                        }}),
    [](const ::testing::TestParamInfo<ServiceGameCase>& info) { return std::string(info.param.name); });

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

// A changing-room visit ends on the customer's own clock: when the stylist is in another service
// by then, she stays at it, and an order queued meanwhile waits for that service's end.
TEST_F(FloorPlay, AChangingRoomVisitEndingDuringAnotherServiceLeavesTheStylistAtIt) {
    play({{3, 61}, {6, 52}});
    Character* a = seated(0);
    sendTo(a, 3, 0);
    Character* b = seated(1);
    sendTo(b, 6, 0);
    fetch(14);
    tapUnit(3, 0);
    tapUnit(6, 0);
    tapTool(0);
    auto popupOpen = [&] { return floor->childByTag(b->getCharacterTag() + ServicePopupTagOffset) != nullptr; };
    ASSERT_TRUE(h.runUntil(popupOpen, 60 * 30));
    ASSERT_TRUE(h.runUntil([&] { return !record(3, 0)->isChairBusy(); }, 60 * 30));
    ASSERT_TRUE(popupOpen()) << "the visit must end while the popup is open";
    EXPECT_EQ(floor->getDoctor()->IsReady, 0);
    EXPECT_FALSE(floor->getDoctor()->isWalking());
    EXPECT_EQ(floor->getDoctorQueue().size(), 1u);
    // The popup runs out, its service settles, and only then is the tool fetched.
    ASSERT_TRUE(h.runUntil([&] { return !record(6, 0)->isChairBusy(); }, 60 * 30));
    EXPECT_EQ(floor->getDoctorQueue().size(), 1u);
    EXPECT_TRUE(h.runUntil([&] { return floor->getDoctorQueue().empty(); }, 60 * 5));
}

}  // namespace
