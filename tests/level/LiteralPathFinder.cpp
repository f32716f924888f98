/*
 * Runs an A* search over a Graph and then reports the route step by step. Tiles still to expand
 * sit in the open queue and expanded ones in the closed queue, both binary heaps held in a deque.
 * Removing an entry overwrites its node with Graph::Node::INVALID but leaves it in the heap, so
 * hasLiveEntry has to be true before lowestTrace drops such entries from the front. Once the goal
 * tops the open queue, the route is rebuilt backwards through closed.
 */
#include "tests/level/LiteralPathFinder.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/base/Log.h"

namespace {

bool isRemoved(const PathFinder::NodeTrace& trace) { return trace.node == Graph::Node::INVALID; }

}  // namespace

void LiteralPathFinder::PriorityQueue::push(const NodeTrace& trace) {
    entries_.push_back(trace);
    const Compare lower;
    std::size_t i = entries_.size() - 1;
    while (i > 0) {
        const std::size_t parent = (i - 1) / 2;
        if (!lower(entries_[parent], entries_[i])) break;
        std::swap(entries_[parent], entries_[i]);
        i = parent;
    }
}

// Needs a non-empty heap. The front moves to the last slot, which the sift leaves out through left
// >= last, and pop_back drops it. Totals 1,4,2,5 become 5,4,2 plus the outgoing 1, then 2,4,5
// after one swap with the smaller child.
void LiteralPathFinder::PriorityQueue::pop() {
    const std::size_t last = entries_.size() - 1;
    std::swap(entries_[0], entries_[last]);
    const Compare lower;
    std::size_t i = 0;
    for (;;) {
        const std::size_t left = 2 * i + 1;
        if (left >= last) break;
        std::size_t child = left;
        if (left + 1 < last && lower(entries_[left], entries_[left + 1])) child = left + 1;
        if (!lower(entries_[i], entries_[child])) break;
        std::swap(entries_[i], entries_[child]);
        i = child;
    }
    entries_.pop_back();
}

const PathFinder::NodeTrace& LiteralPathFinder::PriorityQueue::lowestTrace() {
    while (isRemoved(entries_.front())) pop();
    return entries_.front();
}

bool LiteralPathFinder::PriorityQueue::hasLiveEntry() const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [](const NodeTrace& trace) { return !isRemoved(trace); });
}

bool LiteralPathFinder::PriorityQueue::contains(const Graph::Node& node) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const NodeTrace& trace) { return trace.node == node; });
}

std::deque<PathFinder::NodeTrace>::iterator LiteralPathFinder::PriorityQueue::find(
    const Graph::Node& node) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const NodeTrace& trace) { return trace.node == node; });
}

void LiteralPathFinder::PriorityQueue::remove(const Graph::Node& node) {
    const auto it = find(node);
    if (it == entries_.end()) {
        engine::logFailedCheck("node not in the queue", "remove", 109);
        return;
    }
    // Heap order survives because Compare looks at estimatedTotalCost alone, which stays as it
    // was.
    it->node = Graph::Node::INVALID;
}

int LiteralPathFinder::find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
                            const PathFinder::StepCallback& onStep) {
    return find(graph, start, goal, PathFinder::ManhattanDistance(goal), onStep);
}

int LiteralPathFinder::find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
                            const PathFinder::Estimate& estimate,
                            const PathFinder::StepCallback& onStep) {
    PriorityQueue open;
    PriorityQueue closed;
    open.push({start, Graph::Connection::NONE, 0, estimate(start)});
    NodeTrace current;
    // A start equal to Node::INVALID counts as removed, so the loop never runs and the check after
    // it compares a default-constructed current with the goal.
    while (open.hasLiveEntry()) {
        current = open.lowestTrace();
        if (current.node == goal) break;
        for (const Graph::Connection& connection : graph.getConnections(current.node)) {
            const Graph::Node& next = connection.to;
            const float cost = static_cast<float>(current.costSoFar) + connection.getCost();
            NodeTrace trace;
            int heuristic = 0;
            if (closed.contains(next)) {
                trace = *closed.find(next);
                if (cost >= static_cast<float>(trace.costSoFar)) continue;
                closed.remove(next);
                // The estimate is recovered by subtraction instead of being asked for again: total
                // 9 at cost 4 gives 5, so a new cost of 3 makes the total 8.
                heuristic = trace.estimatedTotalCost - trace.costSoFar;
            } else if (open.contains(next)) {
                trace = *open.find(next);
                if (cost >= static_cast<float>(trace.costSoFar)) continue;
                heuristic = trace.estimatedTotalCost - trace.costSoFar;
                open.remove(next);
            } else {
                trace.node = next;
                heuristic = estimate(next);
            }
            trace.costSoFar = static_cast<int>(cost);
            trace.connection = connection;
            trace.estimatedTotalCost = static_cast<int>(cost + static_cast<float>(heuristic));
            if (!open.contains(next)) open.push(trace);
        }
        // Done after the neighbours, so an expanded tile is live in just one of the two queues
        // when the next round starts.
        open.remove(current.node);
        closed.push(current);
    }
    if (!(current.node == goal)) return -1;

    std::vector<Graph::Connection> route;
    for (NodeTrace trace = current; !(trace.node == start);) {
        route.push_back(trace.connection);
        const auto previous = closed.find(trace.connection.from);
        if (previous == closed.end()) {
            engine::logFailedCheck("route step from a tile that is not closed", "find", __LINE__);
            return -1;
        }
        trace = *previous;
    }
    // Steps were gathered from goal to start. Reporting waits for the whole route, so a return of
    // -1 comes without a single callback.
    for (auto it = route.rbegin(); it != route.rend(); ++it) onStep(*it);
    return 0;
}
