#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class KeyListener;
class Label;
class Sprite;
class Touch;
class TouchListener;
}  // namespace engine

// Asks, over the pause screen, whether the player leaves the level. Yeah! goes to the level map;
// Continue and the close button bring the pause screen back. Its touches never reach the screen
// below.
class ExitPopup : public engine::Layer {
public:
    static ExitPopup* create();
    bool init() override;
    void update(float dt) override;
    void onKeyReleased(int keyCode);

    virtual bool onTouchesBegan(const engine::Touch& touch);
    virtual void onTouchesMoved(const engine::Touch& touch);
    virtual void onTouchesEnded(const engine::Touch& touch);

    engine::Sprite* backdrop() const { return Backdrop; }
    engine::Layer* content() const { return Content; }
    engine::Sprite* continueButton() const { return ContinueBtn; }
    engine::Sprite* yeahButton() const { return YeahBtn; }
    engine::Sprite* closeButton() const { return CloseBtn; }

private:
    engine::Sprite* AddButton(const char* text, engine::Point at, engine::Size box, engine::Point labelAt);
    // Slides the content away and removes the popup; the screen below stays as it was.
    void Close(bool withSound);

    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Sprite* Backdrop = nullptr;
    engine::Layer* Content = nullptr;
    engine::Sprite* Panel = nullptr;
    engine::Sprite* ContinueBtn = nullptr;
    engine::Sprite* YeahBtn = nullptr;
    engine::Sprite* CloseBtn = nullptr;
    engine::Point TouchLocation;
    bool Answered = false;
};
