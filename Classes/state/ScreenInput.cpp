/*
 * Builds a screen's key and touch listeners, registers both on it and returns them for the caller
 * to keep. The second overload only makes the move and end handlers, then passes everything to the
 * first.
 */
#include "Classes/state/ScreenInput.h"

#include "engine/scene/Node.h"

using namespace engine;

ScreenListeners ListenAsScreen(Node* screen, bool swallow, ScreenTouches touches,
                               std::function<void()> enableKeys) {
    ScreenListeners listeners{KeyListener::create(), TouchListener::create()};
    listeners.keys->released = [](int) {};
    listeners.keys->setEnabled(false);
    screen->listen(listeners.keys.get());
    // The timer only calls `enableKeys`; the key listener stays disabled unless that callback
    // enables it.
    screen->callOnce("EnableKeyBack", 1.0f, [enableKeys = std::move(enableKeys)](float) { enableKeys(); });

    listeners.touches->began = std::move(touches.began);
    listeners.touches->moved = std::move(touches.moved);
    listeners.touches->ended = std::move(touches.ended);
    listeners.touches->setSwallowing(swallow);
    screen->listen(listeners.touches.get());
    return listeners;
}

ScreenListeners ListenAsScreen(Node* screen, bool swallow, Point* lastTouch,
                               std::function<bool(const Touch&)> began, std::function<void()> enableKeys) {
    // Both pointers are captured raw, so the screen and the Point must outlive the touch listener.
    auto note = [screen, lastTouch](const Touch& touch) { *lastTouch = screen->toLocal(touch.location()); };
    return ListenAsScreen(screen, swallow, {std::move(began), note, note}, std::move(enableKeys));
}
