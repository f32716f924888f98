#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}

// The first scene: the splash picture for one second, then the first-install and daily work,
// then the title screen.
class SplashScreen : public engine::Layer {
public:
    static engine::Scene* createScene();
    static SplashScreen* create();
    bool init() override;

    // Runs once, 1.0 s after the scene starts.
    void RunMyScene(float dt);

private:
    engine::Sprite* splash_ = nullptr;
};
