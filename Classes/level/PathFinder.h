#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Classes/level/Graph.h"
#include "engine/base/Geometry.h"

// A* over a floor graph. The open queue hands out the lowest estimated total first and, among
// equal estimates, the entry pushed last; with the graph's neighbour order (+x, +y, -x, -y)
// that fixes every route, the same on every platform and standard library.
class PathFinder {
  public:
    struct NodeTrace {
        Graph::Node node = Graph::Node::INVALID;
        Graph::Connection connection = Graph::Connection::NONE;
        int costSoFar = 0;
        int estimatedTotalCost = 0;
    };

    class ManhattanDistance {
      public:
        explicit ManhattanDistance(const Graph::Node& goal) : goal_(goal) {}
        int operator()(const Graph::Node& node) const;

      private:
        Graph::Node goal_;
    };

    // What one search knows of its nodes. A node has a key: a tile of the map its place in the
    // map (y * columns + x, as Graph::neighbourMask), any other node the next free key when
    // first seen. By key it holds the queue the node is in and its trace there, as the key of
    // the node it was reached from. The open and the closed queue share it, since a node is
    // never in both. Its memory is reused by later searches on the same thread without being
    // cleared: a new search starts with every node in neither queue.
    class Nodes {
      public:
        enum class Queue : std::uint8_t { None = 0, Open = 1, Closed = 2 };

        explicit Nodes(engine::Size mapSizeInTiles);
        ~Nodes();
        Nodes(const Nodes&) = delete;
        Nodes& operator=(const Nodes&) = delete;

        // -1 for a node off the map that has no key yet.
        int find(const Graph::Node& node) const {
            const int key = tileKey(node);
            return key >= 0 ? key : findOther(node);
        }
        int insert(const Graph::Node& node) {
            const int key = tileKey(node);
            return key >= 0 ? key : insertOther(node);
        }
        Graph::Node node(int key) const {
            if (key < tileCount_) {
                return {static_cast<float>(key % columns_), static_cast<float>(key / columns_)};
            }
            return others_[static_cast<std::size_t>(key - tileCount_)];
        }
        int tileCount() const { return tileCount_; }
        int columns() const { return columns_; }
        // Every key given so far is below this.
        int keyCount() const { return tileCount_ + static_cast<int>(others_.size()); }

        // None for a key that no node has.
        Queue queueOf(int key) const {
            if (static_cast<unsigned>(key) >= recordCount_) return Queue::None;
            // A mark of this search differs from markOf(None) only in its queue bits.
            const std::uint32_t queue = records_[static_cast<std::size_t>(key)].mark ^ noneMark_;
            return queue <= kQueueMask ? static_cast<Queue>(queue) : Queue::None;
        }
        // The node's trace; its queue must not be None.
        NodeTrace trace(int key) const;
        int costSoFar(int key) const { return records_[static_cast<std::size_t>(key)].costSoFar; }
        int estimatedTotalCost(int key) const { return records_[static_cast<std::size_t>(key)].estimatedTotalCost; }
        // -1 for a node pushed without a step leading to it.
        int from(int key) const { return records_[static_cast<std::size_t>(key)].from; }
        // The push that made the node's open entry (see PriorityQueue).
        int serial(int key) const { return records_[static_cast<std::size_t>(key)].serial; }

        // The key must be one that find or insert gave.
        void put(int key, Queue queue, int serial, int costSoFar, int estimatedTotalCost, int from,
                 float extraCost) {
            records_[static_cast<std::size_t>(key)] = {markOf(queue), serial,      costSoFar,
                                                       estimatedTotalCost, from, extraCost};
        }
        void setQueue(int key, Queue queue) { records_[static_cast<std::size_t>(key)].mark = markOf(queue); }

      private:
        static constexpr unsigned kQueueBits = 2;
        static constexpr std::uint32_t kQueueMask = (1u << kQueueBits) - 1;

        struct Record {
            std::uint32_t mark = 0;  // search and queue
            int serial = 0;
            int costSoFar = 0;
            int estimatedTotalCost = 0;
            int from = -1;
            float extraCost = 0;  // of the step from `from`
        };
        // Kept together when handed to the next search: the generation tells this search's
        // marks from older ones.
        struct Memory {
            std::vector<Record> records;
            std::uint32_t generation = 0;
        };

        int tileKey(const Graph::Node& node) const { return Graph::tileIndex(node, columns_, rows_); }
        int findOther(const Graph::Node& node) const;
        int insertOther(const Graph::Node& node);
        std::uint32_t markOf(Queue queue) const { return noneMark_ | static_cast<std::uint32_t>(queue); }
        void resize(std::size_t count) {
            records_.resize(count);
            recordCount_ = static_cast<unsigned>(count);
        }

        int columns_;
        int rows_;
        int tileCount_;
        std::vector<Record> records_;
        unsigned recordCount_ = 0;  // of records_
        std::uint32_t generation_ = 0;
        std::uint32_t noneMark_ = 0;  // markOf(None): the generation in the mark's upper bits
        std::unordered_map<std::uint64_t, int> otherKeys_;
        std::vector<Graph::Node> others_;
    };

