#pragma once

#include <string>
#include <vector>

#include "engine/resource/TileMapData.h"
#include "engine/scene/Node.h"

namespace engine {

class TileMap;

// One layer of a tile map, drawn as a child of the map.
class TileMapLayer : public Node {
public:
    bool init(const TileMap* map, const TileLayerData* layer);
    const std::string& layerName() const;
    // GID at tile (x, y), row 0 at the top; flip flags stripped; 0 for an empty or outside cell.
    std::uint32_t gidAt(int x, int y) const;
    const ValueMap& propertiesOf(std::uint32_t gid) const;
    Size mapSizeInTiles() const;
    Size tileSize() const;

    void draw(DrawList& list, const AffineTransform& world) const override;

private:
    const TileMap* map_ = nullptr;
    const TileLayerData* layer_ = nullptr;
};

// An orthogonal tile map; its content size is the whole map in pixels and its anchor (0, 0).
class TileMap : public Node {
public:
    static TileMap* create(const std::string& file);
    static TileMap* create(TileMapData data);
    bool init(const std::string& file);
    bool init(TileMapData data);

    const TileMapData& data() const { return data_; }
    Size mapSizeInTiles() const { return data_.mapSizeInTiles(); }
    Size tileSize() const { return data_.tileSize(); }
    // Null when there is no such layer.
    TileMapLayer* layer(const std::string& name) const;
    std::uint32_t gidAt(const std::string& layerName, int x, int y) const { return data_.gidAt(layerName, x, y); }
    const ValueMap& propertiesOf(std::uint32_t gid) const { return data_.propertiesOf(gid); }

private:
    TileMapData data_;
    std::vector<RefPtr<TileMapLayer>> layers_;
};

}  // namespace engine
