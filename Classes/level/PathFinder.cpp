#include "Classes/level/PathFinder.h"

#include <bit>
#include <cmath>

#include "engine/base/Log.h"

namespace {

bool isRemoved(const PathFinder::NodeTrace& trace) { return trace.node == Graph::Node::INVALID; }

}  // namespace

int PathFinder::ManhattanDistance::operator()(const Graph::Node& node) const {
    return static_cast<int>(std::fabs(goal_.x - node.x) + std::fabs(goal_.y - node.y));
}

PathFinder::NodeIndex::NodeIndex(engine::Size mapSizeInTiles)
    : width_(static_cast<int>(mapSizeInTiles.width)),
      height_(static_cast<int>(mapSizeInTiles.height)),
      dense_(static_cast<std::size_t>(width_ > 0 && height_ > 0 ? width_ * height_ : 0), -1) {}

std::ptrdiff_t PathFinder::NodeIndex::denseSlot(const Graph::Node& node) const {
    if (!(node.x >= 0 && node.x < static_cast<float>(width_) && node.y >= 0 &&
          node.y < static_cast<float>(height_))) {
        return -1;
    }
    const int x = static_cast<int>(node.x);
    const int y = static_cast<int>(node.y);
    if (static_cast<float>(x) != node.x || static_cast<float>(y) != node.y) return -1;
    return static_cast<std::ptrdiff_t>(y) * width_ + x;
}

namespace {

std::uint64_t hashKey(const Graph::Node& node) {
    // Adding +0 turns -0 into +0, so the two zeros (equal as coordinates) share a key.
    const auto x = std::bit_cast<std::uint32_t>(node.x + 0.0f);
    const auto y = std::bit_cast<std::uint32_t>(node.y + 0.0f);
    return (static_cast<std::uint64_t>(x) << 32) | y;
}

}  // namespace

int PathFinder::NodeIndex::get(const Graph::Node& node) const {
    const std::ptrdiff_t slot = denseSlot(node);
    if (slot >= 0) return dense_[static_cast<std::size_t>(slot)];
    const auto it = others_.find(hashKey(node));
    return it == others_.end() ? -1 : it->second;
}

void PathFinder::NodeIndex::set(const Graph::Node& node, int value) {
    const std::ptrdiff_t slot = denseSlot(node);
    if (slot >= 0) {
        dense_[static_cast<std::size_t>(slot)] = value;
    } else if (value < 0) {
        others_.erase(hashKey(node));
    } else {
        others_[hashKey(node)] = value;
    }
}

void PathFinder::PriorityQueue::place(std::size_t index, const NodeTrace& trace) {
    heap_[index] = trace;
    if (!isRemoved(trace)) where_.set(trace.node, static_cast<int>(index));
}

void PathFinder::PriorityQueue::swapEntries(std::size_t a, std::size_t b) {
    const NodeTrace atA = heap_[a];
    place(a, heap_[b]);
    place(b, atA);
}

void PathFinder::PriorityQueue::push(const NodeTrace& trace) {
    heap_.push_back(trace);
    std::size_t i = heap_.size() - 1;
    if (!isRemoved(trace)) {
        where_.set(trace.node, static_cast<int>(i));
        ++live_;
    }
    const Compare lower;
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!lower(heap_[parent], heap_[i])) break;
        swapEntries(parent, i);
        i = parent;
    }
}

void PathFinder::PriorityQueue::pop() {
    const std::size_t last = heap_.size() - 1;
    if (last > 0) swapEntries(0, last);
    const Compare lower;
    std::size_t i = 0;
    for (;;) {
        const std::size_t left = 2 * i + 1;
        if (left >= last) break;
        std::size_t child = left;
        if (left + 1 < last && lower(heap_[left], heap_[left + 1])) child = left + 1;
        if (!lower(heap_[i], heap_[child])) break;
        swapEntries(i, child);
        i = child;
    }
    if (!isRemoved(heap_[last])) {
        where_.set(heap_[last].node, -1);
        --live_;
    }
    heap_.pop_back();
}

const PathFinder::NodeTrace& PathFinder::PriorityQueue::lowestTrace() {
    while (isRemoved(heap_.front())) pop();
    return heap_.front();
}

const PathFinder::NodeTrace* PathFinder::PriorityQueue::find(const Graph::Node& node) const {
    const int index = where_.get(node);
    return index < 0 ? nullptr : &heap_[static_cast<std::size_t>(index)];
}

void PathFinder::PriorityQueue::remove(const Graph::Node& node) {
    const int index = where_.get(node);
    if (index < 0) {
        engine::logFailedCheck("node not in the queue", "remove", 109);
        return;
    }
    heap_[static_cast<std::size_t>(index)].node = Graph::Node::INVALID;
    where_.set(node, -1);
    --live_;
}

void PathFinder::TraceTable::push(const NodeTrace& trace) {
    traces_.push_back(trace);
    where_.set(trace.node, static_cast<int>(traces_.size() - 1));
}

const PathFinder::NodeTrace* PathFinder::TraceTable::find(const Graph::Node& node) const {
    const int index = where_.get(node);
    return index < 0 ? nullptr : &traces_[static_cast<std::size_t>(index)];
}

void PathFinder::TraceTable::remove(const Graph::Node& node) {
    if (where_.get(node) < 0) {
        engine::logFailedCheck("node not in the queue", "remove", 109);
        return;
    }
    where_.set(node, -1);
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
    const engine::Size mapSize = graph.grid().mapSizeInTiles();
    PriorityQueue open(mapSize);
    TraceTable closed(mapSize);

    open.push({start, Graph::Connection::NONE, 0, estimate(start)});
    NodeTrace current;
    while (open.hasLiveEntry()) {
        current = open.lowestTrace();
        if (current.node == goal) break;

        for (const Graph::Connection& connection : graph.getConnections(current.node)) {
            const Graph::Node& next = connection.to;
            const float cost = static_cast<float>(current.costSoFar) + connection.getCost();
            int heuristic = 0;
            if (const NodeTrace* entry = closed.find(next)) {
                if (cost >= static_cast<float>(entry->costSoFar)) continue;
                heuristic = entry->estimatedTotalCost - entry->costSoFar;
                closed.remove(next);
            } else if (const NodeTrace* entry = open.find(next)) {
                if (cost >= static_cast<float>(entry->costSoFar)) continue;
                heuristic = entry->estimatedTotalCost - entry->costSoFar;
                open.remove(next);
            } else {
                heuristic = estimate(next);
            }
            if (!open.contains(next)) {
                open.push({next, connection, static_cast<int>(cost),
                           static_cast<int>(cost + static_cast<float>(heuristic))});
            }
        }
        open.remove(current.node);
        closed.push(current);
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
