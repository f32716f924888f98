#pragma once

#include <string>
#include <utility>
#include <vector>

#include "Classes/level/Graph.h"

// A small floor drawn as text: '#' is a wall, anything else is free; row 0 is the top line.
class CharGrid final : public TileGrid {
public:
    explicit CharGrid(std::vector<std::string> rows) : rows_(std::move(rows)) {}

    int width() const { return rows_.empty() ? 0 : static_cast<int>(rows_[0].size()); }
    int height() const { return static_cast<int>(rows_.size()); }

    engine::Size mapSizeInTiles() const override {
        return {static_cast<float>(width()), static_cast<float>(height())};
    }
    bool isValidTileCoord(const Graph::Node& node) const override {
        return node.x >= 0 && node.x < static_cast<float>(width()) && node.y >= 0 &&
               node.y < static_cast<float>(height());
    }
    bool isWallAtTileCoord(const Graph::Node& node) const override {
        return isValidTileCoord(node) &&
               rows_[static_cast<std::size_t>(node.y)][static_cast<std::size_t>(node.x)] == '#';
    }
    bool isDogAtTilecoord(const Graph::Node&) const override { return false; }

private:
    std::vector<std::string> rows_;
};
