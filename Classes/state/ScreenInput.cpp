#include "Classes/state/ScreenInput.h"

#include "engine/scene/Node.h"

using namespace engine;

ScreenListeners ListenAsScreen(Node* screen, bool swallow, Point* lastTouch,
                               std::function<bool(const Touch&)> began, std::function<void()> enableKeys) {
    ScreenListeners listeners{KeyListener::create(), TouchListener::create()};
    listeners.keys->released = [](int) {};
    listeners.keys->setEnabled(false);
    screen->listen(listeners.keys.get());
    screen->callOnce("EnableKeyBack", 1.0f, [enableKeys = std::move(enableKeys)](float) { enableKeys(); });

    auto note = [screen, lastTouch](const Touch& touch) { *lastTouch = screen->toLocal(touch.location()); };
    listeners.touches->began = std::move(began);
    listeners.touches->moved = note;
    listeners.touches->ended = note;
    listeners.touches->setSwallowing(swallow);
    screen->listen(listeners.touches.get());
    return listeners;
}
