/*
 * Turns tile map data into a node with one child node per layer. TileMap owns the data, while each
 * layer keeps bare pointers to the map and to its own entry in the map's layer list, so neither
 * may move or go away while the layer is in use. Each layer draws as a single command with its
 * name, corners and a tile count.
 */
#include "engine/scene/TileMap.h"

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Render.h"

namespace engine {

bool TileMapLayer::init(const TileMap* map, const TileLayerData* layer) {
    map_ = map;
    layer_ = layer;
    Size tile = map->tileSize();
    setSize({static_cast<float>(layer->width) * tile.width, static_cast<float>(layer->height) * tile.height});
    setName(layer->name);
    return true;
}

const std::string& TileMapLayer::layerName() const { return layer_->name; }

std::uint32_t TileMapLayer::gidAt(int x, int y) const { return layer_->gidAt(x, y) & ~kTileFlagMask; }

const ValueMap& TileMapLayer::propertiesOf(std::uint32_t gid) const { return map_->propertiesOf(gid); }

Size TileMapLayer::mapSizeInTiles() const { return map_->mapSizeInTiles(); }

Size TileMapLayer::tileSize() const { return map_->tileSize(); }

void TileMapLayer::draw(DrawList& list, const AffineTransform& world) const {
    DrawCommand& command = list.emit(DrawCommand::Kind::Tiles, *this);
    command.picture = layer_->name;
    int filled = 0;
    // Counts the cells that hold a tile: GIDs 0, 5, 0, 7 give 2.
    for (std::uint32_t gid : layer_->gids) filled += gid != 0 ? 1 : 0;
    command.count = filled;
    setCorners(command, world, Rect(0, 0, size().width, size().height));
}

TileMap* TileMap::create(const std::string& file) { return engine::create<TileMap>(file); }

TileMap* TileMap::create(TileMapData data) { return engine::create<TileMap>(std::move(data)); }

// A file that fails to load is logged and becomes a map with default data and no error to the
// caller.
bool TileMap::init(const std::string& file) {
    auto loaded = loadTileMap(Director::get().files(), file);
    if (!loaded) {
        log("tile map %s: %s", file.c_str(), loaded.error().c_str());
        return init(TileMapData{});
    }
    return init(std::move(loaded.value()));
}

bool TileMap::init(TileMapData data) {
    // The data must be in its final place before the loop, because the layers keep pointers into
    // data_.layers.
    data_ = std::move(data);
    setSize({static_cast<float>(data_.width * data_.tileWidth), static_cast<float>(data_.height * data_.tileHeight)});
    int z = 0;
    for (const TileLayerData& layerData : data_.layers) {
        auto* layer = engine::create<TileMapLayer>(this, &layerData);
        layers_.emplace_back(layer);
        add(layer, z++);
    }
    return true;
}

// With duplicate names the first layer in data order wins.
TileMapLayer* TileMap::layer(const std::string& name) const {
    for (const auto& layer : layers_) {
        if (layer->layerName() == name) return layer.get();
    }
    return nullptr;
}

}  // namespace engine
