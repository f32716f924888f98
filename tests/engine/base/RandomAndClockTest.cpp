/*
 * Checks that randomness and time can be reproduced. Seeded generators must replay the same
 * stream, and scripted ones feed chosen draws so that the float conversion and the shuffle can be
 * worked out by hand. The clock tests set a manual clock to a known date, step it over midnight
 * and the year's end, and finally round-trip the system clock's current time.
 */
#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "engine/base/WallClock.h"

namespace {

TEST(RandomTest, SeededStreamsReplayExactly) {
    engine::SeededRandom a(1234), b(1234), c(99);
    // Gathered over the whole run because two different seeds may still agree on a single draw.
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        std::uint32_t x = a.nextU32();
        EXPECT_EQ(x, b.nextU32());
        differs = differs || x != c.nextU32();
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, FloatIsU32TimesTwoToTheMinus32) {
    engine::ScriptedRandom r({0u, 2147483648u, 4294967295u});
    EXPECT_EQ(r.nextFloat(), 0.0);
    EXPECT_EQ(r.nextFloat(), 0.5);
    // Kept as a double: 4294967295 / 4294967296 is just under 1, and a float would round it up to
    // exactly 1.
    double top = r.nextFloat();
    EXPECT_LT(top, 1.0);
    EXPECT_GT(top, 0.9999999);
}

TEST(RandomTest, ShuffleIsFisherYatesFromTheBackWithModulo) {
    // i = 4: 7 % 4 = 3 (stays); i = 3: 4 % 3 = 1 -> swap [2] and [1]; i = 2: 5 % 2 = 1 (stays).
    engine::ScriptedRandom r({7u, 4u, 5u});
    std::vector<int> v{10, 20, 30, 40};
    r.shuffle(v);
    EXPECT_EQ(v, (std::vector<int>{10, 30, 20, 40}));
    // Four elements take three draws, since the first position has nothing left to swap with.
    EXPECT_EQ(r.drawn(), 3u);
}

TEST(WallClockTest, ManualClockBreaksDownAndNormalisesInUtc) {
    engine::ManualClock clock;
    // Months count from 0, so 11 is December.
    clock.setLocal({2026, 11, 26, 0, 23, 59, 30});  // 26 December 2026, 23:59:30
    engine::LocalTime t = clock.localNow();
    EXPECT_EQ(t.year, 2026);
    EXPECT_EQ(t.month, 11);
    EXPECT_EQ(t.dayOfMonth, 26);
    // Days of the year count from 0 as well: 334 days precede December, plus 25 gives 359. The
    // value is worked out from the date.
    EXPECT_EQ(t.dayOfYear, 359);
    EXPECT_EQ(t.hour, 23);
    EXPECT_EQ(t.second, 30);

    // From 23:59:30, 31 seconds lead to 00:00:01 on the next day.
    clock.advance(31);
    EXPECT_EQ(clock.localNow().dayOfMonth, 27);
    EXPECT_EQ(clock.localNow().minute, 0);

    // Day 32 of December rolls into the next year.
    engine::LocalTime rolled = clock.toLocal(clock.fromLocal({2026, 11, 32, 0, 0, 0, 0}));
    EXPECT_EQ(rolled.year, 2027);
    EXPECT_EQ(rolled.month, 0);
    EXPECT_EQ(rolled.dayOfMonth, 1);
}

TEST(WallClockTest, SystemClockRoundTripsLocalTime) {
    engine::SystemClock clock;
    // Read once and reused, so time passing during the test cannot affect the comparison.
    std::int64_t now = clock.now();
    EXPECT_EQ(clock.fromLocal(clock.toLocal(now)), now);
}

}  // namespace
