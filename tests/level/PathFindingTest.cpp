/*
 * Checks PathFinder's routes against LiteralPathFinder, against hand-written expectations and
 * against a plain breadth-first search. Grids drawn as text become a Graph, route() runs either
 * finder on it and collects the steps, and the tests compare results, tiles and step counts. Other
 * tests drive the queue, the neighbour order and the logged checks directly. LogCapture swaps the
 * log sink while it lives, so a test can demand either one particular line or silence. The random
 * tests use fixed seeds, so each run sees the same grids.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/level/Graph.h"
#include "Classes/level/PathFinder.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "tests/level/CharGrid.h"
#include "tests/level/LiteralPathFinder.h"

// Readable failure messages for tiles and steps.
void PrintTo(const Graph::Node& n, std::ostream* os) { *os << "(" << n.x << "," << n.y << ")"; }
// GoogleTest finds PrintTo through the namespace of the argument's type, so these overloads have
// to stay out of the unnamed namespace below.
void PrintTo(const Graph::Connection& c, std::ostream* os) {
    *os << "(" << c.from.x << "," << c.from.y << ")->(" << c.to.x << "," << c.to.y << ")";
}

namespace {

using Node = Graph::Node;

// What one search gave: the return value of find, 0 for a route and -1 for none, and the steps in
// the order the callback received them.
struct Route {
    int result = 0;
    std::vector<Graph::Connection> steps;

    // Start followed by every step's target; empty when there are no steps.
    std::vector<Node> tiles() const {
        std::vector<Node> out;
        if (!steps.empty()) out.push_back(steps.front().from);
        for (const auto& step : steps) out.push_back(step.to);
        return out;
    }
};

// The estimate pack is either empty, which picks the finder's Manhattan overload, or holds one
// estimate that lands between goal and callback. Both finders take their arguments in this order,
// so one helper serves both.
template <class Finder, class... Estimate>
Route route(Finder&& finder, const Graph& graph, Node start, Node goal, Estimate&&... estimate) {
    Route r;
    r.result = finder.find(graph, start, goal, estimate...,
                           [&](const Graph::Connection& step) { r.steps.push_back(step); });
    return r;
}

// An empty list gives an empty string, so cases without steps compare equal to an empty
// expectation.
std::string describe(const std::vector<Node>& tiles) {
    std::string out;
    for (const Node& n : tiles) out += "(" + std::to_string(int(n.x)) + "," + std::to_string(int(n.y)) + ")";
    return out;
}

// Captures log lines for the life of the object.
class LogCapture {
public:
    LogCapture() {
        // The sink keeps a pointer to this object, so it must stay in place while installed. The
        // sink that setLogSink hands back is put in again by the destructor.
        previous_ = engine::setLogSink([this](std::string_view line) { lines.emplace_back(line); });
    }
    ~LogCapture() { engine::setLogSink(previous_); }
    std::vector<std::string> lines;

private:
    engine::LogSink previous_;
};

// Shortest number of steps by breadth-first search; nullopt when unreachable.
std::optional<int> bfsDistance(const CharGrid& grid, Node start, Node goal) {
    // A goal off the map or on a wall is settled here, before anything is indexed. The start is
    // not checked, so callers must pass one that lies on the map.
    if (!grid.isValidTileCoord(goal) || grid.isWallAtTileCoord(goal)) return std::nullopt;
    const int w = grid.width();
    std::vector<int> dist(static_cast<std::size_t>(w * grid.height()), -1);
    // Tiles are stored row by row: on a map 4 wide, tile (1,2) is at 2 * 4 + 1 = 9. A value of -1
    // means not reached yet.
    auto at = [&](Node n) -> int& { return dist[static_cast<std::size_t>(int(n.y) * w + int(n.x))]; };
    std::deque<Node> queue{start};
    at(start) = 0;
    while (!queue.empty()) {
        const Node n = queue.front();
        queue.pop_front();
        // Each step costs one and the queue is first in, first out, so tiles leave it in order of
        // distance and the goal's first value is the shortest.
        if (n == goal) return at(n);
        for (Node m : {Node{n.x + 1, n.y}, Node{n.x, n.y + 1}, Node{n.x - 1, n.y}, Node{n.x, n.y - 1}}) {
            // The map check must come first, because at(m) would index outside dist for a tile
            // beyond the edge.
            if (!grid.isValidTileCoord(m) || grid.isWallAtTileCoord(m) || at(m) >= 0) continue;
            at(m) = at(n) + 1;
            queue.push_back(m);
        }
    }
    return std::nullopt;
}

// A route must start at the start, end at the goal, and move one free tile on the map at a time.
void expectWalkable(const CharGrid& grid, const Route& r, Node start, Node goal) {
    // A failed ASSERT leaves this helper but not the calling test. Callers keep out the case where
    // start equals goal, since that route has no steps.
    ASSERT_FALSE(r.steps.empty());
    EXPECT_EQ(r.steps.front().from, start);
    EXPECT_EQ(r.steps.back().to, goal);
    for (std::size_t i = 0; i < r.steps.size(); ++i) {
        const auto& step = r.steps[i];
        if (i > 0) {
            EXPECT_EQ(step.from, r.steps[i - 1].to);
        }
        // A sum of exactly 1 rules out diagonal moves, which give 2, and standing still, which
        // gives 0.
        EXPECT_EQ(std::abs(step.to.x - step.from.x) + std::abs(step.to.y - step.from.y), 1.0f);
        EXPECT_TRUE(grid.isValidTileCoord(step.to));
        EXPECT_FALSE(grid.isWallAtTileCoord(step.to));
        EXPECT_EQ(step.extraCost, 0.0f);
    }
}

struct EdgeCase {
    const char* name;
    std::vector<std::string> rows;
    Node start;
    Node goal;
    int result;
    std::vector<Node> tiles;  // expected start + step targets
};

// Rows run from y = 0 downwards and '#' is a wall. Walls block entering a tile, not leaving it,
// which is why a start on a wall can still have a route. Steps move by whole tiles, so from x = 0
// a goal at x = 1.5 is never equal to a visited tile, while a start at 0.5 does reach 2.5.
const EdgeCase kEdgeCases[] = {
    {"straight line on an open row", {"..."}, {0, 0}, {2, 0}, 0, {{0, 0}, {1, 0}, {2, 0}}},
    // Both first steps have the same estimate; the one pushed last (+y) comes out first.
    {"tie on an open square goes down first", {"..", ".."}, {0, 0}, {1, 1}, 0,
     {{0, 0}, {0, 1}, {1, 1}}},
    {"bends around a wall with the fewest steps", {"...", ".#.", "..."}, {0, 1}, {2, 1}, 0,
     {{0, 1}, {0, 0}, {1, 0}, {2, 0}, {2, 1}}},
    {"closed-off start has no route", {".#.", "##.", "..."}, {0, 0}, {2, 2}, -1, {}},
    {"goal outside the map has no route", {"...", "...", "..."}, {0, 0}, {5, 1}, -1, {}},
    {"goal on a wall has no route", {"..#", "..."}, {0, 0}, {2, 0}, -1, {}},
    {"start equal to goal reports no step", {"...", "..."}, {1, 1}, {1, 1}, 0, {}},
    {"a start on a wall that is the goal reports no step", {"#."}, {0, 0}, {0, 0}, 0, {}},
    {"a goal between tiles is never reached", {"...."}, {0, 0}, {1.5f, 0}, -1, {}},
    {"a start off the map walks in", {"..."}, {-1, 0}, {1, 0}, 0, {{-1, 0}, {0, 0}, {1, 0}}},
    {"a start off the map with no tile beside it has no route", {"..."}, {-2, 0}, {1, 0}, -1, {}},
    {"a start on a wall walks off it", {"#..", "#.#"}, {0, 1}, {2, 0}, 0, {{0, 1}, {1, 1}, {1, 0}, {2, 0}}},
    {"a start walled in on its wall has no route", {"##.", "#.."}, {0, 0}, {2, 1}, -1, {}},
    {"start and goal both the removed-entry marker", {".."}, Node::INVALID, Node::INVALID, 0, {}},
    {"a start on the removed-entry marker has no route", {".."}, Node::INVALID, {0, 0}, -1, {}},
    {"a start between tiles keeps its offset", {"...."}, {0.5f, 0}, {2.5f, 0}, 0,
     {{0.5f, 0}, {1.5f, 0}, {2.5f, 0}}},
};

TEST(PathFinding, EdgeCases) {
    for (const EdgeCase& c : kEdgeCases) {
        SCOPED_TRACE(c.name);
        CharGrid grid(c.rows);
        auto graph = Graph::createWithScene(&grid.tiles());
        ASSERT_TRUE(graph);
        // Installed after the graph is made, so the silence asked for below covers the two
        // searches.
        LogCapture log;
        const Route indexed = route(PathFinder(), *graph, c.start, c.goal);
        const Route literal = route(LiteralPathFinder(), *graph, c.start, c.goal);
        EXPECT_EQ(indexed.result, c.result);
        EXPECT_EQ(describe(indexed.tiles()), describe(c.tiles));
        EXPECT_EQ(literal.result, c.result);
        EXPECT_EQ(describe(literal.tiles()), describe(c.tiles));
        // The streamed text is evaluated when the check fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

TEST(PathFinding, NeighboursComeInPlusXPlusYMinusXMinusYOrderWithoutWallsOrEdges) {
    CharGrid grid({"...", ".#.", "..."});
    auto graph = Graph::createWithScene(&grid.tiles());
    struct Case {
        Node node;
        std::vector<Node> expected;
    };
    // For tile (1,0) the order gives (2,0), then (1,1), which is a wall, then (0,0), then (1,-1),
    // which is off the map, leaving (2,0) and (0,0). Order matters because it decides which of
    // several equally good routes a search returns.
    const Case cases[] = {
        {{1, 0}, {{2, 0}, {0, 0}}},
        {{0, 0}, {{1, 0}, {0, 1}}},
        {{2, 2}, {{1, 2}, {2, 1}}},
        {{0, 1}, {{0, 2}, {0, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<Node> got;
        for (const auto& connection : graph->getConnections(c.node)) {
            EXPECT_EQ(connection.from, c.node);
            EXPECT_EQ(connection.getCost(), 1.0f);
            got.push_back(connection.to);
        }
        EXPECT_EQ(describe(got), describe(c.expected)) << describe({c.node});
    }
}

TEST(PathFinding, GraphWithoutActorIsNotMadeAndLogsTheCheck) {
    LogCapture log;
    EXPECT_FALSE(Graph::createWithScene(nullptr));
    ASSERT_EQ(log.lines.size(), 1u);
    // The function name and line number are matched as text, so this expectation has to change
    // together with what createWithScene logs.
    EXPECT_NE(log.lines[0].find(" function:createWithScene line:24"), std::string::npos) << log.lines[0];
}

TEST(PathFinding, RemovingAnUnknownNodeLogsAndChangesNothing) {
    PathFinder::Nodes nodes(engine::Size(4, 4));
    PathFinder::PriorityQueue open(nodes);
    open.push({{1, 1}, Graph::Connection::NONE, 0, 3});
    open.push({{2, 1}, Graph::Connection::NONE, 1, 2});
    // Starts after both pushes, so the single expected line must come from the remove call.
    LogCapture log;
    open.remove({3, 3});
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find(" function:remove line:109"), std::string::npos) << log.lines[0];
    EXPECT_EQ(open.size(), 2u);
    EXPECT_TRUE(open.contains({1, 1}));
    EXPECT_TRUE(open.contains({2, 1}));
    ASSERT_TRUE(open.find({1, 1}));
    EXPECT_EQ(open.find({1, 1})->estimatedTotalCost, 3);
    EXPECT_FALSE(open.find({3, 3}));
    // Tile (2,1) was pushed second but has total 2 against 3, so it must come out first.
    EXPECT_EQ(open.lowestTrace().node, (Node{2, 1}));
}

TEST(PathFinding, RemovedEntryStaysUntilItReachesTheTop) {
    PathFinder::Nodes nodes(engine::Size(4, 4));
    PathFinder::PriorityQueue open(nodes);
    open.push({{0, 0}, Graph::Connection::NONE, 0, 1});
    open.push({{1, 0}, Graph::Connection::NONE, 0, 5});
    open.remove({0, 0});
    // The removed entry still counts towards the size. It had the lowest total, 1 against 5, so
    // lowestTrace has to drop it to reach (1,0), and the size then falls to 1.
    EXPECT_EQ(open.size(), 2u);
    EXPECT_FALSE(open.contains({0, 0}));
    EXPECT_TRUE(open.hasLiveEntry());
    EXPECT_EQ(open.lowestTrace().node, (Node{1, 0}));
    EXPECT_EQ(open.size(), 1u);
    open.remove({1, 0});
    EXPECT_FALSE(open.hasLiveEntry());
}

// Searches reuse memory on their thread; one started from a step callback of another must
// neither see nor disturb the first one's queues.
TEST(PathFinding, SearchStartedFromAStepCallbackKeepsBothRoutes) {
    CharGrid grid({"......", ".####.", "......", ".#..#.", "......"});
    auto graph = Graph::createWithScene(&grid.tiles());
    const Node outerStart{0, 0}, outerGoal{5, 4}, innerStart{5, 0}, innerGoal{0, 4};
    // Both routes are first searched on their own, to give the nested runs below something to be
    // compared with.
    const Route outerAlone = route(PathFinder(), *graph, outerStart, outerGoal);
    const Route innerAlone = route(PathFinder(), *graph, innerStart, innerGoal);
    ASSERT_EQ(outerAlone.result, 0);
    ASSERT_EQ(innerAlone.result, 0);

    Route outer;
    std::vector<Route> inner;
    outer.result = PathFinder().find(*graph, outerStart, outerGoal, [&](const Graph::Connection& step) {
        outer.steps.push_back(step);
        // A full inner search runs between two steps of the outer route, so leftovers shared
        // between them would show up in either list.
        inner.push_back(route(PathFinder(), *graph, innerStart, innerGoal));
    });
    EXPECT_EQ(outer.result, 0);
    EXPECT_EQ(outer.steps, outerAlone.steps);
    ASSERT_EQ(inner.size(), outerAlone.steps.size());
    for (const Route& r : inner) EXPECT_EQ(r.steps, innerAlone.steps);
}

// Sizes run from 2 to 24 and the wall share from 0 to 39 percent. Width, height, share and cells
// are drawn in that order from one sequence, so adding or moving a draw changes every later grid
// of a seed.
CharGrid randomGrid(engine::RandomSource& random) {
    const int w = 2 + int(random.nextU32() % 23);
    const int h = 2 + int(random.nextU32() % 23);
    const unsigned wallPercent = random.nextU32() % 40;
    std::vector<std::string> rows(static_cast<std::size_t>(h), std::string(static_cast<std::size_t>(w), '.'));
    for (auto& row : rows) {
        for (char& cell : row) cell = random.nextU32() % 100 < wallPercent ? '#' : '.';
    }
    return CharGrid(rows);
}

// May return a wall. Callers redraw the start until it is free but keep the goal as drawn, which
// supplies some of the unreachable cases.
Node randomTile(engine::RandomSource& random, const CharGrid& grid) {
    return {float(random.nextU32() % unsigned(grid.width())), float(random.nextU32() % unsigned(grid.height()))};
}

// Routes of equal length may differ from the literal search's, but never their length, and
// one search run twice gives one route.
TEST(PathFinding, RandomGridsGiveShortestWalkableRoutesThatRepeat) {
    engine::SeededRandom random(20240611u);
    LogCapture log;
    int found = 0;
    int unreachable = 0;
    for (int i = 0; i < 3000; ++i) {
        const CharGrid grid = randomGrid(random);
        auto graph = Graph::createWithScene(&grid.tiles());
        Node start = randomTile(random, grid);
        while (grid.isWallAtTileCoord(start)) start = randomTile(random, grid);
        const Node goal = randomTile(random, grid);
        SCOPED_TRACE(describe({start, goal}));

        const Route indexed = route(PathFinder(), *graph, start, goal);
        const Route literal = route(LiteralPathFinder(), *graph, start, goal);
        ASSERT_EQ(indexed.result, literal.result);
        ASSERT_EQ(indexed.steps.size(), literal.steps.size());
        ASSERT_EQ(route(PathFinder(), *graph, start, goal).steps, indexed.steps);

        const std::optional<int> shortest = bfsDistance(grid, start, goal);
        if (!shortest) {
            EXPECT_EQ(indexed.result, -1);
            EXPECT_TRUE(indexed.steps.empty());
            ++unreachable;
            continue;
        }
        EXPECT_EQ(indexed.result, 0);
        // The Manhattan estimate never exceeds the true number of unit steps, so the first route
        // found must be as short as the breadth-first one.
        ASSERT_EQ(int(indexed.steps.size()), *shortest);
        // When start equals goal the distance is 0 and there is nothing to walk, so such a grid
        // counts neither as found nor as unreachable.
        if (*shortest > 0) {
            expectWalkable(grid, indexed, start, goal);
            ++found;
        }
    }
    // The seeds must exercise both outcomes.
    EXPECT_GT(found, 1000);
    EXPECT_GT(unreachable, 100);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// An estimate that over- and under-guesses makes the search re-open closed tiles and replace
// open entries with cheaper ones; estimates far apart put entries on both sides of the open
// queue's window. The search must still find a walkable route exactly when the literal one
// does, and the same one each time.
TEST(PathFinding, UnevenEstimatesStillGiveWalkableRoutes) {
    engine::SeededRandom random(77u);
    LogCapture log;
    for (int i = 0; i < 1500; ++i) {
        const CharGrid grid = randomGrid(random);
        auto graph = Graph::createWithScene(&grid.tiles());
        Node start = randomTile(random, grid);
        while (grid.isWallAtTileCoord(start)) start = randomTile(random, grid);
        const Node goal = randomTile(random, grid);
        // Even rounds guess from 0 to 39 and odd rounds from 0 to 19999, so both close and widely
        // scattered totals get tried.
        const unsigned spread = i % 2 == 0 ? 40u : 20000u;
        std::vector<int> guess(static_cast<std::size_t>(grid.width() * grid.height()));
        // Guesses are drawn once per grid and then looked up, so a tile has the same estimate in
        // all three searches. Drawing inside the estimate would make the repeat check meaningless.
        for (int& g : guess) g = int(random.nextU32() % spread);
        const PathFinder::Estimate estimate = [&](const Node& n) {
            return guess[static_cast<std::size_t>(int(n.y) * grid.width() + int(n.x))];
        };
        SCOPED_TRACE(describe({start, goal}));

        const Route indexed = route(PathFinder(), *graph, start, goal, estimate);
        const Route literal = route(LiteralPathFinder(), *graph, start, goal, estimate);
        // Step counts are not compared here, because with such guesses the two searches may settle
        // on routes of different length.
        ASSERT_EQ(indexed.result, literal.result);
        ASSERT_EQ(route(PathFinder(), *graph, start, goal, estimate).steps, indexed.steps);
        const std::optional<int> shortest = bfsDistance(grid, start, goal);
        // Tests whether a distance exists, not its value, so a distance of 0 still expects result
        // 0.
        EXPECT_EQ(indexed.result, shortest ? 0 : -1);
        if (shortest && *shortest > 0) {
            expectWalkable(grid, indexed, start, goal);
            // A guess that is too high can hold back the better path until the goal has been
            // taken, so the route may be longer than the shortest but never shorter.
            EXPECT_GE(int(indexed.steps.size()), *shortest);
        }
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

}  // namespace
