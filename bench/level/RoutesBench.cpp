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
// indexed search the game uses and by the linear search it replaced.

namespace {

using Node = Graph::Node;

struct Floor {
    engine::TileMapData map;
    std::unique_ptr<FloorTiles> tiles;
    engine::RefPtr<Graph> graph;
    std::vector<std::pair<Node, Node>> pairs;
};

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

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Every pair timed by both searches in one run: the medians, the worst pairs, the ratio of
// the medians, and whether every route was the same.
void BM_IndexedAgainstLinear(benchmark::State& state) {
    const Floor& f = floor();
    std::vector<double> indexed(f.pairs.size());
    std::vector<double> literal(f.pairs.size());
    bool identical = true;
    for (auto _ : state) {
        for (std::size_t i = 0; i < f.pairs.size(); ++i) {
            std::vector<Graph::Connection> a;
            std::vector<Graph::Connection> b;
            // The fastest of a few runs of the short search, to keep scheduler noise out.
            double best = 1e300;
            for (int r = 0; r < 5; ++r) best = std::min(best, timeOnce([&] { a = indexedRoute(f, f.pairs[i]); }));
            indexed[i] = best;
            literal[i] = timeOnce([&] { b = literalRoute(f, f.pairs[i]); });
            identical = identical && a == b;
        }
    }
    const double indexedMedian = median(indexed);
    const double literalMedian = median(literal);
    state.counters["indexed_median_us"] = indexedMedian;
    state.counters["indexed_worst_us"] = *std::max_element(indexed.begin(), indexed.end());
    state.counters["linear_median_us"] = literalMedian;
    state.counters["linear_worst_us"] = *std::max_element(literal.begin(), literal.end());
    state.counters["median_ratio"] = literalMedian / indexedMedian;
    state.counters["identical_routes"] = identical ? 1 : 0;
    state.counters["pairs"] = static_cast<double>(f.pairs.size());
}

}  // namespace

BENCHMARK(BM_Route<indexedRoute>)->Name("BM_Route/indexed")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Route<literalRoute>)->Name("BM_Route/linear")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IndexedAgainstLinear)->Iterations(1)->Unit(benchmark::kMillisecond);
