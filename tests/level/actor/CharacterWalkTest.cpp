/*
 * Checks how an actor walks over the floor's tiles and what happens when it arrives. moveToward
 * looks for a route, hides the head layer and moves the actor along the tiles; the arrival then
 * stores the place, sets the pose, reports to the floor and brings back the head with a sound. The
 * fixture's floor collects the reports in arrivals, which the tests take as the sign that a walk
 * is over and clear before each looped case. Durations are checked in frames of a sixtieth of a
 * second. Setting WalkCancelled ends a walk without a report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "Classes/state/ProgressStore.h"
#include "engine/audio/RecordingAudio.h"
#include "tests/level/actor/ActorFixture.h"

namespace actor_test {
namespace {

using engine::Point;

// The angle an actor shows: which view is visible and which way it faces.
int shownAngle(const Character* actor) {
    const bool mirrored = actor->scaleX() < 0;
    // The sitting view can be missing, so the pointer is tested first. Angles 3 and 4 share the
    // side view and differ in the sign of scaleX: negative gives 3, otherwise 4. A result of 0
    // means that no view is visible.
    if (actor->getSittingView() && actor->getSittingView()->isVisible()) return 5;
    if (actor->getSideView()->isVisible()) return mirrored ? 3 : 4;
    if (actor->getBackView()->isVisible()) return 2;
    if (actor->getFrontView()->isVisible()) return 1;
    return 0;
}

using Tile = std::pair<int, int>;

Tile tileOf(const Character* actor, Point p) {
    const Graph::Node t = actor->tileCoordForPosition(p);
    return {static_cast<int>(t.x), static_cast<int>(t.y)};
}

class CharacterWalkTest : public ActorTest {};

// Walks the winding corridor end to end, both ways: 14 steps, the only route. Down the screen
// the customer faces the front, up it shows its back.
TEST_F(CharacterWalkTest, CorridorWalkPassesEveryTileTurnsAndReportsOnceAtTheFinalPoint) {
    struct Case {
        const char* what;
        int fromRow;
        int toRow;
        int middleAngle;
    };
    const Case cases[] = {{"top to bottom", 1, 3, 1}, {"bottom to top", 3, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floor_->arrivals.clear();
        Character* customer = addActor(1, {2}, tile(1, c.fromRow));
        // The final point lies a little off the tile's own position, so the checks can tell it
        // from the target, which is what getLastWalkPOS keeps.
        const Point final = tile(1, c.toRow) + Point{2, -1};
        const std::uint64_t started = h.frame();
        customer->moveToward(tile(1, c.toRow), final, 2, 1);
        ASSERT_TRUE(customer->isWalking());
        EXPECT_EQ(customer->getHeadLayer()->scale(), 0);
        EXPECT_EQ(customer->getFrontView()->currentAnimation(1), "Walk");

        std::vector<Tile> tiles{tileOf(customer, customer->position())};
        std::vector<int> angles{shownAngle(customer)};
        while (floor_->arrivals.empty() && h.frame() - started < 100) {
            h.step();
            // Arriving at place 2 seats the customer, so reading it after the report would add
            // angle 5 and the destination tile to the lists.
            if (!floor_->arrivals.empty()) break;
            const Tile now = tileOf(customer, customer->position());
            if (now != tiles.back()) tiles.push_back(now);
            if (shownAngle(customer) != angles.back()) angles.push_back(shownAngle(customer));
        }

        // Seven tiles lie along the first row, one in the row between and six on the way back. The
        // destination in column 1 is left out, because the loop ends before it is recorded.
        std::vector<Tile> expected;
        for (int x = 1; x <= 7; ++x) expected.push_back({x, c.fromRow});
        expected.push_back({7, 2});
        for (int x = 7; x >= 2; --x) expected.push_back({x, c.toRow});
        EXPECT_EQ(tiles, expected);
        EXPECT_EQ(angles, (std::vector<int>{4, c.middleAngle, 3}));

        ASSERT_EQ(floor_->arrivals.size(), 1u);
        // 13 tile moves of 0.017 s end in the first frame at or after 0.221 s.
        EXPECT_EQ(floor_->arrivals[0].frame - started, 14u);
        EXPECT_EQ(floor_->arrivals[0].at, 2);
        EXPECT_EQ(floor_->arrivals[0].index, 1);
        EXPECT_EQ(customer->position(), final);
        EXPECT_FALSE(customer->isWalking());
        EXPECT_EQ(customer->getHeadLayer()->scale(), 1);
        EXPECT_EQ(customer->getLastWalkPOS(), tile(1, c.toRow));

        // A second report from a walk that had not really ended would turn up within these frames.
        h.step(60);
        EXPECT_EQ(floor_->arrivals.size(), 1u);
        customer->detach();
    }
}

// A straight walk of 10 tiles: (n - 1) x the step time, rounded up to a frame.
TEST_F(CharacterWalkTest, StepTimeDecidesTheFramesOfAWalk) {
    struct Case {
        const char* who;
        int kind;
        bool speedUp;
        double stepTime;
        std::uint64_t frames;
    };
    // Ten steps make nine timed moves. For a customer 9 x 0.017 s = 0.153 s is 9.18 frames, so 10;
    // for the stylist 0.108 s is 6.48 frames, so 7, and with the power-up 0.09 s is 5.4 frames, so
    // 6. The power-up leaves the customer's pace alone.
    const Case cases[] = {
        {"customer", 1, false, 0.017, 10},
        {"customer with the speed power-up armed", 1, true, 0.017, 10},
        {"stylist", 11, false, 0.012, 7},
        {"stylist with the speed power-up", 11, true, 0.01, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        SetPowerUP(0, c.speedUp);
        floor_->arrivals.clear();
        Character* actor = addActor(c.kind, {}, tile(0, 5));
        EXPECT_DOUBLE_EQ(actor->getWalkStepTime(), c.stepTime);
        const std::uint64_t started = h.frame();
        actor->moveToward(tile(10, 5), tile(10, 5), 14, 0);
        ASSERT_TRUE(h.runUntil([&] { return !floor_->arrivals.empty(); }, 100));
        EXPECT_EQ(h.frame() - started, c.frames);
        EXPECT_EQ(actor->position(), tile(10, 5));
        actor->detach();
    }
    // The power-up is global state, so it is switched off for the tests that follow.
    SetPowerUP(0, false);
}

// Walks the floor sends actors on, over the salon's own map.
TEST_F(CharacterWalkTest, WalksBetweenTheFloorsPlacesOnTheSalonMap) {
    engine::TileMap* salon = engine::TileMap::create("ShopTile.tmx");
    ASSERT_EQ(salon->mapSizeInTiles(), (engine::Size{142, 80}));
    floor_->add(salon, 0);
    struct Case {
        const char* what;
        int kind;
        Point from;
        Point target;
        // The target decides which tile the route leads to; this is the exact point where the
        // actor ends, such as 237, 23 for the chair reached through 237, 16.
        Point final;
        int at;
    };
    const Case cases[] = {
        {"customer from the door to waiting chair 0", 1, {1, 3}, {237, 16}, {237, 23}, 2},
        {"customer from the cash counter out of the shop", 1, {1058, 154}, {1135, 155}, {1190, 155}, 14},
        {"stylist from her start to the jewellery chair", 11, {1053, 75}, {109, 215}, {109, 215}, 4},
        {"stylist from the nail chair to tool 15", 11, {1053, 412}, {397, 409}, {397, 409}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floor_->arrivals.clear();
        Character* actor = Character::createWithScene(salon, salon->layer("Background"), c.kind, {});
        floor_->add(actor, 1);
        actor->setPosition(c.from);
        // The actor was made directly and not through addActor, so its last walk point has to be
        // set to the start along with its position.
        actor->setLastWalkPOS(c.from);
        int steps = 0;
        // findPath returns 0 when it finds a route and calls back once for each step, which gives
        // the length the frame count below is worked out from.
        ASSERT_EQ(actor->tiles().findPath(actor->tileCoordForPosition(c.from), actor->tileCoordForPosition(c.target),
                                          [&steps](const Graph::Connection&) { ++steps; }),
                  0);
        const std::uint64_t started = h.frame();
        actor->moveToward(c.target, c.final, c.at, 0);
        ASSERT_TRUE(h.runUntil([&] { return !floor_->arrivals.empty(); }, 600));
        // A route of n steps takes n - 1 timed moves. The 1e-6 keeps rounding noise from lifting a
        // whole number of frames to the next one.
        EXPECT_EQ(h.frame() - started,
                  static_cast<std::uint64_t>(std::ceil((steps - 1) * actor->getWalkStepTime() * 60 - 1e-6)));
        EXPECT_EQ(actor->position(), c.final);
        EXPECT_EQ(actor->getCharacterAT(), c.at);
        actor->detach();
    }
}

// The actors of one floor share one table of its tiles; walking at the same time, each passes
// the tiles of the route that a table of its own gives.
TEST_F(CharacterWalkTest, ActorsOnOneFloorShareItsTilesAndWalkTheirOwnRoutes) {
    engine::TileMap* salon = engine::TileMap::create("ShopTile.tmx");
    floor_->add(salon, 0);
    struct Walk {
        Point from;
        Point target;
        Character* actor = nullptr;
        std::vector<Tile> passed;
    };
    Walk walks[] = {{{1, 3}, {237, 16}, nullptr, {}}, {{1058, 154}, {1135, 155}, nullptr, {}},
                    {{1053, 75}, {109, 215}, nullptr, {}}};
    // This table is built from the same layer but is an object of its own, so its routes can serve
    // as the reference for the shared one.
    const FloorTiles separate(salon->data(), salon->data().layer("Background"));
    for (Walk& w : walks) {
        w.actor = Character::createWithScene(salon, salon->layer("Background"), 1, {2});
        floor_->add(w.actor, 1);
        w.actor->setPosition(w.from);
        w.actor->setLastWalkPOS(w.from);
        EXPECT_EQ(&w.actor->tiles(), &walks[0].actor->tiles());
    }
    EXPECT_NE(&walks[0].actor->tiles(), &separate);

    // The walks start together once all the actors are in place, so that they overlap in time on
    // the shared table.
    for (Walk& w : walks) {
        w.passed.push_back(tileOf(w.actor, w.from));
        w.actor->moveToward(w.target, w.target, 2, 0);
    }
    ASSERT_TRUE(h.runUntil(
        [&] {
            // The condition doubles as the recorder: whenever it is asked, it notes the tiles the
            // actors have newly reached.
            for (Walk& w : walks) {
                const Tile now = tileOf(w.actor, w.actor->position());
                if (now != w.passed.back()) w.passed.push_back(now);
            }
            return floor_->arrivals.size() == std::size(walks);
        },
        600));
    for (const Walk& w : walks) {
        std::vector<Tile> expected{tileOf(w.actor, w.from)};
        ASSERT_EQ(separate.findPath(separate.tileCoordForPosition(w.from), separate.tileCoordForPosition(w.target),
                                    [&](const Graph::Connection& step) {
                                        expected.push_back({static_cast<int>(step.to.x), static_cast<int>(step.to.y)});
                                    }),
                  0);
        ASSERT_GT(expected.size(), 5u);
        // The last move goes from the tile before the last one straight to the final point, so
        // a frame may or may not catch the actor on the last tile but one.
        std::vector<Tile> skipping = expected;
        skipping.erase(skipping.end() - 2);
        EXPECT_TRUE(w.passed == expected || w.passed == skipping) << ::testing::PrintToString(w.passed);
    }
}

// Walks that end before moveToward returns, and walks that never start.
TEST_F(CharacterWalkTest, WalksWithoutStepsReportAtOnceOrNotAtAll) {
    struct Case {
        const char* what;
        Point target;
        Point final;
        bool reports;
        bool movesToFinal;
        const char* logged;
    };
    const Point start = tile(1, 3);
    // With no step to take, the customer reports from where it stands and does not go to the final
    // point at tile(4, 3). One step means zero timed moves, so the customer is at the final point
    // at once. A walled-in tile still brings a report although the customer has not moved, while a
    // wall brings none, so a report alone does not prove that the place was reached.
    const Case cases[] = {
        {"target on the start tile", start + Point{3, 2}, tile(4, 3), true, false, nullptr},
        {"one step", tile(2, 3), tile(2, 3) + Point{1, 1}, true, true, nullptr},
        {"no route to a walled-in tile", tile(9, 3), tile(9, 3), true, false, "no route"},
        {"target on a wall", tile(0, 3), tile(0, 3), false, false, "wall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floor_->arrivals.clear();
        h.clearLogs();
        Character* customer = addActor(1, {2}, start);
        customer->moveToward(c.target, c.final, 2, 0);
        EXPECT_EQ(floor_->arrivals.size(), c.reports ? 1u : 0u);
        EXPECT_FALSE(customer->isWalking());
        EXPECT_EQ(customer->position(), c.movesToFinal ? c.final : start);
        EXPECT_EQ(customer->getLastWalkPOS(), c.target);
        EXPECT_EQ(customer->getHeadLayer()->scale(), 1);
        EXPECT_NE(playing(customer->getFrontView()), "Walk");
        if (c.logged) {
            EXPECT_TRUE(h.logged(c.logged));
        }
        h.step(30);
        EXPECT_EQ(floor_->arrivals.size(), c.reports ? 1u : 0u);
        customer->detach();
    }
}

TEST_F(CharacterWalkTest, ASecondWalkIsIgnoredUntilTheFloorCancelsTheFirst) {
    Character* customer = addActor(1, {2}, tile(1, 1));
    customer->moveToward(tile(1, 3), tile(1, 3), 2, 0);
    h.step(3);
    customer->moveToward(tile(7, 1), tile(7, 1), 4, 1);
    // The refused call leaves the stored target of the running walk untouched.
    EXPECT_EQ(customer->getLastWalkPOS(), tile(1, 3));

    customer->WalkCancelled = 1;
    EXPECT_FALSE(customer->isWalking());
    // The move under way is still finished after the cancel. Two frames cover its 0.017 s, so the
    // customer comes to rest exactly on a tile's position.
    h.step(2);
    const Point stopped = customer->position();
    EXPECT_EQ(customer->positionForTileCoord(customer->tileCoordForPosition(stopped)), stopped);
    h.step(30);
    EXPECT_EQ(customer->position(), stopped);
    EXPECT_TRUE(floor_->arrivals.empty());

    // The last walk point still holds the abandoned target, so it is replaced by the place where
    // the customer really stands before the next walk.
    customer->setLastWalkPOS(stopped);
    customer->moveToward(tile(1, 1), tile(1, 1), 4, 1);
    EXPECT_TRUE(customer->isWalking());
    ASSERT_TRUE(h.runUntil([&] { return !floor_->arrivals.empty(); }, 100));
    h.step(30);
    ASSERT_EQ(floor_->arrivals.size(), 1u);
    EXPECT_EQ(floor_->arrivals[0].at, 4);
    EXPECT_EQ(customer->position(), tile(1, 1));
}

// The floor stops a customer between two tiles and sends it elsewhere in the same moment: the
// new walk alone moves it.
TEST_F(CharacterWalkTest, AWalkCancelledBetweenTilesAndRestartedAtOnceKeepsItsOwnPace) {
    Character* customer = addActor(1, {}, tile(0, 5));
    customer->moveToward(tile(10, 5), tile(10, 5), 4, 0);
    // Four frames are 0.067 s, about 3.9 moves of 0.017 s, which leaves the customer between two
    // tiles.
    h.step(4);
    customer->WalkCancelled = 1;
    customer->setLastWalkPOS(customer->position());
    const int from = static_cast<int>(customer->tileCoordForPosition(customer->position()).x);
    ASSERT_GE(from, 2);
    const std::uint64_t started = h.frame();
    customer->moveToward(tile(0, 5), tile(0, 5), 2, 1);
    std::vector<int> columns{from};
    while (floor_->arrivals.empty() && h.frame() - started < 100) {
        h.step();
        const int now = static_cast<int>(customer->tileCoordForPosition(customer->position()).x);
        if (floor_->arrivals.empty() && now != columns.back()) columns.push_back(now);
    }
    // The columns must fall one by one; a leftover move of the cancelled walk would pull the
    // customer back to the right or upset this order. Column 0 is left out because the arrival
    // ends the recording.
    std::vector<int> expected;
    for (int x = from; x >= 1; --x) expected.push_back(x);
    EXPECT_EQ(columns, expected);
    ASSERT_EQ(floor_->arrivals.size(), 1u);
    EXPECT_EQ(floor_->arrivals[0].at, 2);
    // From column 4, for example, there are four steps and three timed moves: 3 x 1.02 = 3.06
    // frames, rounded up to 4.
    EXPECT_EQ(floor_->arrivals[0].frame - started,
              static_cast<std::uint64_t>(std::ceil((from - 1) * 0.017 * 60 - 1e-6)));
    h.step(30);
    EXPECT_EQ(floor_->arrivals.size(), 1u);
    EXPECT_EQ(customer->position(), tile(0, 5));
}

// A customer reaching the exit is removed by the floor inside its own arrival report.
TEST_F(CharacterWalkTest, AnActorRemovedInItsArrivalReportIsLeftAlone) {
    struct Case {
        const char* what;
        Point target;
        float headScaleAfter;
    };
    // An ordinary arrival goes on after its report to show the head and play the bubble sound. For
    // a removed actor that part must not run, so the head keeps its scale: 1 where no walk began,
    // 0 where the walk had hidden it.
    const Case cases[] = {
        {"arrival before moveToward returns", tile(1, 3), 1},
        {"arrival after a walk", tile(5, 3), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        floor_->arrivals.clear();
        floor_->removeOnArrival = true;
        // This reference keeps the actor alive after the floor has removed it, so that its state
        // can still be read.
        engine::RefPtr<Character> customer(addActor(1, {}, tile(1, 3)));
        h.audio().clearEvents();
        customer->moveToward(c.target, c.target, 14, 0);
        ASSERT_TRUE(h.runUntil([&] { return !floor_->arrivals.empty(); }, 100));
        EXPECT_EQ(customer->parent(), nullptr);
        EXPECT_TRUE(h.audio().playsOf("thinking bubble.mp3").empty());
        EXPECT_EQ(customer->getHeadLayer()->scale(), c.headScaleAfter);
        h.step(20);
        EXPECT_EQ(floor_->arrivals.size(), 1u);
    }
}

TEST_F(CharacterWalkTest, DepthFollowsTheTileRowEveryFrame) {
    Character* customer = addActor(1, {}, tile(1, 1));
    // The depth is worked out in the frame update, so one frame has to pass before it can be read.
    h.step();
    EXPECT_EQ(customer->z(), 1);
    customer->moveToward(tile(1, 3), tile(1, 3), 13, 0);
    std::vector<int> rows{customer->z()};
    while (floor_->arrivals.empty()) {
        h.step();
        if (customer->z() != rows.back()) rows.push_back(customer->z());
    }
    // One more frame lets the depth catch up with the final position.
    h.step();
    if (customer->z() != rows.back()) rows.push_back(customer->z());
    EXPECT_EQ(rows, (std::vector<int>{1, 2, 3}));
}

// What a customer does on arriving, by the kind of place it reached.
TEST_F(CharacterWalkTest, ArrivalByPlace) {
    struct Case {
        int at;
        int angle;
        int isReady;
        std::vector<int> stepsBefore;
        std::vector<int> stepsAfter;
        bool coinWish;
    };
    // None of the places in the table sets this value, so finding it again shows that IsReady was
    // left alone.
    constexpr int untouched = 7;
    const std::vector<int> seated{4, 41};
    const std::vector<int> served{41};
    // At place 2 the customer sits, becomes ready and keeps its whole list. At places 3 to 10 the
    // arrival uses up the station entry at the front, turning {4, 41} into {41}, and sets IsReady
    // to 0. At 12 the list is already empty and the wish turns into a coin. Places 13 and 14
    // change neither the angle, the list nor IsReady.
    const Case cases[] = {
        {2, 5, 1, seated, seated, false},  {3, 1, 0, seated, served, false}, {4, 5, 0, seated, served, false},
        {5, 5, 0, seated, served, false},  {6, 5, 0, seated, served, false}, {7, 1, 0, seated, served, false},
        {8, 1, 0, seated, served, false},  {9, 2, 0, seated, served, false}, {10, 1, 0, seated, served, false},
        {12, 1, 0, {}, {}, true},          {13, 4, untouched, seated, seated, false},
        {14, 4, untouched, {}, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        floor_->arrivals.clear();
        Character* customer = addActor(1, c.stepsBefore, tile(1, 3));
        customer->showCharacterAngle(4);
        customer->IsReady = untouched;
        h.audio().clearEvents();
        customer->CharacterWalkEnd(c.at, 1);
        EXPECT_EQ(customer->getCharacterAT(), c.at);
        EXPECT_EQ(customer->getCharacterChairIndex(), 1);
        EXPECT_EQ(shownAngle(customer), c.angle);
        EXPECT_EQ(customer->IsReady, c.isReady);
        EXPECT_EQ(customer->getStepList(), c.stepsAfter);
        if (c.coinWish) {
            EXPECT_EQ(customer->getWishPicture()->pictureName(), "CharPopup_Coin.png");
            EXPECT_EQ(customer->getSideWishPicture()->pictureName(), "CharPopup_Coin.png");
            EXPECT_EQ(customer->getWishShadow()->pictureName(), "CharPopup_Coin.png");
            EXPECT_FLOAT_EQ(customer->getWishPicture()->scale(), 0.8f);
        }
        ASSERT_EQ(floor_->arrivals.size(), 1u);
        EXPECT_EQ(floor_->arrivals[0].actor, customer);
        EXPECT_EQ(customer->getHeadLayer()->scale(), 1);
        EXPECT_EQ(h.audio().playsOf("thinking bubble.mp3").size(), 1u);
        customer->detach();
    }
}

TEST_F(CharacterWalkTest, TheStylistArrivesWithoutTheCustomersPlaceTable) {
    Character* stylist = addActor(11, {}, tile(1, 3));
    // A customer arriving at place 4 would be turned to angle 5, so keeping 2 shows that the table
    // was passed over. The stored place, the report and the sound are the same for both kinds of
    // actor.
    stylist->showCharacterAngle(2);
    stylist->IsReady = 0;
    h.audio().clearEvents();
    stylist->CharacterWalkEnd(4, 0);
    EXPECT_EQ(shownAngle(stylist), 2);
    EXPECT_EQ(stylist->IsReady, 0);
    EXPECT_EQ(stylist->getCharacterAT(), 4);
    ASSERT_EQ(floor_->arrivals.size(), 1u);
    EXPECT_EQ(h.audio().playsOf("thinking bubble.mp3").size(), 1u);
}

TEST_F(CharacterWalkTest, AnglesShowOneViewFacingTheRightWay) {
    struct Case {
        int angle;
        // A plain function pointer lets each case name its view before the customer exists; the
        // lambdas capture nothing and so convert to it.
        const engine::SkeletonNode* (*view)(const Character*);
        float scaleX;
        Point head;
    };
    const Case cases[] = {
        {1, [](const Character* a) -> const engine::SkeletonNode* { return a->getFrontView(); }, 1, {-20, -40}},
        {2, [](const Character* a) -> const engine::SkeletonNode* { return a->getBackView(); }, 1, {-30, -40}},
        {3, [](const Character* a) -> const engine::SkeletonNode* { return a->getSideView(); }, -1, {-30, -50}},
        {4, [](const Character* a) -> const engine::SkeletonNode* { return a->getSideView(); }, 1, {-30, -40}},
        {5, [](const Character* a) -> const engine::SkeletonNode* { return a->getSittingView(); }, 1, {-20, -60}},
    };
    Character* customer = addActor(1, {}, tile(1, 3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        // One customer goes through all the angles, so each has to undo the one before: after
        // angle 3 the scale must return from -1 to 1 and the head from -30, -50 to -30, -40.
        customer->showCharacterAngle(c.angle);
        int visible = 0;
        for (const engine::SkeletonNode* view : {customer->getFrontView(), customer->getBackView(),
                                                 customer->getSideView(), customer->getSittingView()}) {
            visible += view->isVisible() ? 1 : 0;
        }
        EXPECT_EQ(visible, 1);
        EXPECT_TRUE(c.view(customer)->isVisible());
        EXPECT_EQ(customer->scaleX(), c.scaleX);
        EXPECT_EQ(customer->getHeadLayer()->position(), c.head);
    }
    // Mirrored around the feet: the actor's own box is empty, so its position stays its feet.
    EXPECT_EQ(customer->size(), (engine::Size{0, 0}));
}

}  // namespace
}  // namespace actor_test
