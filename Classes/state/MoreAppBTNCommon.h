#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
class Touch;
class TouchListener;
}  // namespace engine

// The cross-promotion button of the title screen, the level map and the pause screen. It stays
// an empty, untappable sprite until the platform has switched it on and handed over a picture
// file that loads; from then on it shows that picture and reports taps to the platform.
class MoreAppBTNCommon : public engine::Layer {
public:
    static MoreAppBTNCommon* create();
    bool init() override;
    void update(float dt) override;

    virtual bool onTouchesBegan(const engine::Touch& touch);
    virtual void onTouchesMoved(const engine::Touch& touch);
    virtual void onTouchesEnded(const engine::Touch& touch);

    // The creating screen places the button where its layout wants it.
    engine::Sprite* button() const { return Button; }

private:
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Point TouchLocation;
    engine::Sprite* Button = nullptr;
    // A path whose file did not load as a picture; it is not tried again.
    std::string RefusedPath;
};
