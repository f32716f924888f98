#include "Classes/level/PathFinder.h"

#include <bit>
#include <cmath>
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
constexpr float kStepX[4] = {1, 0, -1, 0};
constexpr float kStepY[4] = {0, 1, 0, -1};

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

PathFinder::NodeSlots::NodeSlots(int tileCount) {
    Memory memory = Spare<Memory>::take();
    hot_ = std::move(memory.hot);
    cold_ = std::move(memory.cold);
    generation_ = memory.generation + 1;
    if ((generation_ >> (32 - kQueueBits)) != 0) {
        // The generation no longer fits in a mark: forget every old mark and start again.
        hot_.assign(hot_.size(), Hot{});
        generation_ = 1;
    }
    grow(static_cast<std::size_t>(tileCount > 0 ? tileCount : 0));
}

PathFinder::NodeSlots::~NodeSlots() {
    Spare<Memory>::giveBack(Memory{std::move(hot_), std::move(cold_), generation_});
}

void PathFinder::NodeSlots::grow(std::size_t size) {
    if (hot_.size() < size) {
        hot_.resize(size);
        cold_.resize(size);
    }
    count_ = hot_.size();
}

PathFinder::NodeTrace PathFinder::NodeSlots::trace(int key) const {
    const Hot& hot = hot_[static_cast<std::size_t>(key)];
    const Cold& cold = cold_[static_cast<std::size_t>(key)];
    return {cold.node, cold.connection, hot.costSoFar, hot.estimatedTotalCost};
}

PathFinder::PriorityQueue::PriorityQueue(NodeKeys& keys, NodeSlots& slots)
    : keys_(&keys), slots_(&slots), heap_(Spare<std::vector<HeapEntry>>::take()) {
    heap_.clear();
}

PathFinder::PriorityQueue::~PriorityQueue() {
    Spare<std::vector<HeapEntry>>::giveBack(std::move(heap_));
}

void PathFinder::PriorityQueue::push(const NodeTrace& trace) {
    if (trace.node == Graph::Node::INVALID) {
        pushEntry({trace.estimatedTotalCost, -1, ++pushes_});
    } else {
        pushAt(keys_->insert(trace.node), trace);
    }
}

void PathFinder::PriorityQueue::pushEntry(const HeapEntry& entry) {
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
            left + static_cast<std::size_t>(left + 1 < last && heap_[left].estimatedTotalCost >
                                                                   heap_[left + 1].estimatedTotalCost);
        if (!(moving.estimatedTotalCost > heap_[child].estimatedTotalCost)) break;
        heap_[i] = heap_[child];
        i = child;
    }
    heap_[i] = moving;
    heap_.pop_back();
}

std::optional<PathFinder::NodeTrace> PathFinder::PriorityQueue::find(const Graph::Node& node) const {
    const int key = keys_->find(node);
    if (!containsAt(key)) return std::nullopt;
    return slots_->trace(key);
}

void PathFinder::PriorityQueue::removeAt(int key) {
    if (!containsAt(key)) {
        engine::logFailedCheck("node not in the queue", "remove", 109);
        return;
    }
    slots_->setQueue(key, NodeSlots::Queue::None);
    --live_;
}

std::optional<PathFinder::NodeTrace> PathFinder::TraceTable::find(const Graph::Node& node) const {
    const int key = keys_->find(node);
    if (!containsAt(key)) return std::nullopt;
    return slots_->trace(key);
}

void PathFinder::TraceTable::removeAt(int key) {
    if (!containsAt(key)) {
        engine::logFailedCheck("node not in the queue", "remove", 109);
        return;
    }
    slots_->setQueue(key, NodeSlots::Queue::None);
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
    NodeSlots slots(keys.tileCount());
    PriorityQueue open(keys, slots);
    TraceTable closed(keys, slots);

    open.push({start, Graph::Connection::NONE, 0, estimate(start)});
    // Keys are equal exactly when nodes are (the two zeros share one), but for coordinates that
    // are not numbers: such a goal is never reached.
    const int goalKey = goal.x == goal.x && goal.y == goal.y ? keys.insert(goal) : -2;
    // The current node as a key; its trace stays in the slots while its neighbours are seen,
    // since a neighbour is never the node itself.
    int current = -1;
    bool reached = false;
    // A neighbour of the current node, reached by the step from the current node to `to` with
    // the extra cost; the step's getCost() is given.
    auto visit = [&](int key, const Graph::Node& from, const Graph::Node& to, float extraCost, float stepCost)
        __attribute__((always_inline)) {
        const float cost = static_cast<float>(slots.costSoFar(current)) + stepCost;
        int heuristic = 0;
        switch (slots.queueOf(key)) {
            case NodeSlots::Queue::Closed:
                if (cost >= static_cast<float>(slots.costSoFar(key))) return;
                heuristic = slots.estimatedTotalCost(key) - slots.costSoFar(key);
                closed.removeAt(key);
                break;
            case NodeSlots::Queue::Open:
                if (cost >= static_cast<float>(slots.costSoFar(key))) return;
                heuristic = slots.estimatedTotalCost(key) - slots.costSoFar(key);
                open.removeAt(key);
                break;
            case NodeSlots::Queue::None:
                heuristic = estimate(to);
                break;
        }
        // Open does not hold the node now: a node has one queue, and it has just left it.
        open.pushAt(key, {to,
                          {from, to, extraCost},
                          static_cast<int>(cost),
                          static_cast<int>(cost + static_cast<float>(heuristic))});
    };
    const int columns = keys.columns();
    const int keySteps[4] = {1, columns, -1, -columns};
    while (open.hasLiveEntry()) {
        current = open.lowestKey();
        if (current == goalKey) {
            reached = true;
            break;
        }
        const Graph::Node node = slots.node(current);
        if (current < keys.tileCount()) {
            // A map tile: its neighbours were worked out when the graph was made, in the
            // graph's order.
            const std::uint8_t mask = graph.neighbourMask(current);
            for (int d = 0; d < 4; ++d) {
                if ((mask & (1u << d)) == 0) continue;
                const float extraCost = (mask & (1u << (d + 4))) != 0 ? Graph::kDogExtraCost : 0.0f;
                // One tile along x or y: getCost() is exactly 1 plus the extra cost.
                visit(current + keySteps[d], node, {node.x + kStepX[d], node.y + kStepY[d]}, extraCost,
                      1.0f + extraCost);
            }
        } else {
            for (const Graph::Connection& connection : graph.getConnections(node)) {
                visit(keys.insert(connection.to), connection.from, connection.to, connection.extraCost,
                      connection.getCost());
            }
        }
        open.removeAt(current);
        closed.closeAt(current);
    }
    if (!reached) {
        // A start that is the removed-entry marker never enters the queue; like any start it is
        // its own goal.
        return current < 0 && start == goal ? 0 : -1;
    }

    std::vector<Graph::Connection> route;
    for (NodeTrace trace = slots.trace(current); !(trace.node == start);) {
        route.push_back(trace.connection);
        const std::optional<NodeTrace> previous = closed.find(trace.connection.from);
        // Every step of a found route leaves a closed tile; a caller's estimate that broke
        // this must not walk off the table.
        if (!previous) {
            engine::logFailedCheck("route step from a tile that is not closed", "find", __LINE__);
            return -1;
        }
        trace = *previous;
    }
    for (auto it = route.rbegin(); it != route.rend(); ++it) onStep(*it);
    return 0;
}
