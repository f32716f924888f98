#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/services/ServicePopup.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/scene/Sprite.h"
#include "tests/level/floor/FloorFixture.h"

namespace {

using engine::Point;
using floor_test::FloorPlay;

constexpr double Frame = 1.0 / 60;
constexpr int ServeAll = 4;
constexpr int NoTools = 2;

class ServeAllTest : public FloorPlay {
protected:
    void SetUp() override {
        FloorPlay::SetUp();
        SetPowerUP(ServeAll, true);
        // The once-ever pointer at the button has been shown: it would hold every other tap for 8 s.
        engine::Director::get().store().setBool("HintForBoosterBtn", true);
        // Patience to spare: nobody walks out while the floor fills up.
        DC_setActivityPatience(43, 400);
        DC_setActivityPatience(41, 400);
        DC_setActivityPatience(64, 400);
    }
    // Customer 0 is served at jewellery chair 0 and waits at the counter.
    Character* servedToCounter() {
        Character* first = seated(0);
        fetch(7);
        sendTo(first, 4, 0);
        tapUnit(4, 0);
        EXPECT_TRUE(h.runUntil([&] { return first->getCharacterAT() == 12 && !first->isWalking(); }, 60 * 20));
        return first;
    }
    int tornadoPlays() { return static_cast<int>(h.audio().playsOf("tornado.mp3").size()); }
};

// Five on the floor, one of them at the counter: the other four reach the counter 0.7 s apart,
// each paid for what it still wanted; the cyclone turns back at 2.8 s and the button is gone at
// 3.8 s. Orders at units are dropped, tool orders stay.
TEST_F(ServeAllTest, FiveOnTheFloorOneAtTheCounter) {
    play({{4, 43}, {4, 43}, {4, 43}, {4, 43}, {4, 43}});
    Character* atCounter = servedToCounter();
    Character* atUnit = seated(1);
    sendTo(atUnit, 4, 1);
    for (int i = 2; i < 5; ++i) ASSERT_NE(seated(i), nullptr);
    // The stylist busy with one tool while a second one and the order at unit 1 wait.
    tapTool(7);
    tapTool(7);
    tapUnit(4, 1);
    ASSERT_EQ(floor->getDoctorQueue().size(), 2u);
    const int coinsAtCounter = atCounter->getEarnCoin();

    ASSERT_TRUE(h.tap(floor->getServeAllButton()));
    const double tapped = h.time();
    EXPECT_EQ(tornadoPlays(), 1);
    ASSERT_EQ(floor->getDoctorQueue().size(), 1u);
    EXPECT_EQ(floor->getDoctorQueue().front().kind, 1);
    EXPECT_FALSE(floor->getStation(4, 1).StationTick->isVisible());
    EXPECT_EQ(floor->getStation(4, 1).PlaceTaken, 0);
    EXPECT_EQ(floor->getStation(4, 1).record()->getCustomerTag(), -1);
    for (int chair = 0; chair < 3; ++chair) EXPECT_EQ(floor->getStation(2, chair).PlaceTaken, 0) << chair;

    std::map<int, double> collected;
    double cycloneBack = 0, buttonGone = 0;
    engine::Sprite* cyclone = floor->getCycloneSprite();
    while (h.time() - tapped < 4.5) {
        h.step();
        const double t = h.time() - tapped;
        for (int i = 1; i < 5; ++i) {
            const Character* c = floor->getCustomer(PlayArea::CustomerTagBase + i);
            if (c && c->getWalkAT() == 12 && !collected.count(i)) collected[i] = t;
        }
        if (cycloneBack == 0 && t > 1 && cyclone->scale() < 1) cycloneBack = t;
        if (buttonGone == 0 && !floor->getServeAllButton()->isVisible()) buttonGone = t;
    }
    ASSERT_EQ(collected.size(), 4u);
    for (int i = 1; i < 5; ++i) EXPECT_NEAR(collected[i], 1.5 + 0.7 * (i - 1), 1.5 * Frame) << "customer " << i;
    EXPECT_NEAR(cycloneBack, 2.8, 1.5 * Frame);
    EXPECT_NEAR(buttonGone, 3.8, 1.5 * Frame);
    EXPECT_EQ(cyclone->position(), (Point{100000, 100000}));
    EXPECT_FALSE(h.audio().isEffectPlaying(h.audio().playsOf("tornado.mp3").front().id));
    EXPECT_EQ(h.audio().playsOf("tornado_sparkle.mp3").size(), 4u);

    // The one at the counter kept its place and its bill; the others took the next places,
    // paid in full for their jewellery service (20 coins, a 3-coin tip).
    EXPECT_FALSE(atCounter->isWalking());
    EXPECT_EQ(atCounter->getEarnCoin(), coinsAtCounter);
    for (int place = 0; place < 5; ++place) EXPECT_EQ(floor->isCashPlaceTaken(place), 1) << place;
    EXPECT_EQ(floor->isCashPlaceTaken(5), 0);
    for (int i = 1; i < 5; ++i) {
        const Character* c = floor->getCustomer(PlayArea::CustomerTagBase + i);
        EXPECT_EQ(c->getEarnCoin(), 20) << i;
        EXPECT_EQ(c->getTotalTip(), 3) << i;
        EXPECT_TRUE(c->getStepList().empty()) << i;
    }

    // One use a level.
    h.tap(floor->getServeAllButton());
    h.advance(1);
    EXPECT_EQ(tornadoPlays(), 1);
}

// The cyclone frees the place a customer holds or is on its way to, and leaves alone one on its
// way to the counter.
class ServeAllOnTheWay;
struct OnTheWay {
    const char* name;
    // Catches the first customer (seated on a waiting chair) on its way.
    void (ServeAllOnTheWay::*catchOnTheWay)(Character* first);
    // What the cyclone left, 6 s after the tap.
    void (ServeAllOnTheWay::*checkLeft)(Character* first);
};
void PrintTo(const OnTheWay& w, std::ostream* out) { *out << w.name; }

class ServeAllOnTheWay : public ServeAllTest, public ::testing::WithParamInterface<OnTheWay> {
public:
    void enteringToTheSecondChair(Character*) {
        ASSERT_TRUE(h.runUntil(
            [&] {
                const Character* c = floor->getCustomer(PlayArea::CustomerTagBase + 1);
                return c && c->isWalking();
            },
            60 * 60));
    }
    void waitingChairsAreFree(Character*) {
        for (int chair = 0; chair < 3; ++chair) EXPECT_EQ(floor->getStation(2, chair).PlaceTaken, 0) << chair;
    }

