#pragma once

#include "engine/scene/Scene.h"

namespace engine {
class ProgressTimer;
}

// A loading screen over the title background: a bar fills while "Loading" shows, then the
// screen fades to the level map. No flow of the game opens it.
class LoadingScene : public engine::Layer {
public:
    static engine::Scene* createScene();
    static LoadingScene* create();
    bool init() override;

    engine::ProgressTimer* progressBar() const { return Bar; }

private:
    engine::ProgressTimer* Bar = nullptr;
};
