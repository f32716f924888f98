#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/resource/LoadResult.h"

namespace engine {

class FileUtils;

struct SkeletonBoneData {
    std::string name;
    std::string parent;  // empty for a root bone
};

struct SkeletonSlotData {
    std::string name;
    std::string bone;
    Color4F color;  // setup colour, from "RRGGBBAA"
};

struct SkeletonAnimationData {
    std::string name;
    double duration = 0;  // seconds
};

// A skeleton as our runtime uses it: the declared bounds (the node's content box, origin at
// the feet), its slots with their setup colours, and the animations it can play.
struct SkeletonData {
    std::string name;
    Rect bounds;
    std::vector<SkeletonBoneData> bones;
    std::vector<SkeletonSlotData> slots;
    std::vector<SkeletonAnimationData> animations;
    // Whether "<name>.atlas" was found next to the JSON; a missing atlas is not an error.
    bool hasAtlas = false;

    // Null when absent.
    const SkeletonSlotData* findSlot(std::string_view slotName) const;
    const SkeletonAnimationData* findAnimation(std::string_view animationName) const;
};

LoadResult<SkeletonData> parseSkeleton(std::string_view json);
// Reads "<name>.json" (or `name` itself when it already ends in ".json") and checks for the
// matching ".atlas".
LoadResult<SkeletonData> loadSkeleton(const FileUtils& files, const std::string& name);

}  // namespace engine
