#pragma once

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"

class FloorTiles;

// The floor's tile grid that the actors' walks search: four neighbours per tile, walls and
// tiles outside the map left out. It never changes once made, so one serves every actor of a
// floor and any number of searches at once.
class Graph : public engine::Ref {
  public:
    // A tile coordinate: column x, row y (row 0 at the top), whole numbers held as floats.
    struct Node {
        float x = 0;
        float y = 0;

        static const Node INVALID;

        bool operator==(const Node&) const = default;
    };

    // One step of a route.
    struct Connection {
        Node from;
        Node to;
        float extraCost = 0;

        // The step recorded for a route's start tile.
        static const Connection NONE;

        float getCost() const {
            const float dx = to.x - from.x;
            const float dy = to.y - from.y;
            return std::sqrt(dx * dx + dy * dy) + extraCost;
        }
        bool operator==(const Connection&) const = default;
    };

    // The open neighbours of one tile, at most four, in the order they were found.
    class Connections {
      public:
        void push_back(const Connection& connection) { items_[count_++] = connection; }
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        const Connection& operator[](std::size_t i) const { return items_[i]; }
        const Connection* begin() const { return items_.data(); }
        const Connection* end() const { return items_.data() + count_; }

      private:
        std::array<Connection, 4> items_{};
        std::size_t count_ = 0;
    };

    // Null (after logging) when the graph cannot be made, e.g. for a missing actor.
    static engine::RefPtr<Graph> createWithScene(const FloorTiles* actor);
    bool init(const FloorTiles* actor);

    // Extra cost of a step onto a tile the actor must not cross lightly.
    static constexpr float kDogExtraCost = 99.0f;

    // Neighbours of (x, y) in the order +x, +y, -x, -y; route ties depend on this order.
    Connections getConnections(const Node& node) const;

    // The neighbours getConnections gives for the map tile with index y * columns + x, worked
    // out once: bit d is set when the d-th candidate (+x, +y, -x, -y) is kept, bit d + 4 when
    // its step carries kDogExtraCost. The map must hold the tile.
    std::uint8_t neighbourMask(int tileIndex) const {
        return neighbourMasks_[static_cast<std::size_t>(tileIndex)];
    }
    // Every tile's mask, by tile index.
    const std::uint8_t* neighbourMasks() const { return neighbourMasks_.data(); }

    // The map's size in tiles.
    int columns() const { return columns_; }
    int rows() const { return rows_; }
    // The index y * columns + x of a node that is a whole tile of a map of that size; -1 for
    // any other node.
    static int tileIndex(const Node& node, int columns, int rows) {
        if (!(node.x >= 0 && node.x < static_cast<float>(columns) && node.y >= 0 &&
              node.y < static_cast<float>(rows))) {
            return -1;
        }
        const int x = static_cast<int>(node.x);
        const int y = static_cast<int>(node.y);
        if (static_cast<float>(x) != node.x || static_cast<float>(y) != node.y) return -1;
        return y * columns + x;
    }

    // The tiles whose tests the graph uses.
    const FloorTiles& tiles() const { return *tiles_; }

  private:
    const FloorTiles* tiles_ = nullptr;
    int columns_ = 0;
    int rows_ = 0;
    std::vector<std::uint8_t> neighbourMasks_;
};
