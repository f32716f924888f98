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

// The title screen: the title and the Play button bounce in, Play leads to the level map, and a
// link opens the privacy policy.
class MainScreen : public engine::Layer {
public:
    static engine::Scene* createScene();
    static MainScreen* create();
    bool init() override;

    bool onTouchesBegan(const engine::Touch& touch);
    void onTouchesMoved(const engine::Touch& touch);
    void onTouchesEnded(const engine::Touch& touch);
    void onKeyReleased(int keyCode);

    // Squeezes the running scene's height for the banner, once the engine runs a scene.
    void ViewScaleFirstTime(float dt);
    void EnableKeyBack();
    void EnableTouch();

    engine::Sprite* playButton() const { return PlayBtn; }
    engine::Sprite* title() const { return Title; }
    engine::Label* privacyLink() const { return PrivacyLabel; }
    engine::Sprite* background() const { return Background; }

private:
    void OpenLevelScreen();

    engine::Sprite* PlayBtn = nullptr;
    engine::Sprite* Title = nullptr;
    engine::Label* PrivacyLabel = nullptr;
    engine::Sprite* Background = nullptr;
    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Point TouchLocation;
};
