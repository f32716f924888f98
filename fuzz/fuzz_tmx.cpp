#include <cstddef>
#include <cstdint>

#include "engine/resource/TileMapData.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceEngineLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto result = engine::parseTileMap(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.ok()) return 0;
    const engine::TileMapData& map = result.value();
    // Every cell of every layer, one past each edge too, as the path finding reads them.
    for (const engine::TileLayerData& layer : map.layers) {
        for (int y = -1; y <= layer.height; ++y)
            for (int x = -1; x <= layer.width; ++x) map.propertiesOf(map.gidAt(layer.name, x, y));
    }
    return 0;
}
