#pragma once

#include <deque>

#include "Classes/level/PathFinder.h"

// The route search exactly as first designed: both queues are double-ended queues scanned
// front to back on every lookup, removed entries included. Kept as the reference the indexed
// search must agree with, and as the baseline of the route benchmark.
class LiteralPathFinder {
public:
    using NodeTrace = PathFinder::NodeTrace;

    // Heap order: the lower estimated total comes first.
    struct Compare {
        bool operator()(const NodeTrace& a, const NodeTrace& b) const {
            return a.estimatedTotalCost > b.estimatedTotalCost;
        }
    };

    class PriorityQueue {
    public:
        void push(const NodeTrace& trace);
        const NodeTrace& lowestTrace();
        bool hasLiveEntry() const;
        bool contains(const Graph::Node& node) const;
        std::deque<NodeTrace>::iterator find(const Graph::Node& node);
        std::deque<NodeTrace>::iterator end() { return entries_.end(); }
        void remove(const Graph::Node& node);

    private:
        void pop();

        std::deque<NodeTrace> entries_;
    };

    int find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
             const PathFinder::StepCallback& onStep);
    int find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
             const PathFinder::Estimate& estimate, const PathFinder::StepCallback& onStep);
};
