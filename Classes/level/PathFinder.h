#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Classes/level/Graph.h"
#include "engine/base/Geometry.h"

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

    // Numbers the nodes of one search: a tile of the map by its place in the map, any other
    // node in the order it is first seen.
    class NodeKeys {
    public:
        explicit NodeKeys(engine::Size mapSizeInTiles);

        // -1 for a node off the map that has not been numbered.
        int find(const Graph::Node& node) const {
            const int key = tileKey(node);
            return key >= 0 ? key : findOther(node);
        }
        int insert(const Graph::Node& node) {
            const int key = tileKey(node);
            return key >= 0 ? key : insertOther(node);
        }
        int tileCount() const { return tileCount_; }
        // The key of a neighbour (one step along x or y) of a map tile whose key is given; the
        // neighbour must be a map tile too.
        int neighbourKey(int key, const Graph::Node& from, const Graph::Node& to) const {
            return key + static_cast<int>(to.x - from.x) + static_cast<int>(to.y - from.y) * columns_;
        }

    private:
        int tileKey(const Graph::Node& node) const {
            if (!(node.x >= 0 && node.x < columnsF_ && node.y >= 0 && node.y < rowsF_)) return -1;
            const int x = static_cast<int>(node.x);
            const int y = static_cast<int>(node.y);
            if (static_cast<float>(x) != node.x || static_cast<float>(y) != node.y) return -1;
            return y * columns_ + x;
        }
        int findOther(const Graph::Node& node) const;
        int insertOther(const Graph::Node& node);

        int columns_;
        float columnsF_;
        float rowsF_;
        int tileCount_;
        std::unordered_map<std::uint64_t, int> others_;
    };

    // Traces kept in fixed blocks: a long search never moves them or asks for one large
    // block. Blocks are reused by the next search on the same thread.
    class TraceStore {
    public:
        TraceStore() = default;
        ~TraceStore();
        TraceStore(const TraceStore&) = delete;
        TraceStore& operator=(const TraceStore&) = delete;

        int push(const NodeTrace& trace);
        NodeTrace& operator[](int handle) {
            return blocks_[static_cast<std::size_t>(handle) / kBlock][static_cast<std::size_t>(handle) % kBlock];
        }
        const NodeTrace& operator[](int handle) const {
            return blocks_[static_cast<std::size_t>(handle) / kBlock][static_cast<std::size_t>(handle) % kBlock];
        }

    private:
        static constexpr std::size_t kBlock = 512;
        std::vector<std::unique_ptr<NodeTrace[]>> blocks_;
        std::size_t count_ = 0;
    };

    // An int per node key, -1 where nothing is stored. Its memory is reused by the next search
    // on the same thread, so a long search does not fetch fresh pages from the system.
    class KeyTable {
    public:
        explicit KeyTable(int tileCount);
        ~KeyTable();
        KeyTable(const KeyTable&) = delete;
        KeyTable& operator=(const KeyTable&) = delete;

        int get(int key) const {
            return key >= 0 && static_cast<std::size_t>(key) < slots_.size() ? slots_[static_cast<std::size_t>(key)] : -1;
        }
        void set(int key, int value) {
            if (static_cast<std::size_t>(key) >= slots_.size()) slots_.resize(static_cast<std::size_t>(key) + 1, -1);
            slots_[static_cast<std::size_t>(key)] = value;
        }

    private:
        std::vector<int> slots_;
    };

    // The open queue: a binary heap of traces. A removed entry keeps its place and its
    // estimate (it still takes part in the heap's order) with its node overwritten by
    // Graph::Node::INVALID, until it reaches the top. Each live node has at most one entry,
    // found through its key, so no lookup scans the queue.
    class PriorityQueue {
    public:
        explicit PriorityQueue(NodeKeys& keys);

        // Appends and sifts up while the parent's estimate is strictly greater.
        void push(const NodeTrace& trace) { pushAt(keys_->insert(trace.node), trace); }
        void pushAt(int key, const NodeTrace& trace);
        // Drops removed entries from the top, then gives the top entry (the queue must hold a
        // live entry).
        const NodeTrace& lowestTrace();
        bool hasLiveEntry() const { return live_ > 0; }
        bool contains(const Graph::Node& node) const { return find(node) != nullptr; }
        // Null when the queue holds no entry for the node.
        const NodeTrace* find(const Graph::Node& node) const { return findAt(keys_->find(node)); }
        const NodeTrace* findAt(int key) const {
            const int trace = byKey_.get(key);
            return trace < 0 ? nullptr : &traces_[trace];
        }
        // Marks the node's entry as removed; logs a failed check when there is none.
        void remove(const Graph::Node& node) { removeAt(keys_->find(node)); }
        void removeAt(int key);
        // Every entry, removed ones included.
        std::size_t size() const { return heap_.size(); }

    private:
        struct HeapEntry {
            int estimatedTotalCost;
            int trace;
        };

        // Top swapped with the last entry, sifted down over the rest, last entry dropped. Only
        // removed entries are popped.
        void popRemoved();

        NodeKeys* keys_;
        TraceStore traces_;
        std::vector<HeapEntry> heap_;
        KeyTable byKey_;
        std::size_t live_ = 0;
    };

    // The closed queue. It is never popped, so only its lookup by node matters and it needs
    // no order.
    class TraceTable {
    public:
        explicit TraceTable(NodeKeys& keys);

        void push(const NodeTrace& trace) { pushAt(keys_->insert(trace.node), trace); }
        void pushAt(int key, const NodeTrace& trace);
        bool contains(const Graph::Node& node) const { return find(node) != nullptr; }
        const NodeTrace* find(const Graph::Node& node) const { return findAt(keys_->find(node)); }
        const NodeTrace* findAt(int key) const {
            const int trace = byKey_.get(key);
            return trace < 0 ? nullptr : &traces_[trace];
        }
        void remove(const Graph::Node& node) { removeAt(keys_->find(node)); }
        void removeAt(int key);

    private:
        NodeKeys* keys_;
        TraceStore traces_;
        KeyTable byKey_;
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
