/*
 * Checks tile lookup, walls and path search on the floor's real map and on small maps written as
 * XML. The suite loads the real map and builds its tile table once, and its tests and worker
 * threads share both. Route checks go through expectShortestRoutes, which searches each pair
 * twice, measures it with a separate breadth-first search and asserts that all three agree. One
 * test feeds it the floor's fixed points, another seeded random free tiles.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <deque>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Classes/level/FloorTiles.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/TileMapData.h"
#include "tests/level/FloorPoints.h"

namespace {

using Node = Graph::Node;

// Runs work(i) for i in [0, n) on every core.
template <class Work>
void parallelFor(std::size_t n, Work work) {
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    // hardware_concurrency may return 0 when the number is not known, and without a thread no work
    // would be done.
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < count; ++t) {
        threads.emplace_back([&] {
            // The shared counter hands out each index once, so a thread that finishes early takes
            // more. A thread stops when it draws n or above.
            for (std::size_t i = next++; i < n; i = next++) work(i);
        });
    }
    // The lambdas refer to locals of this function, so it must not return before they end. The
    // join also makes their results visible to the caller.
    for (auto& thread : threads) thread.join();
}

struct Route {
    // 0 when a route was found and -1 when there is none, as the tests below expect.
    int result = 0;
    std::vector<Graph::Connection> steps;
};

// The floor's real map, loaded once.
class FloorRoutesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        engine::FileUtils files(PLOVENHART_ASSETS);
        auto loaded = engine::loadTileMap(files, "ShopTile.tmx");
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        map_ = new engine::TileMapData(loaded.value());
        tiles_ = new FloorTiles(*map_, map_->layer("Background"));
    }
    static void TearDownTestSuite() {
        // The tile table refers to the map it was built from, so it goes first.
        delete tiles_;
        delete map_;
    }

    static Route indexedRoute(Node start, Node goal) {
        Route r;
        // The callback runs once per step in walking order, so the list can be followed from start
        // to goal.
        r.result = tiles_->findPath(start, goal, [&](const Graph::Connection& c) { r.steps.push_back(c); });
        return r;
    }
    // Steps from start to every tile by breadth-first search (-1 where unreachable).
    static std::vector<int> distancesFrom(Node start) {
        const int w = map_->width;
        std::vector<int> dist(static_cast<std::size_t>(w * map_->height), -1);
        // Tiles are stored row by row: with a width of 142, tile (131, 70) is at 70 * 142 + 131 =
        // 10071.
        auto at = [&](Node n) -> int& { return dist[static_cast<std::size_t>(int(n.y) * w + int(n.x))]; };
        std::deque<Node> queue{start};
        at(start) = 0;
        while (!queue.empty()) {
            const Node n = queue.front();
            queue.pop_front();
            for (Node m : {Node{n.x + 1, n.y}, Node{n.x, n.y + 1}, Node{n.x - 1, n.y}, Node{n.x, n.y - 1}}) {
                // The order matters: at() indexes the vector without a range check, so a tile off
                // the map must be dropped first. A distance of 0 or more marks a tile already
                // reached.
                if (!tiles_->isValidTileCoord(m) || tiles_->isWallAtTileCoord(m) || at(m) >= 0) continue;
                // The queue gives out tiles in order of distance, so the first number a tile gets
                // is its smallest and is not changed later.
                at(m) = at(n) + 1;
                queue.push_back(m);
            }
        }
        return dist;
    }

    // Checks each route walks free tiles one step at a time from start to goal, is as short as
    // a breadth-first search says, and comes out the same when searched again.
    static void expectShortestRoutes(const std::vector<std::pair<Node, Node>>& pairs) {
        std::vector<Route> first(pairs.size());
        std::vector<Route> again(pairs.size());
        std::vector<int> shortest(pairs.size());
        // Each call writes to its own index, so the result vectors need no lock. Assertions wait
        // until the threads have joined, because a fatal one inside the lambda would leave just
        // the lambda.
        parallelFor(pairs.size(), [&](std::size_t i) {
            first[i] = indexedRoute(pairs[i].first, pairs[i].second);
            again[i] = indexedRoute(pairs[i].first, pairs[i].second);
            const Node goal = pairs[i].second;
            shortest[i] = distancesFrom(pairs[i].first)[static_cast<std::size_t>(int(goal.y) * map_->width + int(goal.x))];
        });
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            const auto [start, goal] = pairs[i];
            SCOPED_TRACE(::testing::Message() << "(" << start.x << "," << start.y << ") -> (" << goal.x << ","
                                              << goal.y << ")");
            // -1 would mean the goal cannot be reached, and 0 that start and goal are the same
            // tile; callers must pass neither.
            ASSERT_GT(shortest[i], 0);
            ASSERT_EQ(first[i].result, 0);
            ASSERT_EQ(static_cast<int>(first[i].steps.size()), shortest[i]);
            ASSERT_TRUE(first[i].steps == again[i].steps);
            Node at = start;
            for (const auto& step : first[i].steps) {
                ASSERT_EQ(step.from, at);
                // One step along one axis gives a sum of 1, a diagonal step 2 and standing still
                // 0. Tile numbers are small whole numbers, so the float comparison is exact.
                ASSERT_EQ(std::abs(step.to.x - at.x) + std::abs(step.to.y - at.y), 1.0f);
                ASSERT_FALSE(tiles_->isWallAtTileCoord(step.to));
                ASSERT_TRUE(tiles_->isValidTileCoord(step.to));
                at = step.to;
            }
            ASSERT_EQ(at, goal);
        }
    }

    static engine::TileMapData* map_;
    static FloorTiles* tiles_;
};

engine::TileMapData* FloorRoutesTest::map_ = nullptr;
FloorTiles* FloorRoutesTest::tiles_ = nullptr;

TEST_F(FloorRoutesTest, EveryTileRoundTripsThroughItsCentre) {
    // The expected values in these tests rest on this size: 80 rows of 8 pixels make the floor 640
    // pixels high.
    ASSERT_EQ(map_->width, 142);
    ASSERT_EQ(map_->height, 80);
    for (int y = 0; y < map_->height; ++y) {
        for (int x = 0; x < map_->width; ++x) {
            const Node tile{float(x), float(y)};
            ASSERT_EQ(tiles_->tileCoordForPosition(tiles_->positionForTileCoord(tile)), tile) << x << "," << y;
        }
    }
}

TEST_F(FloorRoutesTest, PositionsAndTiles) {
    struct Case {
        engine::Point position;
        Node tile;
    };
    // Rows count from the top but pixels from the bottom. For (1053, 75), 1053 / 8 gives column
    // 131, and (640 - 75) / 8 = 70.6 gives row 70.
    const Case toTile[] = {
        {{1053, 75}, {131, 70}}, {{1, 3}, {0, 79}},   {{1135, 155}, {141, 60}}, {{237, 16}, {29, 78}},
        {{0, 640}, {0, 0}},      {{7.9f, 632.1f}, {0, 0}},
        // Truncation toward zero: just off the left or top edge still reads as tile 0.
        {{-3, 5}, {0, 79}},      {{10, 645}, {1, 0}},
    };
    for (const Case& c : toTile) EXPECT_EQ(tiles_->tileCoordForPosition(c.position), c.tile) << c.position.x << "," << c.position.y;
    // The position is the tile's centre: tile (131, 70) gives 131 * 8 + 4 = 1052 and 640 - 70 * 8
    // - 4 = 76.
    const Case toPosition[] = {
        {{4, 636}, {0, 0}}, {{1132, 4}, {141, 79}}, {{1052, 76}, {131, 70}},
    };
    for (const Case& c : toPosition) EXPECT_EQ(tiles_->positionForTileCoord(c.tile), c.position) << c.tile.x << "," << c.tile.y;
}

TEST_F(FloorRoutesTest, ValidTilesAndWalls) {
    struct Case {
        Node tile;
        bool valid;
        bool wall;
    };
    const Case cases[] = {
        {{0, 0}, true, true},       // back wall
        {{70, 10}, true, true},     // back wall
        {{20, 70}, true, true},     // waiting chairs and desk
        {{0, 79}, true, false},     // entrance
        {{141, 60}, true, false},   // exit
        {{141, 79}, true, false},
        {{142, 60}, false, false},  {{0, 80}, false, false}, {{-1, 79}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.tile.x << "," << c.tile.y);
        EXPECT_EQ(tiles_->isValidTileCoord(c.tile), c.valid);
        // A tile off the map is not reported as a wall, so a caller looking for walkable tiles has
        // to ask isValidTileCoord as well.
        EXPECT_EQ(tiles_->isWallAtTileCoord(c.tile), c.wall);
        EXPECT_EQ(tiles_->hasProperty("Wall", c.tile, tiles_->layer()), c.wall);
        EXPECT_FALSE(tiles_->hasProperty("Water", c.tile, tiles_->layer()));
        // A null layer is accepted and has no properties, even for a tile that is a wall.
        EXPECT_FALSE(tiles_->hasProperty("Wall", c.tile, nullptr));
        EXPECT_FALSE(tiles_->isDogAtTilecoord(c.tile));
    }
    // The wall table made at creation agrees with the tile properties everywhere.
    for (int y = 0; y < map_->height; ++y) {
        for (int x = 0; x < map_->width; ++x) {
            const Node tile{float(x), float(y)};
            ASSERT_EQ(tiles_->isWallAtTileCoord(tile), tiles_->hasProperty("Wall", tile, tiles_->layer())) << x << "," << y;
        }
    }
}

// A flipped wall tile is still a wall; an empty cell and a tile without properties are not.
TEST(FloorTiles, FlippedWallTileStaysAWall) {
    // The third cell is 2147483650, which is 2 plus the highest bit, the TMX flag for a horizontal
    // flip. Tile id 1 in a set whose first gid is 1 has gid 2, the wall. Gid 0 is an empty cell.
    const char* xml = R"(<map orientation="orthogonal" width="4" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="2" columns="2">
  <tile id="1"><properties><property name="Wall" value="1"/></properties></tile>
 </tileset>
 <layer name="Background" width="4" height="1"><data encoding="csv">1,2,2147483650,0</data></layer>
</map>)";
    auto loaded = engine::parseTileMap(xml);
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    FloorTiles tiles(loaded.value(), loaded.value().layer("Background"));
    const bool walls[] = {false, true, true, false};
    for (int x = 0; x < 4; ++x) EXPECT_EQ(tiles.isWallAtTileCoord({float(x), 0}), walls[x]) << x;
    // Only the free tiles can be walked: from 0 to 3 there is no way through.
    EXPECT_EQ(tiles.findPath({0, 0}, {3, 0}, [](const Graph::Connection&) { FAIL(); }), -1);
}

// Callers asking for the tiles of one map and layer get one table while any of them holds it;
// another layer or map gets its own, and a table nobody holds is made again.
TEST(FloorTiles, SharedTablesFollowTheirMapAndLayerAndGoWithTheirLastHolder) {
    const char* xml = R"(<map orientation="orthogonal" width="3" height="1" tilewidth="8" tileheight="8">
 <tileset firstgid="1" name="t" tilewidth="8" tileheight="8" tilecount="2" columns="2">
  <tile id="1"><properties><property name="Wall" value="1"/></properties></tile>
 </tileset>
 <layer name="Background" width="3" height="1"><data encoding="csv">1,2,1</data></layer>
 <layer name="Top" width="3" height="1"><data encoding="csv">1,1,1</data></layer>
</map>)";
    auto parsed = engine::parseTileMap(xml);
    ASSERT_TRUE(parsed.ok()) << parsed.error();
    const engine::TileMapData map = parsed.value();
    // Equal content at another address, which shows that tables go by the map object and not by
    // what it contains.
    const engine::TileMapData copy = parsed.value();

    auto first = FloorTiles::shared(map, map.layer("Background"));
    auto second = FloorTiles::shared(map, map.layer("Background"));
    // Comparing shared pointers compares addresses, so this asks for the same table and not for an
    // equal one.
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first->isWallAtTileCoord({1, 0}));
    const auto top = FloorTiles::shared(map, map.layer("Top"));
    EXPECT_NE(top, first);
    EXPECT_FALSE(top->isWallAtTileCoord({1, 0}));
    const auto other = FloorTiles::shared(copy, copy.layer("Background"));
    EXPECT_NE(other, first);
    EXPECT_EQ(&other->map(), &copy);

    // A weak pointer does not count as a holder. It outlasts the first reset and expires with the
    // second, so whatever finds shared tables must not keep them alive itself.
    const std::weak_ptr<const FloorTiles> held = first;
    first.reset();
    EXPECT_FALSE(held.expired());
    second.reset();
    EXPECT_TRUE(held.expired());
    const auto again = FloorTiles::shared(map, map.layer("Background"));
    EXPECT_TRUE(again->isWallAtTileCoord({1, 0}));
    // The map has one row and its middle tile is a wall, so the table made anew must find no way
    // round.
    EXPECT_EQ(again->findPath({0, 0}, {2, 0}, [](const Graph::Connection&) {}), -1);
}

TEST_F(FloorRoutesTest, FixedPointRoutesAreShortestAndRepeat) {
    std::set<std::pair<int, int>> seen;
    std::vector<Node> points;
    for (engine::Point p : floorFixedPoints()) {
        const Node tile = tiles_->tileCoordForPosition(p);
        // Several points can lie in one tile. Each tile is taken once, at its first point, which
        // keeps the order of the table and avoids pairs of equal tiles.
        if (seen.insert({int(tile.x), int(tile.y)}).second) points.push_back(tile);
    }
    // Keeps the test from passing on a nearly empty table; 50 tiles already give 50 * 49 = 2450
    // pairs.
    ASSERT_GE(points.size(), 50u);
    std::vector<std::pair<Node, Node>> pairs;
    for (Node a : points) {
        for (Node b : points) {
            // Both directions are kept, since the way back is a search of its own. Equal tiles are
            // left out because the check asks for at least one step.
            if (!(a == b)) pairs.emplace_back(a, b);
        }
    }
    expectShortestRoutes(pairs);
}

TEST_F(FloorRoutesTest, SeededRandomRoutesAreShortestAndRepeat) {
    std::vector<Node> free;
    for (int y = 0; y < map_->height; ++y) {
        for (int x = 0; x < map_->width; ++x) {
            if (!tiles_->isWallAtTileCoord({float(x), float(y)})) free.push_back({float(x), float(y)});
        }
    }
    // The fixed seed draws the same pairs in each run, so a failing pair can be found again.
    engine::SeededRandom random(8080u);
    std::vector<std::pair<Node, Node>> pairs;
    // Draws of two equal tiles are thrown away, so the loop runs until 400 usable pairs exist. Any
    // two free tiles may be paired, so the check also demands a way between them.
    while (pairs.size() < 400) {
        const Node a = free[random.nextU32() % free.size()];
        const Node b = free[random.nextU32() % free.size()];
        if (!(a == b)) pairs.emplace_back(a, b);
    }
    expectShortestRoutes(pairs);
}

}  // namespace
