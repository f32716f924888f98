/*
 * Turns a tile layer into a grid of wall flags, builds a graph over it and answers path searches
 * and conversions between positions and tiles. shared hands the same instance to everyone who asks
 * with the same map and layer, so the walls are read once while any user still holds it.
 */
#include "Classes/level/FloorTiles.h"

#include <map>
#include <mutex>
#include <unordered_map>
#include <utility>

// Keeps pointers to the map and the layer, so both have to outlive this object. Without a layer no
// tile is marked as a wall.
FloorTiles::FloorTiles(const engine::TileMapData& map, const engine::TileLayerData* layer)
    : map_(&map),
      layer_(layer),
      width_(map.mapSizeInTiles().width),
      height_(map.mapSizeInTiles().height) {
    // A negative size counts as 0; cast to size_t as it is, it would become a huge number.
    const int width = map.width > 0 ? map.width : 0;
    const int height = map.height > 0 ? map.height : 0;
    walls_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    if (layer_ != nullptr) {
        // A floor uses few tile kinds: decide each GID once, in a table by GID for the usual
        // small ones.
        constexpr std::uint32_t kTabled = 4096;
        std::vector<std::int8_t> tabled;
        std::unordered_map<std::uint32_t, std::uint8_t> others;
        auto isWall = [&](std::uint32_t gid) -> std::uint8_t {
            if (gid < kTabled) {
                // New table slots hold -1 for not looked up yet, which the test below tells apart
                // from a stored 0 or 1.
                if (gid >= tabled.size()) tabled.resize(gid + 1, -1);
                std::int8_t& known = tabled[gid];
                if (known < 0) known = map.propertiesOf(gid).count("Wall") > 0 ? 1 : 0;
                return static_cast<std::uint8_t>(known);
            }
            const auto [it, added] = others.try_emplace(gid, 0);
            if (added) it->second = map.propertiesOf(gid).count("Wall") > 0 ? 1 : 0;
            return it->second;
        };
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Rows lie one after the other: in a map 20 wide, tile (3, 2) is at 43.
                walls_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                       static_cast<std::size_t>(x)] = isWall(layer_->gidAt(x, y));
            }
        }
    }
    // Comes last because the graph is given this object, whose walls are complete only now.
    graph_ = Graph::createWithScene(this);
}

std::shared_ptr<const FloorTiles> FloorTiles::shared(const engine::TileMapData& map,
                                                     const engine::TileLayerData* layer) {
    // Held weakly: the tiles go with their last actor, which goes before its map, so a later
    // map at the same address never finds the tiles of an earlier one.
    static std::mutex lock;
    static std::map<std::pair<const engine::TileMapData*, const engine::TileLayerData*>,
                    std::weak_ptr<const FloorTiles>>
        made;
    const std::lock_guard<std::mutex> guard(lock);
    std::weak_ptr<const FloorTiles>& kept = made[{&map, layer}];
    if (std::shared_ptr<const FloorTiles> tiles = kept.lock()) return tiles;
    auto tiles = std::make_shared<const FloorTiles>(map, layer);
    kept = tiles;
    // Runs after the new entry is set, so that one is not expired and stays; entries whose tiles
    // are gone are dropped.
    std::erase_if(made, [](const auto& entry) { return entry.second.expired(); });
    return tiles;
}

// Rows count down from the top while y counts up from the bottom. With 10 rows of 32, y 300 is row
// 0 and y 10 is row 9, but y 0 gives row 10, one past the last.
Graph::Node FloorTiles::tileCoordForPosition(engine::Point position) const {
    const engine::Size tile = map_->tileSize();
    const float mapHeight = map_->mapSizeInTiles().height * tile.height;
    const int x = static_cast<int>(position.x / tile.width);
    const int y = static_cast<int>((mapHeight - position.y) / tile.height);
    return {static_cast<float>(x), static_cast<float>(y)};
}

// Gives the tile's centre: in that same map, with tiles 32 wide, tile (3, 0) becomes (112, 304),
// which converts back to (3, 0).
engine::Point FloorTiles::positionForTileCoord(const Graph::Node& tileCoord) const {
    const engine::Size tile = map_->tileSize();
    const float mapHeight = map_->mapSizeInTiles().height * tile.height;
    const int x = static_cast<int>(tile.width * 0.5f + tileCoord.x * tile.width);
    const int y = static_cast<int>(mapHeight - tile.height * tileCoord.y - tile.height * 0.5f);
    return {static_cast<float>(x), static_cast<float>(y)};
}

bool FloorTiles::hasProperty(const std::string& name, const Graph::Node& tile,
                             const engine::TileLayerData* layer) const {
    // The range test has to come before gidAt, which is asked only about tiles on the map.
    if (layer == nullptr || !isValidTileCoord(tile)) return false;
    const std::uint32_t gid = layer->gidAt(static_cast<int>(tile.x), static_cast<int>(tile.y));
    return map_->propertiesOf(gid).count(name) > 0;
}

int FloorTiles::findPath(const Graph::Node& start, const Graph::Node& goal,
                         const PathFinder::StepCallback& onStep) const {
    // Each search has its own finder, so one search leaves nothing behind for the next.
    PathFinder finder;
    return finder.find(*graph_, start, goal, onStep);
}
