#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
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

    // Numbers the nodes of one search: a tile of the map by its place in the map
    // (y * columns + x, as Graph::neighbourMask), any other node in the order it is first seen.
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
        int columns() const { return columns_; }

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

    // What one search knows of each node, by node key: the queue that holds it and its trace
    // there. The open and the closed queue of a search share one, since the search never has a
    // node in both. Its memory is reused by later searches on the same thread; a new one starts
    // with every node in neither queue without clearing that memory.
    class NodeSlots {
      public:
        enum class Queue : std::uint8_t { None = 0, Open = 1, Closed = 2 };

        explicit NodeSlots(int tileCount);
        ~NodeSlots();
        NodeSlots(const NodeSlots&) = delete;
        NodeSlots& operator=(const NodeSlots&) = delete;

        Queue queueOf(int key) const {
            if (static_cast<std::size_t>(static_cast<unsigned>(key)) >= count_) return Queue::None;
            // A mark of this generation differs from markOf(None) only in its queue bits.
            const std::uint32_t queue = hot_[static_cast<std::size_t>(key)].mark ^ markOf(Queue::None);
            return queue <= kQueueMask ? static_cast<Queue>(queue) : Queue::None;
        }
        // The node's trace; its queue must not be None.
        NodeTrace trace(int key) const;
        int costSoFar(int key) const { return hot_[static_cast<std::size_t>(key)].costSoFar; }
        int estimatedTotalCost(int key) const {
            return hot_[static_cast<std::size_t>(key)].estimatedTotalCost;
        }
        // The push that made the node's open entry (see PriorityQueue).
        int serial(int key) const { return hot_[static_cast<std::size_t>(key)].serial; }

        const Graph::Node& node(int key) const { return cold_[static_cast<std::size_t>(key)].node; }

        void put(int key, Queue queue, const NodeTrace& trace, int serial) {
            const auto index = static_cast<std::size_t>(key);
            if (index >= count_) grow(index + 1);
            hot_[index] = {markOf(queue), serial, trace.costSoFar, trace.estimatedTotalCost};
            cold_[index] = {trace.node, trace.connection};
        }
        void setQueue(int key, Queue queue) { hot_[static_cast<std::size_t>(key)].mark = markOf(queue); }

      private:
        static constexpr unsigned kQueueBits = 2;
        static constexpr std::uint32_t kQueueMask = (1u << kQueueBits) - 1;

        // What every look-up reads, apart from what only the route and the queues' answers need.
        struct Hot {
            std::uint32_t mark = 0;  // generation and queue
            int serial = 0;
            int costSoFar = 0;
            int estimatedTotalCost = 0;
        };
        struct Cold {
            Graph::Node node;
            Graph::Connection connection;
        };

        // Kept together when handed to the next search: the generation tells this search's
        // marks from older ones.
        struct Memory {
            std::vector<Hot> hot;
            std::vector<Cold> cold;
            std::uint32_t generation = 0;
        };

        std::uint32_t markOf(Queue queue) const {
            return (generation_ << kQueueBits) | static_cast<std::uint32_t>(queue);
        }
        void grow(std::size_t size);

        std::vector<Hot> hot_;
        std::vector<Cold> cold_;
        std::size_t count_ = 0;  // of both
        std::uint32_t generation_ = 0;
    };

    // The open queue: a binary heap of entries kept by PathFinder::Compare. A removed entry
    // keeps its place and its estimate (it still takes part in the heap's order) until it
    // reaches the top; the node's trace lives in the slots, so no lookup scans the queue.
    class PriorityQueue {
      public:
        PriorityQueue(NodeKeys& keys, NodeSlots& slots);
        ~PriorityQueue();
        PriorityQueue(const PriorityQueue&) = delete;
        PriorityQueue& operator=(const PriorityQueue&) = delete;

        // Appends and sifts up while the parent's estimate is strictly greater. A trace whose
        // node is Graph::Node::INVALID goes in as a removed entry.
        void push(const NodeTrace& trace);
        // The same for a trace of the node with this key (never Graph::Node::INVALID).
        void pushAt(int key, const NodeTrace& trace) {
            slots_->put(key, NodeSlots::Queue::Open, trace, ++pushes_);
            ++live_;
            pushEntry({trace.estimatedTotalCost, key, pushes_});
        }
        // Drops removed entries from the top, then gives the top entry (the queue must hold a
        // live entry).
        NodeTrace lowestTrace() { return slots_->trace(lowestKey()); }
        // The same, as the node's key.
        int lowestKey() {
            while (!isLive(heap_.front())) popRemoved();
            return heap_.front().key;
        }
        bool hasLiveEntry() const { return live_ > 0; }
        bool contains(const Graph::Node& node) const { return containsAt(keys_->find(node)); }
        bool containsAt(int key) const { return slots_->queueOf(key) == NodeSlots::Queue::Open; }
        // Empty when the queue holds no entry for the node.
        std::optional<NodeTrace> find(const Graph::Node& node) const;
        // Marks the node's entry as removed; logs a failed check when there is none.
        void remove(const Graph::Node& node) { removeAt(keys_->find(node)); }
        void removeAt(int key);
        // Every entry, removed ones included.
        std::size_t size() const { return heap_.size(); }

      private:
        struct HeapEntry {
            int estimatedTotalCost;
            int key;     // -1 for an entry pushed as removed
            int serial;  // the entry is live while the node is open with this serial
        };

        bool isLive(const HeapEntry& entry) const {
            return slots_->queueOf(entry.key) == NodeSlots::Queue::Open &&
                   slots_->serial(entry.key) == entry.serial;
        }
        void pushEntry(const HeapEntry& entry);
        // Top swapped with the last entry, sifted down over the rest, last entry dropped. Only
        // removed entries are popped.
        void popRemoved();

        NodeKeys* keys_;
        NodeSlots* slots_;
        std::vector<HeapEntry> heap_;
        int pushes_ = 0;
        std::size_t live_ = 0;
    };

    // The closed queue. It is never popped, so only its lookup by node matters and it needs
    // no order.
    class TraceTable {
      public:
        TraceTable(NodeKeys& keys, NodeSlots& slots) : keys_(&keys), slots_(&slots) {}

        // Closes a node that has just left the open queue, with the trace it had there.
        void closeAt(int key) { slots_->setQueue(key, NodeSlots::Queue::Closed); }
        bool containsAt(int key) const { return slots_->queueOf(key) == NodeSlots::Queue::Closed; }
        std::optional<NodeTrace> find(const Graph::Node& node) const;
        // Logs a failed check when the queue does not hold the node.
        void removeAt(int key);

      private:
        NodeKeys* keys_;
        NodeSlots* slots_;
    };

    using Estimate = std::function<int(const Graph::Node&)>;
    using StepCallback = std::function<void(const Graph::Connection&)>;

    // 0 after reporting the route's steps in walking order (none when start is the goal);
    // -1, reporting nothing, when the goal cannot be reached.
    int find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
             const StepCallback& onStep);
    int find(const Graph& graph, const Graph::Node& start, const Graph::Node& goal, const Estimate& estimate,
             const StepCallback& onStep);

  private:
    template <class EstimateFn>
    int search(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
               const EstimateFn& estimate, const StepCallback& onStep);
};
