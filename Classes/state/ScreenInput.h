#pragma once

#include <functional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"

namespace engine {
class Node;
}

// The two listeners every screen and popup keeps.
struct ScreenListeners {
    engine::RefPtr<engine::KeyListener> keys;
    engine::RefPtr<engine::TouchListener> touches;
};

// Listens on `screen` as the game's screens do: a key listener that does nothing and starts
// disabled, enabled 1.0 s later by `enableKeys`; a one-by-one touch listener on `began` whose
// moves and ends only note the touch, in the screen's space, in `lastTouch`.
ScreenListeners ListenAsScreen(engine::Node* screen, bool swallow, engine::Point* lastTouch,
                               std::function<bool(const engine::Touch&)> began, std::function<void()> enableKeys);
