#pragma once

#include "engine/scene/Node.h"

namespace engine {

// The root of a screen. Its content size is the window; the anchor (0.5, 0.5) is the pivot for
// scale and rotation and does not move the position.
class Scene : public Node {
public:
    static Scene* create();
    bool init() override;

protected:
    bool anchorMovesPosition() const override { return false; }
};

// The base of every screen and popup: window-sized, anchor as pivot only, like the scene.
class Layer : public Node {
public:
    static Layer* create();
    bool init() override;

protected:
    bool anchorMovesPosition() const override { return false; }
};

}  // namespace engine
