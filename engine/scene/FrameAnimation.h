#pragma once

#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

// An ordered list of pictures with one delay per frame. Shareable between sprites.
class FrameAnimation : public Ref {
public:
    static FrameAnimation* create(std::vector<std::string> pictures, float delayPerFrame);
    bool init(std::vector<std::string> pictures, float delayPerFrame);

    const std::vector<std::string>& pictures() const { return pictures_; }
    float delayPerFrame() const { return delay_; }
    float duration() const { return delay_ * static_cast<float>(pictures_.size()); }

private:
    std::vector<std::string> pictures_;
    float delay_ = 0;
};

}  // namespace engine
