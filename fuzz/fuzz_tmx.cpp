#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/resource/TileMapData.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceEngineLog();
    return 0;
}

// The input is the map, optionally followed by a NUL and the contents every file the map
// refers to (a tile set file, a tile set's picture) reads as.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t split = input.find('\0');
    std::string_view xml = input.substr(0, split);
    engine::MapFileReader readFile = [&](const std::string&) -> std::optional<std::string> {
        if (split == std::string_view::npos) return std::nullopt;
        return std::string(input.substr(split + 1));
    };
    auto result = engine::parseTileMap(xml, readFile);
    if (!result.ok()) return 0;
    const engine::TileMapData& map = result.value();
    // Every cell of every layer, one past each edge too, as the path finding reads them.
    for (const engine::TileLayerData& layer : map.layers) {
        for (int y = -1; y <= layer.height; ++y)
            for (int x = -1; x <= layer.width; ++x) map.propertiesOf(map.gidAt(layer.name, x, y));
    }
    return 0;
}