    // The open queue, by estimated total: one stack per estimate over a window of estimates
    // from the first entry's, and a heap for entries outside it (only an uneven estimate makes
    // those). Removing a node does not take its entry out: the entry stays, dead, until it
    // comes to the top.
    class PriorityQueue {
      public:
        explicit PriorityQueue(Nodes& nodes);
        ~PriorityQueue();
        PriorityQueue(const PriorityQueue&) = delete;
        PriorityQueue& operator=(const PriorityQueue&) = delete;

        // A trace whose node is Graph::Node::INVALID goes in as a removed entry.
        void push(const NodeTrace& trace);
        // The same for the node with this key (never Graph::Node::INVALID), reached from the
        // node with key `from` (-1 for none) by a step with that extra cost.
        void pushAt(int key, int from, float extraCost, int costSoFar, int estimatedTotalCost) {
            // A node holds one live entry: pushing it again leaves its earlier entry dead.
            if (!containsAt(key)) ++live_;
            const int serial = ++pushes_;
            nodes_->put(key, Nodes::Queue::Open, serial, costSoFar, estimatedTotalCost, from, extraCost);
            pushEntry(key, serial, estimatedTotalCost);
        }
        // Drops removed entries from the top, then gives the top entry (the queue must hold a
        // live entry).
        NodeTrace lowestTrace() { return nodes_->trace(lowestKey()); }
        // The same, as the node's key.
        int lowestKey() { return top().key; }
        // Takes the top entry off, as lowestKey finds it; its node leaves the queue.
        int popLowest();
        bool hasLiveEntry() const { return live_ > 0; }
        bool contains(const Graph::Node& node) const { return containsAt(nodes_->find(node)); }
        bool containsAt(int key) const { return nodes_->queueOf(key) == Nodes::Queue::Open; }
        // Empty when the queue holds no entry for the node.
        std::optional<NodeTrace> find(const Graph::Node& node) const;
        // Marks the node's entry as removed; logs a failed check when there is none.
        void remove(const Graph::Node& node) { removeAt(nodes_->find(node)); }
        void removeAt(int key);
        // Every entry, removed ones included.
        std::size_t size() const { return stacked_ + memory_.wide.size(); }

      private:
        static constexpr int kWindow = 4096;

        struct StackEntry {
            int key;     // -1 for an entry pushed as removed
            int serial;  // the entry is live while the node is open with this serial
            int below;   // the next entry down the same stack, -1 at the bottom
        };
        struct WideEntry {
            int estimatedTotalCost;
            int key;
            int serial;
        };
        struct Top {
            int key;
            bool inWindow;
        };
        struct Memory {
            std::vector<int> heads;  // the top entry of each stack, -1 for an empty one
            std::vector<StackEntry> stacks;
            std::vector<WideEntry> wide;
        };

        bool isLive(int key, int serial) const { return containsAt(key) && nodes_->serial(key) == serial; }
        void pushEntry(int key, int serial, int estimatedTotalCost) {
            if (!based_) {
                based_ = true;
                base_ = estimatedTotalCost;
            }
            const std::int64_t index = static_cast<std::int64_t>(estimatedTotalCost) - base_;
            if (index < 0 || index >= kWindow) {
                pushWide(key, serial, estimatedTotalCost);
                return;
            }
            const int stack = static_cast<int>(index);
            int& head = memory_.heads[static_cast<std::size_t>(stack)];
            memory_.stacks.push_back({key, serial, head});
            head = static_cast<int>(memory_.stacks.size() - 1);
            ++stacked_;
            if (stack < lowest_) lowest_ = stack;
            if (stack >= used_) used_ = stack + 1;
        }
        void pushWide(int key, int serial, int estimatedTotalCost);
        // The top entry after dropping removed ones; the queue must hold a live entry.
        Top top();
        void popStack();
        void popWide();

        Nodes* nodes_;
        Memory memory_;
        bool based_ = false;
        std::int64_t base_ = 0;  // the estimate of the window's first stack
        int lowest_ = kWindow;   // no stack below it holds an entry
        int used_ = 0;           // one past the highest stack used
        std::size_t stacked_ = 0;
        int pushes_ = 0;
        std::size_t live_ = 0;
    };

    // The closed queue. It is never popped, so only its lookup by node matters and it needs
    // no order.
    class TraceTable {
      public:
        explicit TraceTable(Nodes& nodes) : nodes_(&nodes) {}

        void closeAt(int key) { nodes_->setQueue(key, Nodes::Queue::Closed); }
        bool containsAt(int key) const { return nodes_->queueOf(key) == Nodes::Queue::Closed; }
        std::optional<NodeTrace> find(const Graph::Node& node) const;
        // Logs a failed check when the queue does not hold the node.
        void removeAt(int key);

      private:
        Nodes* nodes_;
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
    // The search every walk runs: from a tile of the map, with the Manhattan estimate. It keeps
    // the order above with tile indices, a cost so far per tile and open stacks over a ring of
    // estimates, which that estimate allows (see the definition). Empty when the start is no
    // tile of the map.
    static std::optional<int> findOnTiles(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
                                          const StepCallback& onStep);
    template <class EstimateFn>
    int search(const Graph& graph, const Graph::Node& start, const Graph::Node& goal,
               const EstimateFn& estimate, const StepCallback& onStep);
};
