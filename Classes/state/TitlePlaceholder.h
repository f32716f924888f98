#pragma once

#include "engine/scene/Scene.h"

// Stands where the title screen will be: the splash scene hands over to it. It only says
// what comes next.
class TitlePlaceholder : public engine::Layer {
public:
    static engine::Scene* createScene();
    static TitlePlaceholder* create();
    bool init() override;
};
