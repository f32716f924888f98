#include "Classes/level/Graph.h"

#include <cmath>
#include <new>

#include "Classes/level/FloorTiles.h"
#include "engine/base/Log.h"

const Graph::Node Graph::Node::INVALID{-1, -1};
const Graph::Connection Graph::Connection::NONE{Graph::Node::INVALID, Graph::Node::INVALID, 0};

float Graph::Connection::getCost() const {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    return std::sqrt(dx * dx + dy * dy) + extraCost;
}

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
    return tiles_ != nullptr;
}

Graph::Connections Graph::getConnections(const Node& node) const {
    const Node candidates[4] = {
        {node.x + 1, node.y}, {node.x, node.y + 1}, {node.x - 1, node.y}, {node.x, node.y - 1}};
    Connections connections;
    for (const Node& candidate : candidates) {
        if (!tiles_->isValidTileCoord(candidate) || tiles_->isWallAtTileCoord(candidate)) continue;
        connections.push_back({node, candidate, tiles_->isDogAtTilecoord(candidate) ? 99.0f : 0.0f});
    }
    return connections;
}
