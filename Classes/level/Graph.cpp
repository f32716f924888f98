#include "Classes/level/Graph.h"

#include <cmath>
#include <new>

#include "engine/base/Log.h"

const Graph::Node Graph::Node::INVALID{-1, -1};
const Graph::Connection Graph::Connection::NONE{Graph::Node::INVALID, Graph::Node::INVALID, 0};

float Graph::Connection::getCost() const {
    return std::hypot(to.x - from.x, to.y - from.y) + extraCost;
}

engine::RefPtr<Graph> Graph::createWithScene(const TileGrid* actor) {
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

bool Graph::init(const TileGrid* actor) {
    grid_ = actor;
    return grid_ != nullptr;
}

Graph::Connections Graph::getConnections(const Node& node) const {
    const Node candidates[4] = {
        {node.x + 1, node.y}, {node.x, node.y + 1}, {node.x - 1, node.y}, {node.x, node.y - 1}};
    Connections connections;
    for (const Node& candidate : candidates) {
        if (!grid_->isValidTileCoord(candidate) || grid_->isWallAtTileCoord(candidate)) continue;
        connections.push_back({node, candidate, grid_->isDogAtTilecoord(candidate) ? 99.0f : 0.0f});
    }
    return connections;
}
