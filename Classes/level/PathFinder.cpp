#include "Classes/level/PathFinder.h"

#include <bit>
#include <cmath>

#include "Classes/level/FloorTiles.h"
#include "engine/base/Log.h"

namespace {

bool isRemoved(const PathFinder::NodeTrace& trace) { return trace.node == Graph::Node::INVALID; }

std::uint64_t otherKeyOf(const Graph::Node& node) {
    // Adding +0 turns -0 into +0, so the two zeros (equal as coordinates) share a key.
    const auto x = std::bit_cast<std::uint32_t>(node.x + 0.0f);
    const auto y = std::bit_cast<std::uint32_t>(node.y + 0.0f);
    return (static_cast<std::uint64_t>(x) << 32) | y;
}

// Memory of finished searches on this thread, handed to the next ones.
struct SpareMemory {
    std::vector<std::vector<int>> tables;
    std::vector<std::unique_ptr<PathFinder::NodeTrace[]>> blocks;
};

SpareMemory& spare() {
    thread_local SpareMemory memory;
    return memory;
}

// Enough for two searches' queues, and blocks for the longest routes on the floor.
constexpr std::size_t kSpareTables = 4;
constexpr std::size_t kSpareBlocks = 64;

}  // namespace

int PathFinder::ManhattanDistance::operator()(const Graph::Node& node) const {
    return static_cast<int>(std::fabs(goal_.x - node.x) + std::fabs(goal_.y - node.y));
}

PathFinder::NodeKeys::NodeKeys(engine::Size mapSizeInTiles)
    : columns_(mapSizeInTiles.width > 0 ? static_cast<int>(mapSizeInTiles.width) : 0),
      columnsF_(static_cast<float>(columns_)),
      rowsF_(mapSizeInTiles.height > 0 ? static_cast<float>(static_cast<int>(mapSizeInTiles.height)) : 0.0f),
      tileCount_(columns_ * static_cast<int>(rowsF_)) {}

int PathFinder::NodeKeys::findOther(const Graph::Node& node) const {
    const auto it = others_.find(otherKeyOf(node));
    return it == others_.end() ? -1 : it->second;
}

int PathFinder::NodeKeys::insertOther(const Graph::Node& node) {
    return others_.try_emplace(otherKeyOf(node), tileCount_ + static_cast<int>(others_.size())).first->second;
}

PathFinder::TraceStore::~TraceStore() {
    SpareMemory& memory = spare();
    for (auto& block : blocks_) {
        if (memory.blocks.size() >= kSpareBlocks) break;
        memory.blocks.push_back(std::move(block));
    }
}

int PathFinder::TraceStore::push(const NodeTrace& trace) {
    if (count_ % kBlock == 0) {
        SpareMemory& memory = spare();
        if (memory.blocks.empty()) {
            blocks_.push_back(std::make_unique<NodeTrace[]>(kBlock));
        } else {
            blocks_.push_back(std::move(memory.blocks.back()));
            memory.blocks.pop_back();
        }
    }
    blocks_.back()[count_ % kBlock] = trace;
    return static_cast<int>(count_++);
}

PathFinder::KeyTable::KeyTable(int tileCount) {
    SpareMemory& memory = spare();
    if (!memory.tables.empty()) {
        slots_ = std::move(memory.tables.back());
        memory.tables.pop_back();
    }
    slots_.assign(static_cast<std::size_t>(tileCount > 0 ? tileCount : 0), -1);
}

PathFinder::KeyTable::~KeyTable() {
    SpareMemory& memory = spare();
    if (memory.tables.size() < kSpareTables) memory.tables.push_back(std::move(slots_));
}

PathFinder::PriorityQueue::PriorityQueue(NodeKeys& keys) : keys_(&keys), byKey_(keys.tileCount()) {}

void PathFinder::PriorityQueue::pushAt(int key, const NodeTrace& trace) {
    const int handle = traces_.push(trace);
    if (!isRemoved(trace)) {
        byKey_.set(key, handle);
        ++live_;
    }
    const HeapEntry entry{trace.estimatedTotalCost, handle};
    std::size_t i = heap_.size();
    heap_.push_back(entry);
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!(heap_[parent].estimatedTotalCost > entry.estimatedTotalCost)) break;
        heap_[i] = heap_[parent];
        i = parent;
    }
    heap_[i] = entry;
}

