#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/level/Graph.h"
#include "Classes/level/PathFinder.h"
#include "engine/base/Geometry.h"
#include "engine/resource/TileMapData.h"

// The tile helpers over the floor's map and the layer the actors were made with, and the
// graph their walks search. Map positions have their origin at the bottom left; tile rows
// count from the top. Nothing here changes after construction, so every actor on one floor
// can share one (see shared). The map and layer must outlive this object.
class FloorTiles final {
public:
    // A null layer has no walls.
    FloorTiles(const engine::TileMapData& map, const engine::TileLayerData* layer);
    FloorTiles(const FloorTiles&) = delete;
    FloorTiles& operator=(const FloorTiles&) = delete;

    // The tiles of this map and layer, made by the first caller and kept while anyone holds
    // them, so that the actors of one floor build the floor's walls and graph once.
    static std::shared_ptr<const FloorTiles> shared(const engine::TileMapData& map,
                                                    const engine::TileLayerData* layer);

    // The tile under a map position (truncated toward zero).
    Graph::Node tileCoordForPosition(engine::Point position) const;
    // The tile's centre in whole pixels.
    engine::Point positionForTileCoord(const Graph::Node& tile) const;

    // Map size in tiles (width = columns, height = rows).
    engine::Size mapSizeInTiles() const { return map_->mapSizeInTiles(); }
    bool isValidTileCoord(const Graph::Node& tile) const {
        return tile.x >= 0 && tile.x < width_ && tile.y >= 0 && tile.y < height_;
    }
    // False for a tile off the map; else whether the properties of the layer's GID there
    // hold the name.
    bool hasProperty(const std::string& name, const Graph::Node& tile,
                     const engine::TileLayerData* layer) const;
    bool isWallAtTileCoord(const Graph::Node& tile) const {
        if (!isValidTileCoord(tile)) return false;
        return isWallAt(static_cast<int>(tile.y) * map_->width + static_cast<int>(tile.x));
    }
    // The same for the map tile with index y * columns + x, which must be on the map.
    bool isWallAt(int tileIndex) const { return walls_[static_cast<std::size_t>(tileIndex)] != 0; }
    // The same for every tile, row by row from the top: 1 for a wall, 0 for a free tile.
    const std::uint8_t* wallTable() const { return walls_.data(); }
    bool isDogAtTilecoord(const Graph::Node&) const { return false; }

    // One search from start to goal; onStep receives the route's steps in walking order.
    // 0 when a route was found, -1 when there is none.
    int findPath(const Graph::Node& start, const Graph::Node& goal,
                 const PathFinder::StepCallback& onStep) const;

    const engine::TileMapData& map() const { return *map_; }
    const engine::TileLayerData* layer() const { return layer_; }
    const Graph& graph() const { return *graph_; }

private:
    const engine::TileMapData* map_;
    const engine::TileLayerData* layer_;
    float width_;
    float height_;
    // The wall test reads a table made from the layer once instead of looking up tile
    // properties on every step of every search.
    std::vector<std::uint8_t> walls_;
    engine::RefPtr<Graph> graph_;
};
