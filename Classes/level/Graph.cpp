/*
 * Turns a floor's wall table into one byte per tile that tells which of its four neighbours are
 * open. createWithScene makes the object and init fills the bytes through the given FloorTiles,
 * whose wall table must be ready by then. getConnections answers the same question for one node as
 * a list with step costs, testing the tiles afresh, so both must keep the same candidate order and
 * the same rules.
 */
#include "Classes/level/Graph.h"

#include <new>

#include "Classes/level/FloorTiles.h"
#include "engine/base/Log.h"

const Graph::Node Graph::Node::INVALID{-1, -1};
const Graph::Connection Graph::Connection::NONE{Graph::Node::INVALID, Graph::Node::INVALID, 0};

engine::RefPtr<Graph> Graph::createWithScene(const FloorTiles* actor) {
    Graph* graph = new (std::nothrow) Graph();
    if (graph == nullptr || !graph->init(actor)) {
        // No RefPtr holds the graph yet, so it is deleted directly; after a failed allocation this
        // deletes null, which does nothing.
        delete graph;
        engine::logFailedCheck("graph could not be made", "createWithScene", 24);
        return {};
    }
    engine::RefPtr<Graph> shared(graph);
    graph->release();  // the holding pointer now owns the only reference
    return shared;
}

bool Graph::init(const FloorTiles* actor) {
    tiles_ = actor;
    if (tiles_ == nullptr) return false;
    // The floor never changes during play, so the route search reads each tile's neighbours
    // from here instead of testing four candidates every time it reaches the tile. The masks
    // hold what getConnections gives, read from the wall table.
    const engine::Size size = tiles_->mapSizeInTiles();
    columns_ = size.width > 0 ? static_cast<int>(size.width) : 0;
    rows_ = size.height > 0 ? static_cast<int>(size.height) : 0;
    const int columns = columns_;
    const int rows = rows_;
    neighbourMasks_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    const std::uint8_t* walls = tiles_->wallTable();
    std::uint8_t* masks = neighbourMasks_.data();
    const int stepX[4] = {1, 0, -1, 0};
    const int stepY[4] = {0, 1, 0, -1};
    for (int y = 0; y < rows; ++y) {
        const std::uint8_t* row = walls + static_cast<std::ptrdiff_t>(y) * columns;
        // Null stands for a row off the map, so the top and bottom rows get no bit for that side.
        const std::uint8_t* below = y + 1 < rows ? row + columns : nullptr;
        const std::uint8_t* above = y > 0 ? row - columns : nullptr;
        for (int x = 0; x < columns; ++x) {
            unsigned mask = 0;
            // A tile with a wall on its right and free tiles on its other three sides gets 2 + 4 +
            // 8 = 14.
            if (x + 1 < columns && row[x + 1] == 0) mask |= 1u;
            if (below != nullptr && below[x] == 0) mask |= 2u;
            if (x > 0 && row[x - 1] == 0) mask |= 4u;
            if (above != nullptr && above[x] == 0) mask |= 8u;
            for (int d = 0; d < 4; ++d) {
                const Node neighbour{static_cast<float>(x + stepX[d]), static_cast<float>(y + stepY[d])};
                if ((mask & (1u << d)) != 0 && tiles_->isDogAtTilecoord(neighbour)) mask |= 0x10u << d;
            }
            masks[static_cast<std::ptrdiff_t>(y) * columns + x] = static_cast<std::uint8_t>(mask);
        }
    }
    return true;
}

Graph::Connections Graph::getConnections(const Node& node) const {
    const Node candidates[4] = {
        {node.x + 1, node.y}, {node.x, node.y + 1}, {node.x - 1, node.y}, {node.x, node.y - 1}};
    Connections connections;
    for (const Node& candidate : candidates) {
        // isWallAtTileCoord gives false for a tile off the map, so without the first test such a
        // candidate would be kept as free.
        if (!tiles_->isValidTileCoord(candidate) || tiles_->isWallAtTileCoord(candidate)) continue;
        connections.push_back({node, candidate, tiles_->isDogAtTilecoord(candidate) ? kDogExtraCost : 0.0f});
    }
    return connections;
}
