/*
 * Times route searches over a fixed set of tile pairs, and the construction of the tiles they run
 * on. The floor is loaded on first use and then shared read-only by the benchmarks. Two adapters
 * with one signature collect a route's steps from either search, which lets a single template time
 * both and lets the comparison run them side by side on the same pair.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "Classes/level/FloorTiles.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/TileMapData.h"
#include "tests/level/FloorPoints.h"
#include "tests/level/LiteralPathFinder.h"

// Routes between every ordered pair of the floor's fixed points on the real floor map, by the
// indexed search the game uses and by the literal search it replaced, and the build of the
// floor's walls and graph.

namespace {

using Node = Graph::Node;

// Filled in dependency order by floor(): the tiles need the map, the graph needs the tiles, and
// the pairs need the tiles to turn positions into coordinates.
struct Floor {
    engine::TileMapData map;
    std::unique_ptr<FloorTiles> tiles;
    engine::RefPtr<Graph> graph;
    std::vector<std::pair<Node, Node>> pairs;
};

// The static initialiser runs the lambda once, on the first call. Callers ask for the floor before
// their timed loop, so loading is not measured. The object is not freed and stays valid until the
// process exits.
const Floor& floor() {
    static const Floor* floor = [] {
        auto* f = new Floor();
        engine::FileUtils files(PLOVENHART_ASSETS);
        auto loaded = engine::loadTileMap(files, "ShopTile.tmx");
        if (!loaded.ok()) {
            std::fprintf(stderr, "cannot load the floor map: %s\n", loaded.error().c_str());
            std::exit(1);
        }
        f->map = loaded.value();
        f->tiles = std::make_unique<FloorTiles>(f->map, f->map.layer("Background"));
        f->graph = Graph::createWithScene(f->tiles.get());
        // Several fixed points may fall on one tile; the first is kept. With n distinct tiles the
        // loops below give n * (n - 1) pairs, so 4 tiles give 12, both directions included.
        std::set<std::pair<int, int>> seen;
        std::vector<Node> points;
        for (engine::Point p : floorFixedPoints()) {
            const Node tile = f->tiles->tileCoordForPosition(p);
            if (seen.insert({int(tile.x), int(tile.y)}).second) points.push_back(tile);
        }
        for (Node a : points) {
            for (Node b : points) {
                if (!(a == b)) f->pairs.emplace_back(a, b);
            }
        }
        return f;
    }();
    return *floor;
}

// Growing the vector is part of the measured time, equally for both adapters.
std::vector<Graph::Connection> indexedRoute(const Floor& f, const std::pair<Node, Node>& pair) {
    std::vector<Graph::Connection> steps;
    f.tiles->findPath(pair.first, pair.second, [&](const Graph::Connection& c) { steps.push_back(c); });
    return steps;
}

std::vector<Graph::Connection> literalRoute(const Floor& f, const std::pair<Node, Node>& pair) {
    std::vector<Graph::Connection> steps;
    LiteralPathFinder().find(*f.graph, pair.first, pair.second, [&](const Graph::Connection& c) { steps.push_back(c); });
    return steps;
}

// Each iteration takes the next pair and wraps round, so the reported time is an average over the
// pairs; it weighs them evenly when the iteration count is large against their number.
template <std::vector<Graph::Connection> (*Route)(const Floor&, const std::pair<Node, Node>&)>
void BM_Route(benchmark::State& state) {
    const Floor& f = floor();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Route(f, f.pairs[i]));
        i = (i + 1) % f.pairs.size();
    }
    state.counters["pairs"] = static_cast<double>(f.pairs.size());
}

double microseconds(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

template <class Fn>
double timeOnce(Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return microseconds(std::chrono::steady_clock::now() - start);
}

// Sorts its own copy. With an even count it returns the upper middle value: 1, 2, 3, 4 gives 3.
// The input must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Every pair timed by both searches in one run, each the fastest of five runs taken in turn:
// the medians, the worst pairs, the ratio of the medians, and whether every route of the
// indexed search was as long as the literal one's.
void BM_IndexedAgainstLiteral(benchmark::State& state) {
    const Floor& f = floor();
    std::vector<double> indexed(f.pairs.size());
    std::vector<double> literal(f.pairs.size());
    bool sameLengths = true;
    for (auto _ : state) {
        for (std::size_t i = 0; i < f.pairs.size(); ++i) {
            std::vector<Graph::Connection> a;
            std::vector<Graph::Connection> b;
            // Larger than a real timing, so the first run replaces it.
            indexed[i] = 1e300;
            literal[i] = 1e300;
            // The minimum drops runs slowed by other activity, and alternating the searches
            // exposes both to the same conditions.
            for (int r = 0; r < 5; ++r) {
                indexed[i] = std::min(indexed[i], timeOnce([&] { a = indexedRoute(f, f.pairs[i]); }));
                literal[i] = std::min(literal[i], timeOnce([&] { b = literalRoute(f, f.pairs[i]); }));
            }
            // A pair without a route counts as a mismatch, since two empty results would otherwise
            // agree. Once false, the flag stays false.
            sameLengths = sameLengths && !a.empty() && a.size() == b.size();
        }
    }
    const double indexedMedian = median(indexed);
    const double literalMedian = median(literal);
    state.counters["indexed_median_us"] = indexedMedian;
    state.counters["indexed_worst_us"] = *std::max_element(indexed.begin(), indexed.end());
    state.counters["literal_median_us"] = literalMedian;
    state.counters["literal_worst_us"] = *std::max_element(literal.begin(), literal.end());
    state.counters["median_ratio"] = literalMedian / indexedMedian;
    state.counters["same_lengths"] = sameLengths ? 1 : 0;
    state.counters["pairs"] = static_cast<double>(f.pairs.size());
}

// Walls and graph of the floor as the first actor on it makes them.
void BM_FloorTilesBuild(benchmark::State& state) {
    const Floor& f = floor();
    for (auto _ : state) {
        FloorTiles tiles(f.map, f.map.layer("Background"));
        // Reading from the graph keeps the build from being discarded as unused.
        benchmark::DoNotOptimize(tiles.graph().neighbourMask(0));
    }
}

}  // namespace

BENCHMARK(BM_Route<indexedRoute>)->Name("BM_Route/indexed")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Route<literalRoute>)->Name("BM_Route/literal")->Unit(benchmark::kMicrosecond);
// One iteration is enough, as it already runs both searches five times on each pair. Its own time
// covers the whole pass; the useful figures are the counters.
BENCHMARK(BM_IndexedAgainstLiteral)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorTilesBuild)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);
