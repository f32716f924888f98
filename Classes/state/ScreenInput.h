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

// What a screen does with the touches it claims; a move or an end left empty goes unheard.
struct ScreenTouches {
    std::function<bool(const engine::Touch&)> began;
    std::function<void(const engine::Touch&)> moved;
    std::function<void(const engine::Touch&)> ended;
};

// Listens on `screen` as the game's screens do: a key listener that does nothing and starts
// disabled, enabled 1.0 s later by `enableKeys`; a one-by-one touch listener on `touches`.
ScreenListeners ListenAsScreen(engine::Node* screen, bool swallow, ScreenTouches touches,
                               std::function<void()> enableKeys);

// The same, for a screen whose moves and ends only note the touch, in the screen's space, in
// `lastTouch`.
ScreenListeners ListenAsScreen(engine::Node* screen, bool swallow, engine::Point* lastTouch,
                               std::function<bool(const engine::Touch&)> began, std::function<void()> enableKeys);

// Every touch goes to the screen's own onTouchesBegan, onTouchesMoved and onTouchesEnded.
template <class Screen>
ScreenTouches ForwardTouches(Screen* screen) {
    return {[screen](const engine::Touch& touch) { return screen->onTouchesBegan(touch); },
            [screen](const engine::Touch& touch) { screen->onTouchesMoved(touch); },
            [screen](const engine::Touch& touch) { screen->onTouchesEnded(touch); }};
}
