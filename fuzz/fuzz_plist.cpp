/*
 * Parses each fuzzer input as a property list and, when that succeeds, walks the resulting tree so
 * the value accessors run on parsed data too.
 */
#include <cstddef>
#include <cstdint>

#include "engine/resource/PropertyList.h"
#include "fuzz/FuzzSupport.h"

namespace {

// Walks the whole value, touching every string and number.
std::size_t visit(const engine::Value& value) {
    std::size_t seen = 1;
    if (value.isMap()) {
        for (const auto& [key, item] : value.asMap()) seen += key.size() + visit(item);
    } else if (value.isVector()) {
        for (const engine::Value& item : value.asVector()) seen += visit(item);
    } else {
        // Keeping just the low bit makes the number 0 or 1, so a negative integer can't turn into
        // a huge size.
        seen += value.asString().size() + static_cast<std::size_t>(value.asInt() & 1);
    }
    return seen;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceEngineLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto result = engine::parsePropertyList(std::string_view(reinterpret_cast<const char*>(data), size));
    if (result.ok()) visit(result.value());
    return 0;
}
