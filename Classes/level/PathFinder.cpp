#include "Classes/level/PathFinder.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "Classes/level/FloorTiles.h"
#include "engine/base/Log.h"

namespace {

std::uint64_t otherKeyOf(const Graph::Node& node) {
    // Adding +0 turns -0 into +0, so the two zeros (equal as coordinates) share a key.
    const auto x = std::bit_cast<std::uint32_t>(node.x + 0.0f);
    const auto y = std::bit_cast<std::uint32_t>(node.y + 0.0f);
    return (static_cast<std::uint64_t>(x) << 32) | y;
}

// Memory of finished searches on this thread, handed to the next ones so that a search does
// not ask the allocator for its tables again. A search that starts while another runs on the
// same thread (from a step callback) finds none left and makes its own.
template <class T>
class Spare {
  public:
    static T take() {
        std::vector<T>& kept = pool();
        if (kept.empty()) return T{};
        T memory = std::move(kept.back());
        kept.pop_back();
        return memory;
    }
    static void giveBack(T&& memory) {
        std::vector<T>& kept = pool();
        if (kept.size() < kKept) kept.push_back(std::move(memory));
    }

  private:
    static constexpr std::size_t kKept = 4;
    static std::vector<T>& pool() {
        thread_local std::vector<T> kept;
        return kept;
    }
};

// Neighbour offsets in the graph's order (+x, +y, -x, -y).
constexpr int kStepX[4] = {1, 0, -1, 0};
constexpr int kStepY[4] = {0, 1, 0, -1};

}  // namespace

int PathFinder::ManhattanDistance::operator()(const Graph::Node& node) const {
    return static_cast<int>(std::fabs(goal_.x - node.x) + std::fabs(goal_.y - node.y));
}

PathFinder::Nodes::Nodes(engine::Size mapSizeInTiles)
    : columns_(mapSizeInTiles.width > 0 ? static_cast<int>(mapSizeInTiles.width) : 0),
      rows_(mapSizeInTiles.height > 0 ? static_cast<int>(mapSizeInTiles.height) : 0),
      tileCount_(columns_ * rows_) {
    Memory memory = Spare<Memory>::take();
    records_ = std::move(memory.records);
    generation_ = memory.generation + 1;
    if ((generation_ >> (32 - kQueueBits)) != 0) {
        // The generation no longer fits in a mark: forget every old mark and start again.
        records_.assign(records_.size(), Record{});
        generation_ = 1;
    }
    noneMark_ = generation_ << kQueueBits;
    resize(std::max(records_.size(), static_cast<std::size_t>(tileCount_)));
}

PathFinder::Nodes::~Nodes() { Spare<Memory>::giveBack(Memory{std::move(records_), generation_}); }

int PathFinder::Nodes::findOther(const Graph::Node& node) const {
    const auto it = otherKeys_.find(otherKeyOf(node));
    return it == otherKeys_.end() ? -1 : it->second;
}

int PathFinder::Nodes::insertOther(const Graph::Node& node) {
    const auto [it, added] = otherKeys_.try_emplace(otherKeyOf(node), tileCount_ + static_cast<int>(others_.size()));
    if (added) {
        others_.push_back(node);
        const auto needed = static_cast<std::size_t>(it->second) + 1;
        if (records_.size() < needed) resize(needed);
    }
    return it->second;
}

PathFinder::NodeTrace PathFinder::Nodes::trace(int key) const {
    const Record& record = records_[static_cast<std::size_t>(key)];
    const Graph::Node to = node(key);
    const Graph::Connection step =
        record.from < 0 ? Graph::Connection::NONE : Graph::Connection{node(record.from), to, record.extraCost};
    return {to, step, record.costSoFar, record.estimatedTotalCost};
}

PathFinder::PriorityQueue::PriorityQueue(Nodes& nodes) : nodes_(&nodes), memory_(Spare<Memory>::take()) {
    if (memory_.heads.empty()) memory_.heads.assign(kWindow, -1);
}