void PathFinder::PriorityQueue::popRemoved() {
    const std::size_t last = heap_.size() - 1;
    // The last entry goes to the top and sinks below any child with a strictly lower estimate
    // (the right one only when strictly lower than the left).
    const HeapEntry moving = heap_[last];
    std::size_t i = 0;
    for (;;) {
        const std::size_t left = 2 * i + 1;
        if (left >= last) break;
        const std::size_t child =
            left + static_cast<std::size_t>(left + 1 < last &&
                                            heap_[left].estimatedTotalCost > heap_[left + 1].estimatedTotalCost);
        if (!(moving.estimatedTotalCost > heap_[child].estimatedTotalCost)) break;
        heap_[i] = heap_[child];
        i = child;
    }
    heap_[i] = moving;
    heap_.pop_back();
}

const PathFinder::NodeTrace& PathFinder::PriorityQueue::lowestTrace() {
    while (isRemoved(traces_[heap_.front().trace])) popRemoved();
    return traces_[heap_.front().trace];
}

void PathFinder::PriorityQueue::removeAt(int key) {
    const int trace = byKey_.get(key);
    if (trace < 0) {
        engine::logFailedCheck("node not in the queue", "remove", 109);
        return;
    }
    traces_[trace].node = Graph::Node::INVALID;
    byKey_.set(key, -1);
    --live_;
}

PathFinder::TraceTable::TraceTable(NodeKeys& keys) : keys_(&keys), byKey_(keys.tileCount()) {}

void PathFinder::TraceTable::pushAt(int key, const NodeTrace& trace) { byKey_.set(key, traces_.push(trace)); }

void PathFinder::TraceTable::removeAt(int key) {
    if (findAt(key) == nullptr) {
        engine::logFailedCheck("node not in the queue", "remove", 109);
        return;
    }
    byKey_.set(key, -1);
}

int PathFinder::find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
                     const StepCallback& onStep) {
    return search(graph, start, goal, ManhattanDistance(goal), onStep);
}

int PathFinder::find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
                     const Estimate& estimate, const StepCallback& onStep) {
    return search(graph, start, goal, estimate, onStep);
}

template <class EstimateFn>
int PathFinder::search(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
                       const EstimateFn& estimate, const StepCallback& onStep) {
    NodeKeys keys(graph.tiles().mapSizeInTiles());
    PriorityQueue open(keys);
    TraceTable closed(keys);

    open.push({start, Graph::Connection::NONE, 0, estimate(start)});
    NodeTrace current;
    while (open.hasLiveEntry()) {
        current = open.lowestTrace();
        if (current.node == goal) break;

        const int currentKey = keys.find(current.node);
        // The graph gives only tiles of the map as neighbours.
        const bool onMap = currentKey < keys.tileCount();
        for (const Graph::Connection& connection : graph.getConnections(current.node)) {
            const Graph::Node& next = connection.to;
            const int key = onMap ? keys.neighbourKey(currentKey, current.node, next) : keys.insert(next);
            const float cost = static_cast<float>(current.costSoFar) + connection.getCost();
            int heuristic = 0;
            if (const NodeTrace* entry = closed.findAt(key)) {
                if (cost >= static_cast<float>(entry->costSoFar)) continue;
                heuristic = entry->estimatedTotalCost - entry->costSoFar;
                closed.removeAt(key);
            } else if (const NodeTrace* entry = open.findAt(key)) {
                if (cost >= static_cast<float>(entry->costSoFar)) continue;
                heuristic = entry->estimatedTotalCost - entry->costSoFar;
                open.removeAt(key);
            } else {
                heuristic = estimate(next);
            }
            if (open.findAt(key) == nullptr) {
                open.pushAt(key, {next, connection, static_cast<int>(cost),
                                  static_cast<int>(cost + static_cast<float>(heuristic))});
            }
        }
        open.removeAt(currentKey);
        closed.pushAt(currentKey, current);
    }
    if (!(current.node == goal)) return -1;

    std::vector<Graph::Connection> route;
    for (NodeTrace trace = current; !(trace.node == start);) {
        route.push_back(trace.connection);
        const NodeTrace* previous = closed.find(trace.connection.from);
        // Every step of a found route leaves a closed tile; a caller's estimate that broke
        // this must not walk off the table.
        if (previous == nullptr) {
            engine::logFailedCheck("route step from a tile that is not closed", "find", __LINE__);
            return -1;
        }
        trace = *previous;
    }
    for (auto it = route.rbegin(); it != route.rend(); ++it) onStep(*it);
    return 0;
}
