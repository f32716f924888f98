#include "Classes/level/FloorTiles.h"

FloorTiles::FloorTiles(const engine::TileMapData& map, const engine::TileLayerData* layer)
    : map_(&map),
      layer_(layer),
      width_(map.mapSizeInTiles().width),
      height_(map.mapSizeInTiles().height) {
    const int width = map.width > 0 ? map.width : 0;
    const int height = map.height > 0 ? map.height : 0;
    walls_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Graph::Node tile{static_cast<float>(x), static_cast<float>(y)};
            walls_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(x)] = hasProperty("Wall", tile, layer_) ? 1 : 0;
        }
    }
    graph_ = Graph::createWithScene(this);
}

Graph::Node FloorTiles::tileCoordForPosition(engine::Point position) const {
    const engine::Size tile = map_->tileSize();
    const float mapHeight = map_->mapSizeInTiles().height * tile.height;
    const int x = static_cast<int>(position.x / tile.width);
    const int y = static_cast<int>((mapHeight - position.y) / tile.height);
    return {static_cast<float>(x), static_cast<float>(y)};
}

engine::Point FloorTiles::positionForTileCoord(const Graph::Node& tileCoord) const {
    const engine::Size tile = map_->tileSize();
    const float mapHeight = map_->mapSizeInTiles().height * tile.height;
    const int x = static_cast<int>(tile.width * 0.5f + tileCoord.x * tile.width);
    const int y = static_cast<int>(mapHeight - tile.height * tileCoord.y - tile.height * 0.5f);
    return {static_cast<float>(x), static_cast<float>(y)};
}

bool FloorTiles::hasProperty(const std::string& name, const Graph::Node& tile,
                             const engine::TileLayerData* layer) const {
    if (layer == nullptr || !isValidTileCoord(tile)) return false;
    const std::uint32_t gid = layer->gidAt(static_cast<int>(tile.x), static_cast<int>(tile.y));
    return map_->propertiesOf(gid).count(name) > 0;
}

int FloorTiles::findPath(const Graph::Node& start, const Graph::Node& goal,
                         const PathFinder::StepCallback& onStep) const {
    PathFinder finder;
    return finder.find(*graph_, start, goal, onStep);
}