PathFinder::PriorityQueue::~PriorityQueue() {
    // Only the stacks this search used can hold entries.
    std::fill(memory_.heads.begin(), memory_.heads.begin() + used_, -1);
    memory_.stacks.clear();
    memory_.wide.clear();
    Spare<Memory>::giveBack(std::move(memory_));
}

namespace {

// Heap order of the entries outside the window: a comes out after b.
template <class Entry>
bool comesLater(const Entry& a, const Entry& b) {
    return a.estimatedTotalCost > b.estimatedTotalCost ||
           (a.estimatedTotalCost == b.estimatedTotalCost && a.serial < b.serial);
}

}  // namespace

void PathFinder::PriorityQueue::push(const NodeTrace& trace) {
    if (trace.node == Graph::Node::INVALID) {
        pushEntry(-1, ++pushes_, trace.estimatedTotalCost);
        return;
    }
    const int key = nodes_->insert(trace.node);
    const int from = trace.connection == Graph::Connection::NONE ? -1 : nodes_->insert(trace.connection.from);
    pushAt(key, from, trace.connection.extraCost, trace.costSoFar, trace.estimatedTotalCost);
}

void PathFinder::PriorityQueue::pushWide(int key, int serial, int estimatedTotalCost) {
    memory_.wide.push_back({estimatedTotalCost, key, serial});
    std::push_heap(memory_.wide.begin(), memory_.wide.end(), comesLater<WideEntry>);
}

PathFinder::PriorityQueue::Top PathFinder::PriorityQueue::top() {
    const std::vector<int>& heads = memory_.heads;
    for (;;) {
        while (lowest_ < used_ && heads[static_cast<std::size_t>(lowest_)] < 0) ++lowest_;
        const bool fromStack = lowest_ < used_ && (memory_.wide.empty() ||
                                                   base_ + lowest_ < memory_.wide.front().estimatedTotalCost);
        if (fromStack) {
            const StackEntry& entry = memory_.stacks[static_cast<std::size_t>(heads[static_cast<std::size_t>(lowest_)])];
            if (isLive(entry.key, entry.serial)) return {entry.key, true};
            popStack();
        } else {
            const WideEntry& entry = memory_.wide.front();
            if (isLive(entry.key, entry.serial)) return {entry.key, false};
            popWide();
        }
    }
}

void PathFinder::PriorityQueue::popStack() {
    int& head = memory_.heads[static_cast<std::size_t>(lowest_)];
    head = memory_.stacks[static_cast<std::size_t>(head)].below;
    --stacked_;
}

void PathFinder::PriorityQueue::popWide() {
    std::pop_heap(memory_.wide.begin(), memory_.wide.end(), comesLater<WideEntry>);
    memory_.wide.pop_back();
}

int PathFinder::PriorityQueue::popLowest() {
    const Top lowest = top();
    if (lowest.inWindow) {
        popStack();
    } else {
        popWide();
    }
    nodes_->setQueue(lowest.key, Nodes::Queue::None);
    --live_;
    return lowest.key;
}

std::optional<PathFinder::NodeTrace> PathFinder::PriorityQueue::find(const Graph::Node& node) const {
    const int key = nodes_->find(node);
    if (!containsAt(key)) return std::nullopt;
    return nodes_->trace(key);
}

void PathFinder::PriorityQueue::removeAt(int key) {
    if (!containsAt(key)) {
        engine::logFailedCheck("node not in the queue", "remove", 109);
        return;
    }
    nodes_->setQueue(key, Nodes::Queue::None);
    --live_;
}

std::optional<PathFinder::NodeTrace> PathFinder::TraceTable::find(const Graph::Node& node) const {
    const int key = nodes_->find(node);
    if (!containsAt(key)) return std::nullopt;
    return nodes_->trace(key);
}

void PathFinder::TraceTable::removeAt(int key) {
    if (!containsAt(key)) {
        engine::logFailedCheck("node not in the queue", "remove", 109);
        return;
    }
    nodes_->setQueue(key, Nodes::Queue::None);
}

