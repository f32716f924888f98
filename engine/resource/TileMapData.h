#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/resource/LoadResult.h"

namespace engine {

class FileUtils;

// Flags the map editor keeps in the top bits of a GID; the loader strips them.
inline constexpr std::uint32_t kTileFlipHorizontal = 0x80000000u;
inline constexpr std::uint32_t kTileFlipVertical = 0x40000000u;
inline constexpr std::uint32_t kTileFlipDiagonal = 0x20000000u;
inline constexpr std::uint32_t kTileRotatedHex = 0x10000000u;
inline constexpr std::uint32_t kTileFlagMask =
    kTileFlipHorizontal | kTileFlipVertical | kTileFlipDiagonal | kTileRotatedHex;

struct TileSetData {
    std::uint32_t firstGid = 1;
    std::string name;
    int tileWidth = 0;
    int tileHeight = 0;
    int tileCount = 0;
    int columns = 0;
    int spacing = 0;  // pixels between neighbouring tiles in the picture
    int margin = 0;   // pixels before the first row and column
    std::string image;  // the picture's file, relative to the map's folder
    Size imageSize;
    // An image collection has no picture of its own: each tile is a picture, by local tile id.
    // Only the ids listed exist; the editor leaves gaps where tiles were deleted.
    std::map<int, std::string> tileImages;
    // Properties of the tiles that declare any, by local tile id (GID - firstGid).
    std::map<int, ValueMap> tileProperties;

    bool isImageCollection() const { return !tileImages.empty(); }
    // How many GIDs from firstGid on belong to the set, gaps included.
    std::uint32_t gidSpan() const {
        if (!isImageCollection()) return static_cast<std::uint32_t>(tileCount);
        return static_cast<std::uint32_t>(tileImages.rbegin()->first) + 1;
    }
    bool holds(std::uint32_t gid) const {
        if (gid < firstGid || gid - firstGid >= gidSpan()) return false;
        return !isImageCollection() || tileImages.count(static_cast<int>(gid - firstGid)) != 0;
    }
};

struct TileLayerData {
    std::string name;
    int width = 0;   // in tiles
    int height = 0;  // in tiles
    // Row-major, row 0 is the top row; flip flags already removed; 0 is an empty cell.
    std::vector<std::uint32_t> gids;

    // 0 outside the layer.
    std::uint32_t gidAt(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return gids[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                    static_cast<std::size_t>(x)];
    }
};

// An orthogonal tile map. Tile layers inside group layers are listed with the others, in
// drawing order.
struct TileMapData {
    int width = 0;       // in tiles
    int height = 0;      // in tiles
    int tileWidth = 0;   // in pixels
    int tileHeight = 0;  // in pixels
    std::vector<TileSetData> tileSets;
    std::vector<TileLayerData> layers;

    Size mapSizeInTiles() const { return {static_cast<float>(width), static_cast<float>(height)}; }
    Size tileSize() const { return {static_cast<float>(tileWidth), static_cast<float>(tileHeight)}; }

    // Null when no layer has that name.
    const TileLayerData* layer(std::string_view name) const;
    // 0 for a missing layer or a cell outside the map.
    std::uint32_t gidAt(std::string_view layerName, int x, int y) const;
    // Properties of a GID (flip flags ignored). Empty for GID 0, an unknown GID or a tile
    // without properties.
    const ValueMap& propertiesOf(std::uint32_t gid) const;
    const TileSetData* tileSetOf(std::uint32_t gid) const;
};

// Reads a file the map refers to (a tile set kept in its own file, a tile set's picture), named
// by its path relative to the map's folder. Empty when there is no such file.
using MapFileReader = std::function<std::optional<std::string>(const std::string& path)>;

// Parses map XML. Tile sets kept in their own files are read through `readFile`; without it a
// map that uses one is refused.
LoadResult<TileMapData> parseTileMap(std::string_view xml, const MapFileReader& readFile = {});
// Reads the named map through the search paths, and the files it refers to from its folder.
LoadResult<TileMapData> loadTileMap(const FileUtils& files, const std::string& name);

}  // namespace engine
