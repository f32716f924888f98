/*
 * Builds a picture list with one delay for each frame; an empty list is logged but accepted,
 * giving a duration of 0.
 */
#include "engine/scene/FrameAnimation.h"

#include "engine/base/Log.h"

namespace engine {

FrameAnimation* FrameAnimation::create(std::vector<std::string> pictures, float delayPerFrame) {
    return engine::create<FrameAnimation>(std::move(pictures), delayPerFrame);
}

bool FrameAnimation::init(std::vector<std::string> pictures, float delayPerFrame) {
    if (pictures.empty()) log("frame animation without pictures");
    pictures_ = std::move(pictures);
    // Zero, negative and NaN delays all become 0.
    delay_ = delayPerFrame > 0 ? delayPerFrame : 0;
    return true;
}

}  // namespace engine