int PathFinder::find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
                     const StepCallback& onStep) {
    if (const std::optional<int> result = findOnTiles(graph, start, goal, onStep)) return *result;
    return search(graph, start, goal, ManhattanDistance(goal), onStep);
}

namespace {

// What a search over the map's tiles knows of them, kept for the next search on the thread.
struct TileSearchMemory {
    // A tile's cost so far and its mark: from the top bits down, the generation of the search
    // that last reached it, the direction of the step that did (as in kStepX) and its queue. A
    // mark of an older generation means the tile is in neither queue.
    struct Record {
        std::uint32_t mark = 0;
        int costSoFar = 0;
    };
    // An open entry: dead unless its tile is still open with the cost it was pushed with, since
    // a tile is pushed again only at a lower cost.
    struct Entry {
        int tile;
        int below;  // the next entry down the same stack, -1 at the bottom
        int costSoFar;
        std::int16_t x;
        std::int16_t y;
    };
    // Every step costs 1, or 1 + Graph::kDogExtraCost, and moves the estimate by one, so no
    // open entry's estimate is more than kDogExtraCost + 2 above the lowest one: stacks for that
    // many estimates in turn hold them all.
    static constexpr int kRing = 128;

    std::vector<Record> records;
    std::uint32_t generation = 0;
    std::vector<Entry> entries;  // the room for them: only a search's own are read
    std::vector<int> heads = std::vector<int>(kRing, -1);  // the top entry of each stack, -1 when empty
    std::vector<std::uint8_t> route;  // step directions, from the goal back
};

constexpr unsigned kTileStepShift = 2;
constexpr unsigned kTileGenerationShift = 4;
constexpr std::uint32_t kTileOpen = 1;
constexpr std::uint32_t kTileClosed = 2;
constexpr int kDogCost = static_cast<int>(Graph::kDogExtraCost);
static_assert(kDogCost + 3 <= TileSearchMemory::kRing);
static_assert((TileSearchMemory::kRing & (TileSearchMemory::kRing - 1)) == 0);

}  // namespace

