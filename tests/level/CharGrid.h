#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/level/FloorTiles.h"
#include "engine/resource/TileMapData.h"

// A small floor drawn as text: '#' is a wall, anything else is free; row 0 is the top line.
// It becomes a tile map of 8-px tiles whose second tile carries the "Wall" property, as on the
// real floor.
class CharGrid {
public:
    explicit CharGrid(const std::vector<std::string>& rows) : map_(std::make_unique<engine::TileMapData>()) {
        map_->height = static_cast<int>(rows.size());
        map_->width = rows.empty() ? 0 : static_cast<int>(rows[0].size());
        map_->tileWidth = map_->tileHeight = 8;
        engine::TileSetData set;
        set.firstGid = 1;
        set.tileWidth = set.tileHeight = 8;
        set.tileCount = 2;
        set.columns = 2;
        set.tileProperties[1] = engine::ValueMap{{"Wall", engine::Value(1)}};
        map_->tileSets.push_back(set);
        engine::TileLayerData layer;
        layer.name = "Background";
        layer.width = map_->width;
        layer.height = map_->height;
        for (const std::string& row : rows) {
            for (char cell : row) layer.gids.push_back(cell == '#' ? 2u : 1u);
        }
        map_->layers.push_back(layer);
        tiles_ = std::make_unique<FloorTiles>(*map_, map_->layer("Background"));
    }

    int width() const { return map_->width; }
    int height() const { return map_->height; }
    const FloorTiles& tiles() const { return *tiles_; }
    bool isValidTileCoord(const Graph::Node& node) const { return tiles_->isValidTileCoord(node); }
    bool isWallAtTileCoord(const Graph::Node& node) const { return tiles_->isWallAtTileCoord(node); }

private:
    std::unique_ptr<engine::TileMapData> map_;
    std::unique_ptr<FloorTiles> tiles_;
};
