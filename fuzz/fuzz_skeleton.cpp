/*
 * Parses each fuzzer input as a skeleton and, on success, looks up each slot and animation by its
 * own name, so the lookups run on whatever names the parser let through.
 */
#include <cstddef>
#include <cstdint>

#include "engine/resource/SkeletonData.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceEngineLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto result = engine::parseSkeleton(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!result.ok()) return 0;
    const engine::SkeletonData& skeleton = result.value();
    for (const engine::SkeletonSlotData& slot : skeleton.slots) skeleton.findSlot(slot.name);
    for (const engine::SkeletonAnimationData& animation : skeleton.animations) skeleton.findAnimation(animation.name);
    return 0;
}