std::optional<int> PathFinder::findOnTiles(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
                                           const StepCallback& onStep) {
    const int columns = graph.columns();
    // Entries keep coordinates in 16 bits.
    if (columns > INT16_MAX || graph.rows() > INT16_MAX) return std::nullopt;
    const int startTile = Graph::tileIndex(start, columns, graph.rows());
    if (startTile < 0) return std::nullopt;
    // From a tile the search only steps onto free tiles, so a goal that is none is never reached.
    const int goalTile = Graph::tileIndex(goal, columns, graph.rows());
    if (goalTile == startTile) return 0;
    if (goalTile < 0 || graph.tiles().isWallAt(goalTile)) return -1;

    TileSearchMemory memory = Spare<TileSearchMemory>::take();
    std::vector<TileSearchMemory::Record>& records = memory.records;
    std::vector<TileSearchMemory::Entry>& entries = memory.entries;
    std::vector<int>& heads = memory.heads;
    const auto tileCount = static_cast<std::size_t>(columns) * static_cast<std::size_t>(graph.rows());
    if (records.size() < tileCount) records.resize(tileCount);
    if (++memory.generation >> (32 - kTileGenerationShift) != 0) {
        // The generation no longer fits in a mark: forget every old mark and start again.
        records.assign(records.size(), {});
        memory.generation = 1;
    }
    const std::uint32_t generation = memory.generation;
    const std::uint32_t seen = generation << kTileGenerationShift;
    const std::uint32_t open = seen | kTileOpen;
    constexpr std::uint32_t kStepBits = 3u << kTileStepShift;
    constexpr int kRingMask = TileSearchMemory::kRing - 1;

    const int goalX = goalTile % columns;
    const int goalY = goalTile / columns;
    const int tileSteps[4] = {1, columns, -1, -columns};
    TileSearchMemory::Record* const tiles = records.data();
    const std::uint8_t* const masks = graph.neighbourMasks();
    int* const head = heads.data();
    // Entries are written at `used`, with room kept for a tile's four neighbours.
    std::size_t used = 0;
    auto push = [&](int tile, int x, int y, int cost, int estimatedTotalCost) __attribute__((always_inline)) {
        int& top = head[estimatedTotalCost & kRingMask];
        entries[used] = {tile, top, cost, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
        top = static_cast<int>(used++);
    };
    if (entries.size() < 64) entries.resize(64);
    int estimate = 0;
    {
        const int x = startTile % columns;
        const int y = startTile / columns;
        tiles[startTile] = {open, 0};
        estimate = std::abs(goalX - x) + std::abs(goalY - y);
        push(startTile, x, y, 0, estimate);
    }
    std::size_t queued = 1;  // entries, dead ones included
    bool reached = false;
    while (queued > 0) {
        int& top = head[estimate & kRingMask];
        if (top < 0) {
            ++estimate;
            continue;
        }
        const TileSearchMemory::Entry entry = entries[static_cast<std::size_t>(top)];
        top = entry.below;
        --queued;
        TileSearchMemory::Record& record = tiles[entry.tile];
        if ((record.mark & ~kStepBits) != open || record.costSoFar != entry.costSoFar) continue;
        record.mark ^= kTileOpen ^ kTileClosed;
        if (entry.tile == goalTile) {
            reached = true;
            break;
        }
        if (entries.size() < used + 4) entries.resize(2 * entries.size());
        const unsigned mask = masks[entry.tile];
        for (int d = 0; d < 4; ++d) {
            if ((mask & (1u << d)) == 0) continue;
            const int next = entry.tile + tileSteps[d];
            const int cost = entry.costSoFar + 1 + ((mask & (0x10u << d)) != 0 ? kDogCost : 0);
            TileSearchMemory::Record& reachedRecord = tiles[next];
            // A tile this search has seen is taken again, open or closed, only when cheaper.
            if ((reachedRecord.mark >> kTileGenerationShift) == generation && cost >= reachedRecord.costSoFar) {
                continue;
            }
            reachedRecord = {open | (static_cast<std::uint32_t>(d) << kTileStepShift), cost};
            // The goal reached at the lowest estimate is a step no later one can undercut: its
            // route is the one its turn in the queue would give.
            if (next == goalTile && cost == estimate) {
                reached = true;
                break;
            }
            const int x = entry.x + kStepX[d];
            const int y = entry.y + kStepY[d];
            push(next, x, y, cost, cost + std::abs(goalX - x) + std::abs(goalY - y));
            ++queued;
        }
        if (reached) break;
    }
    if (reached) {
        std::vector<std::uint8_t>& route = memory.route;
        route.clear();
        for (int tile = goalTile; tile != startTile;) {
            const auto d = static_cast<std::uint8_t>((records[static_cast<std::size_t>(tile)].mark & kStepBits) >> kTileStepShift);
            route.push_back(d);
            tile -= tileSteps[d];
        }
        int tile = startTile;
        int x = startTile % columns;
        int y = startTile / columns;
        for (auto it = route.rbegin(); it != route.rend(); ++it) {
            const int d = *it;
            const Graph::Node from{static_cast<float>(x), static_cast<float>(y)};
            const float extraCost = (graph.neighbourMask(tile) & (0x10u << d)) != 0 ? Graph::kDogExtraCost : 0.0f;
            tile += tileSteps[d];
            x += kStepX[d];
            y += kStepY[d];
            onStep({from, {static_cast<float>(x), static_cast<float>(y)}, extraCost});
        }
    }
    std::fill(heads.begin(), heads.end(), -1);
    Spare<TileSearchMemory>::giveBack(std::move(memory));
    return reached ? 0 : -1;
}

int PathFinder::find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
                     const Estimate& estimate, const StepCallback& onStep) {
    return search(graph, start, goal, estimate, onStep);
}

