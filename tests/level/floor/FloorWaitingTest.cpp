// What waits on the stylist: a customer whose order is queued, and a machine ordered with nothing
// to sew.

#include <gtest/gtest.h>

#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "tests/level/floor/FloorFixture.h"

namespace {

using floor_test::FloorPlay;

// A customer out of patience at a unit whose order is queued waits for the stylist; once she
// has come (here without its tool) it walks out unpaid and the unit is free again.
TEST_F(FloorPlay, ACustomerWhoseOrderIsQueuedWaitsForTheStylistThoughOutOfPatience) {
    levelSeconds = 600;
    DC_setActivityPatience(43, 1);
    // A machine at work keeps her from the chair until long after the customer's patience.
    engine::Director::get().store().setFloat("TailorMachineSpeed", 150);
    play({{4, 43}});
    Character* customer = seated(0);
    fetch(15);
    tapUnit(11, 0);
    sendTo(customer, 4, 0);
    tapUnit(4, 0);
    const PlayArea::Station& chair = floor->getStation(4, 0);
    ASSERT_TRUE(chair.StationTick->isVisible());
    ASSERT_TRUE(h.runUntil([&] { return customer->getCharacterPercentage() <= 0; }, 60 * 120));
    ASSERT_TRUE(chair.StationTick->isVisible()) << "she came before the customer ran out";
    // Only the quick-arrival bonus so far.
    const int coins = floor->getCommonTopPanel()->levelCoins();

    h.advance(1);
    EXPECT_FALSE(floor->hasLostCustomer());
    EXPECT_FALSE(customer->isWalking());
    EXPECT_EQ(customer->opacity(), 255);
    EXPECT_EQ(customer->getCharacterAT(), 4);
    EXPECT_EQ(chair.PlaceTaken, 1);

    ASSERT_TRUE(h.runUntil([&] { return !chair.StationTick->isVisible(); }, 60 * 120));
    ASSERT_TRUE(h.runUntil([&] { return floor->hasLostCustomer(); }, 60 * 5));
    EXPECT_TRUE(customer->isWalking());
    EXPECT_EQ(chair.PlaceTaken, 0);
    EXPECT_EQ(record(4, 0)->getCustomerTag(), -1);
    EXPECT_EQ(floor->getCommonTopPanel()->levelCoins(), coins);
    EXPECT_EQ(floor->getCommonTopPanel()->servedCustomer(), 0);
}

// A machine ordered with none of the three rail cloths in the storage sews nothing: "No Tool",
// and it takes an order again at once.
TEST_F(FloorPlay, AMachineOrderedWithoutARailClothShowsNoToolAndIsFreeAgain) {
    play({{4, 43}});
    fetch(0);
    const PlayArea::Station& machine = floor->getStation(11, 0);
    tapUnit(11, 0);
    ASSERT_EQ(machine.PlaceTaken, 1);
    ASSERT_TRUE(h.runUntil([&] { return !h.drawnLabels("No Tool").empty(); }, 60 * 20));
    EXPECT_EQ(machine.PlaceTaken, 0);
    EXPECT_FALSE(machine.StationTick->isVisible());
    EXPECT_EQ(machine.StationSprite->opacity(), 255);
    EXPECT_FALSE(floor->getMachineItem(0)->isVisible());
    EXPECT_TRUE(floor->isHaveTool(700)) << "the tool in storage is kept";
    EXPECT_EQ(floor->getDoctor()->IsReady, 1);
    EXPECT_TRUE(h.audio().playsOf("sewing machine.mp3").empty());

    h.advance(1);
    tapUnit(11, 0);
    EXPECT_EQ(machine.PlaceTaken, 1);
    EXPECT_EQ(floor->getDoctorQueue().size(), 1u);
}

}  // namespace
