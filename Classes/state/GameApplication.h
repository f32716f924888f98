#pragma once

#include "engine/director/Application.h"

// The game's application object. The engine calls it when the app has finished launching,
// when it goes to the background and when it comes back.
class GameApplication : public engine::Application {
public:
    GameApplication() = default;
    ~GameApplication() override;

    // RGBA 8888, depth 24, stencil 8, no multisampling; asked for before the view exists.
    engine::ContextAttributes ContextAttributes() const;
    // Loads the translation table, sets up the view, the layout switches, the banner side and
    // the frame loop, and runs the splash scene. Always true.
    bool Launch();
    // Freezes the frame loop and silences everything.
    void EnterBackground();
    // Starts the loop again and turns back on what the in-memory sound switches allow.
    void EnterForeground();

    engine::ContextAttributes contextAttributes() const override { return ContextAttributes(); }
    bool didLaunch() override { return Launch(); }
    void didEnterBackground() override { EnterBackground(); }
    void willEnterForeground() override { EnterForeground(); }
};

// The start hook: creates the one application object of the process (an earlier one is
// deleted first) and hands it to the engine.
void GameStartHook();