template <class EstimateFn>
int PathFinder::search(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
                       const EstimateFn& estimate, const StepCallback& onStep) {
    Nodes nodes(graph.tiles().mapSizeInTiles());
    PriorityQueue open(nodes);
    TraceTable closed(nodes);

    // The removed-entry marker as a start never enters the queue; like any start it is its
    // own goal.
    if (start == Graph::Node::INVALID) return goal == start ? 0 : -1;
    open.pushAt(nodes.insert(start), -1, 0.0f, 0, estimate(start));
    // Keys are equal exactly when nodes are (the two zeros share one), but for coordinates that
    // are not numbers: such a goal is never reached.
    const int goalKey = goal.x == goal.x && goal.y == goal.y ? nodes.insert(goal) : -2;
    int current = -1;
    // A neighbour of the current node, reached by a step with this extra cost and getCost();
    // to() gives its node, which only a node seen for the first time needs.
    auto visit = [&](int key, auto to, float extraCost, float stepCost) __attribute__((always_inline)) {
        const float cost = static_cast<float>(nodes.costSoFar(current)) + stepCost;
        int heuristic = 0;
        switch (nodes.queueOf(key)) {
            case Nodes::Queue::Closed:
                if (cost >= static_cast<float>(nodes.costSoFar(key))) return;
                heuristic = nodes.estimatedTotalCost(key) - nodes.costSoFar(key);
                closed.removeAt(key);
                break;
            case Nodes::Queue::Open:
                if (cost >= static_cast<float>(nodes.costSoFar(key))) return;
                heuristic = nodes.estimatedTotalCost(key) - nodes.costSoFar(key);
                open.removeAt(key);
                break;
            case Nodes::Queue::None:
                heuristic = estimate(to());
                break;
        }
        open.pushAt(key, current, extraCost, static_cast<int>(cost), static_cast<int>(cost + static_cast<float>(heuristic)));
    };
    const int columns = nodes.columns();
    const int keySteps[4] = {1, columns, -1, -columns};
    bool reached = false;
    while (open.hasLiveEntry()) {
        current = open.popLowest();
        closed.closeAt(current);
        if (current == goalKey) {
            reached = true;
            break;
        }
        if (current < nodes.tileCount()) {
            // A map tile: its neighbours were worked out when the graph was made, in the
            // graph's order.
            const std::uint8_t mask = graph.neighbourMask(current);
            const int x = current % columns;
            const int y = current / columns;
            for (int d = 0; d < 4; ++d) {
                if ((mask & (1u << d)) == 0) continue;
                const float extraCost = (mask & (0x10u << d)) != 0 ? Graph::kDogExtraCost : 0.0f;
                // One tile along x or y: getCost() is exactly 1 plus the extra cost.
                const auto to = [&] {
                    return Graph::Node{static_cast<float>(x + kStepX[d]), static_cast<float>(y + kStepY[d])};
                };
                visit(current + keySteps[d], to, extraCost, 1.0f + extraCost);
            }
        } else {
            for (const Graph::Connection& connection : graph.getConnections(nodes.node(current))) {
                visit(nodes.insert(connection.to), [&] { return connection.to; }, connection.extraCost,
                      connection.getCost());
            }
        }
    }
    if (!reached) return -1;

    std::vector<int> route = Spare<std::vector<int>>::take();
    route.clear();
    // Back from the goal along the steps that reached each node, every one leaving a closed
    // node; a caller's estimate that broke this must not walk off the table or round a loop.
    bool whole = true;
    for (int key = current; !(nodes.node(key) == start); key = nodes.from(key)) {
        if (!closed.containsAt(nodes.from(key)) || route.size() >= static_cast<std::size_t>(nodes.keyCount())) {
            whole = false;
            break;
        }
        route.push_back(key);
    }
    if (whole) {
        for (auto it = route.rbegin(); it != route.rend(); ++it) onStep(nodes.trace(*it).connection);
    } else {
        engine::logFailedCheck("route step from a tile that is not closed", "find", __LINE__);
    }
    Spare<std::vector<int>>::giveBack(std::move(route));
    return whole ? 0 : -1;
}
