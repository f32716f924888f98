#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "Classes/level/Graph.h"

// A* over an actor's graph. Routes are fixed by the neighbour order of the graph and by the
// order in which our heap hands out entries of equal estimate, so they are the same on every
// platform and standard library.
class PathFinder {
public:
    struct NodeTrace {
        Graph::Node node = Graph::Node::INVALID;
        Graph::Connection connection = Graph::Connection::NONE;
        int costSoFar = 0;
        int estimatedTotalCost = 0;
    };

    // Heap order: the lower estimated total comes first.
    struct Compare {
        bool operator()(const NodeTrace& a, const NodeTrace& b) const {
            return a.estimatedTotalCost > b.estimatedTotalCost;
        }
    };

    class ManhattanDistance {
    public:
        explicit ManhattanDistance(const Graph::Node& goal) : goal_(goal) {}
        int operator()(const Graph::Node& node) const;

    private:
        Graph::Node goal_;
    };

    // A slot per node: an array over the map's tiles, a hash for anything off the map.
    class NodeIndex {
    public:
        explicit NodeIndex(engine::Size mapSizeInTiles);
        // -1 when nothing is stored for the node.
        int get(const Graph::Node& node) const;
        void set(const Graph::Node& node, int value);

    private:
        std::ptrdiff_t denseSlot(const Graph::Node& node) const;

        int width_;
        int height_;
        std::vector<int> dense_;
        std::unordered_map<std::uint64_t, int> others_;
    };

    // The open queue: a binary heap of traces. A removed entry keeps its place and its
    // estimate (it still takes part in the heap's order) with its node overwritten by
    // Graph::Node::INVALID, until it reaches the top. Each live node has at most one entry,
    // whose position the index keeps, so lookups cost no scan.
    class PriorityQueue {
    public:
        explicit PriorityQueue(engine::Size mapSizeInTiles) : where_(mapSizeInTiles) {}

        // Appends and sifts up while the parent's estimate is strictly greater.
        void push(const NodeTrace& trace);
        // Drops removed entries from the top, then gives the top entry (the queue must hold a
        // live entry).
        const NodeTrace& lowestTrace();
        bool hasLiveEntry() const { return live_ > 0; }
        bool contains(const Graph::Node& node) const { return where_.get(node) >= 0; }
        // Null when the queue holds no entry for the node.
        const NodeTrace* find(const Graph::Node& node) const;
        // Marks the node's entry as removed; logs a failed check when there is none.
        void remove(const Graph::Node& node);
        // Every entry, removed ones included.
        std::size_t size() const { return heap_.size(); }

    private:
        // Top swapped with the last entry, sifted down over the rest, last entry dropped.
        void pop();
        void place(std::size_t index, const NodeTrace& trace);
        void swapEntries(std::size_t a, std::size_t b);

        std::vector<NodeTrace> heap_;
        NodeIndex where_;
        std::size_t live_ = 0;
    };

    // The closed queue. It is never popped, so only its lookup by node matters and it needs
    // no order.
    class TraceTable {
    public:
        explicit TraceTable(engine::Size mapSizeInTiles) : where_(mapSizeInTiles) {}

        void push(const NodeTrace& trace);
        bool contains(const Graph::Node& node) const { return where_.get(node) >= 0; }
        const NodeTrace* find(const Graph::Node& node) const;
        void remove(const Graph::Node& node);

    private:
        std::vector<NodeTrace> traces_;
        NodeIndex where_;
    };

    using Estimate = std::function<int(const Graph::Node&)>;
    using StepCallback = std::function<void(const Graph::Connection&)>;

    // 0 after reporting the route's steps in walking order (none when start is the goal);
    // -1, reporting nothing, when the goal cannot be reached.
    int find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
             const StepCallback& onStep);
    int find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
             const Estimate& estimate, const StepCallback& onStep);

private:
    template <class EstimateFn>
    int search(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
               const EstimateFn& estimate, const StepCallback& onStep);
};
