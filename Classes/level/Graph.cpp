#include "Classes/level/Graph.h"

#include <new>

#include "Classes/level/FloorTiles.h"
#include "engine/base/Log.h"

const Graph::Node Graph::Node::INVALID{-1, -1};
const Graph::Connection Graph::Connection::NONE{Graph::Node::INVALID, Graph::Node::INVALID, 0};

engine::RefPtr<Graph> Graph::createWithScene(const FloorTiles* actor) {
    Graph* graph = new (std::nothrow) Graph();
    if (graph == nullptr || !graph->init(actor)) {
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
    // from here instead of testing four candidates every time it reaches the tile.
    const engine::Size size = tiles_->mapSizeInTiles();
    const int columns = size.width > 0 ? static_cast<int>(size.width) : 0;
    const int rows = size.height > 0 ? static_cast<int>(size.height) : 0;
    neighbourMasks_.assign(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows), 0);
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            const Node node{static_cast<float>(x), static_cast<float>(y)};
            std::uint8_t mask = 0;
            for (const Connection& connection : getConnections(node)) {
                const float dx = connection.to.x - node.x;
                const float dy = connection.to.y - node.y;
                const int direction = dx > 0 ? 0 : dy > 0 ? 1 : dx < 0 ? 2 : 3;
                mask |= static_cast<std::uint8_t>(1u << direction);
                if (connection.extraCost != 0) mask |= static_cast<std::uint8_t>(1u << (direction + 4));
            }
            neighbourMasks_[static_cast<std::size_t>(y) * static_cast<std::size_t>(columns) +
                            static_cast<std::size_t>(x)] = mask;
        }
    }
    return true;
}

Graph::Connections Graph::getConnections(const Node& node) const {
    const Node candidates[4] = {
        {node.x + 1, node.y}, {node.x, node.y + 1}, {node.x - 1, node.y}, {node.x, node.y - 1}};
    Connections connections;
    for (const Node& candidate : candidates) {
        if (!tiles_->isValidTileCoord(candidate) || tiles_->isWallAtTileCoord(candidate)) continue;
        connections.push_back({node, candidate, tiles_->isDogAtTilecoord(candidate) ? kDogExtraCost : 0.0f});
    }
    return connections;
}
