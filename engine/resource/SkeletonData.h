#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/resource/LoadResult.h"

namespace engine {

class FileUtils;

// A bone's setup pose, relative to its parent: placed at (x, y), then turned by `rotation`
// degrees (counter-clockwise, y up).
struct SkeletonBoneData {
    std::string name;
    std::string parent;  // empty for a root bone
    int parentIndex = -1;
    Point position;
    float rotation = 0;
};

// The picture a slot shows, centred at `center` of its bone and turned by `rotation` degrees;
// `size` is in skeleton units. An empty picture shows nothing.
struct SkeletonAttachmentData {
    std::string picture;
    Point center;
    Size size;
    float rotation = 0;
};

struct SkeletonSlotData {
    std::string name;
    std::string bone;
    int boneIndex = -1;  // -1 when the slot names no bone: it then hangs from the origin
    Color4F color;       // setup colour, from "RRGGBBAA"
    SkeletonAttachmentData attachment;
};

// One key of a bone timeline: at `time`, the values (an angle in degrees; an offset x, y; or a
// scale x, y) added to or multiplied into the setup pose.
struct SkeletonKey {
    double time = 0;
    float x = 0;
    float y = 0;
};

struct SkeletonTimeline {
    enum class Kind { Rotate, Translate, Scale };
    int bone = 0;
    Kind kind = Kind::Rotate;
    std::vector<SkeletonKey> keys;  // by time
};

// A slot that shows another picture while the animation plays (a face's mood).
struct SkeletonSlotSwap {
    int slot = 0;
    std::string picture;
};

struct SkeletonAnimationData {
    std::string name;
    double duration = 0;  // seconds
    std::vector<SkeletonTimeline> timelines;
    std::vector<SkeletonSlotSwap> swaps;
};

// A skeleton as our runtime uses it: the declared bounds (the node's content box, origin at
// the feet), its bones' setup pose, its slots with their setup colours and pictures, and the
// animations it can play with their bone keys.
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