    void walkingToAUnit(Character* first) {
        tapCustomer(first);
        tapUnit(4, 0);
        ASSERT_TRUE(first->isWalking());
    }
    void theUnitIsFree(Character*) {
        const PlayArea::Station& unit = floor->getStation(4, 0);
        EXPECT_EQ(unit.PlaceTaken, 0);
        EXPECT_EQ(unit.StationSprite->opacity(), 255);
        EXPECT_EQ(unit.record()->getCustomerTag(), -1);
    }

    void walkingToTheCounter(Character* first) {
        fetch(7);
        sendTo(first, 4, 0);
        tapUnit(4, 0);
        ASSERT_TRUE(h.runUntil([&] { return first->getWalkAT() == 12 && first->isWalking(); }, 60 * 20));
    }
    void itKeepsItsOnePlaceAtTheCounter(Character* first) {
        EXPECT_EQ(first->getCharacterAT(), 12);
        EXPECT_EQ(floor->isCashPlaceTaken(0), 1);
        EXPECT_EQ(floor->isCashPlaceTaken(1), 0) << "a second place at the counter";
    }
};

const OnTheWay OnTheWayCases[] = {
    {"EnteringToTheSecondChair", &ServeAllOnTheWay::enteringToTheSecondChair, &ServeAllOnTheWay::waitingChairsAreFree},
    {"WalkingToAUnit", &ServeAllOnTheWay::walkingToAUnit, &ServeAllOnTheWay::theUnitIsFree},
    {"WalkingToTheCounter", &ServeAllOnTheWay::walkingToTheCounter, &ServeAllOnTheWay::itKeepsItsOnePlaceAtTheCounter},
};

TEST_P(ServeAllOnTheWay, ItsPlaceIsFreedOrKept) {
    play({{4, 43}, {4, 43}});
    Character* first = seated(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NO_FATAL_FAILURE((this->*GetParam().catchOnTheWay)(first));
    ASSERT_TRUE(h.tap(floor->getServeAllButton()));
    h.advance(6);
    (this->*GetParam().checkLeft)(first);
}

INSTANTIATE_TEST_SUITE_P(Cases, ServeAllOnTheWay, ::testing::ValuesIn(OnTheWayCases),
                         [](const ::testing::TestParamInfo<OnTheWay>& info) { return std::string(info.param.name); });

// Work in hand when the cyclone comes is dropped: the stylist choosing from the cupboard does
// not go on to open its game for a customer already paid and on its way to the counter.
TEST_F(ServeAllTest, TheServiceInHandIsDropped) {
    play({{9, 64}});
    Character* customer = seated(0);
    sendTo(customer, 9, 0);
    tapUnit(9, 0);
    ASSERT_TRUE(h.runUntil([&] { return floor->getStation(9, 0).record()->isChairBusy(); }, 60 * 20));
    ASSERT_TRUE(h.tap(floor->getServeAllButton()));
    const int popupTag = customer->getCharacterTag() + ServicePopupTagOffset;
    bool popupOpened = false;
    for (int frame = 0; frame < 60 * 6; ++frame) {
        h.step();
        popupOpened = popupOpened || floor->childByTag(popupTag) != nullptr;
    }
    EXPECT_FALSE(popupOpened);
    EXPECT_EQ(customer->getCharacterAT(), 12);
    EXPECT_EQ(customer->getEarnCoin(), 20);
    EXPECT_EQ(DC_getCurrentLevelDoneActivityCount(64), 0);
    EXPECT_EQ(floor->isCashPlaceTaken(0), 1);
    EXPECT_EQ(floor->isCashPlaceTaken(1), 0);
    EXPECT_EQ(floor->getDoctor()->IsReady, 1);
}

// A sewing machine at work when the cyclone comes keeps the stylist and its sound until its
// item is done.
TEST_F(ServeAllTest, ASewingMachineAtWorkGoesOn) {
    play({{4, 43}});
    seated(0);
    fetch(15);
    tapUnit(11, 0);
    ASSERT_TRUE(h.runUntil([&] { return !h.audio().playsOf("sewing machine.mp3").empty(); }, 60 * 20));
    const unsigned sewing = h.audio().playsOf("sewing machine.mp3").front().id;
    ASSERT_TRUE(h.tap(floor->getServeAllButton()));
    h.advance(3);
    EXPECT_EQ(floor->getDoctor()->IsReady, 0);
    EXPECT_TRUE(h.audio().isEffectPlaying(sewing));
    ASSERT_TRUE(h.runUntil([&] { return floor->getMachineItem(0)->isVisible(); }, 60 * 20));
    EXPECT_FALSE(h.audio().isEffectPlaying(sewing));
    EXPECT_EQ(floor->getDoctor()->IsReady, 1);
}

// An open service popup takes every touch, so the button cannot be tapped through it; the
// cyclone is started here as the button's tap starts it. The popup closes without reporting
// and the customer goes to the counter paid for the ring and the necklace both.
TEST_F(ServeAllTest, AnOpenServicePopupClosesWithoutCompletingItsService) {
    play({{4, 41, 43}});
    Character* customer = seated(0);
    fetch(10);
    sendTo(customer, 4, 0);
    tapUnit(4, 0);
    const int popupTag = customer->getCharacterTag() + ServicePopupTagOffset;
    ASSERT_TRUE(h.runUntil([&] { return floor->childByTag(popupTag) != nullptr; }, 60 * 20));
    h.advance(2);
    floor->autoCompleteCustomer();
    EXPECT_EQ(floor->childByTag(popupTag), nullptr);
    EXPECT_EQ(customer->getEarnCoin(), 40);
    EXPECT_EQ(customer->getTotalTip(), 6);
    ASSERT_TRUE(h.runUntil([&] { return customer->getCharacterAT() == 12 && !customer->isWalking(); }, 60 * 20));
    h.advance(5);
    EXPECT_EQ(DC_getCurrentLevelDoneActivityCount(41), 0);
    EXPECT_EQ(customer->GetCountForCombo(), 0);
    EXPECT_EQ(floor->getStation(4, 0).PlaceTaken, 0);
    EXPECT_FALSE(floor->getStation(4, 0).record()->isChairBusy());
}

// The cyclone's sound holds while the floor is paused and ends with the floor when it is left.
TEST_F(ServeAllTest, TheCycloneSoundPausesWithTheFloorAndEndsWithIt) {
    play({{4, 43}});
    seated(0);
    ASSERT_TRUE(h.tap(floor->getServeAllButton()));
    const unsigned tornado = h.audio().playsOf("tornado.mp3").front().id;
    ASSERT_TRUE(h.tap(floor->getPauseButton()));
    EXPECT_TRUE(h.audio().isEffectPaused(tornado));
    engine::Director::get().replaceScene(engine::Scene::create());
    h.step();
    EXPECT_FALSE(h.audio().isEffectPlaying(tornado));
}

// With the tools power-up a stored tool cannot be thrown away.
TEST_F(FloorPlay, WithTheToolsPowerUpAStoredToolStays) {
    SetPowerUP(NoTools, true);
    play({{4, 43}});
    tapTool(7);
    ASSERT_TRUE(h.runUntil([&] { return floor->getSlotIcon(0)->opacity() == 255; }, 60 * 20));
    const int coins = floor->getCommonTopPanel()->levelCoins();
    ASSERT_TRUE(h.tap(floor->getSlotCover(0)));
    h.advance(2);
    EXPECT_EQ(floor->getSlotFilled(0), 1);
    EXPECT_TRUE(floor->getSlotIcon(0)->isVisible());
    EXPECT_TRUE(h.audio().playsOf("delete tap.mp3").empty());
    EXPECT_EQ(floor->getCommonTopPanel()->levelCoins(), coins);
}

}  // namespace
