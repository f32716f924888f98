#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace engine {
class Sprite;
}

// Tells the player that coins, diamonds or store units are short, and offers the shop on that
// currency's tab.
class InsufficentGems : public engine::Layer {
public:
    static InsufficentGems* create();
    static engine::Scene* createScene();
    bool init() override;

    // Builds the panel for the first currency that is short: coins, then diamonds, then store units.
    void Create_PlayArea_With(bool coins, bool diamonds, bool store);

    void EnabledKeyBack();
    void DisableKeyBack();
    void EnableTouch();
    void DisableTouch();

    // 0 coins, 1 diamonds, 2 store units: also the shop tab the Store button opens.
    int shortageMode() const { return ShortageMode; }
    engine::Sprite* closeButton() const { return CloseButton; }
    engine::Sprite* storeButton() const { return StoreButton; }
    engine::Layer* content() const { return Content; }

private:
    bool onTouchesBegan(const engine::Touch& touch);
    void openShop();

    engine::Point TouchLocation;
    engine::RefPtr<engine::KeyListener> KeyBack;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Sprite* Backdrop = nullptr;
    engine::Layer* Content = nullptr;
    engine::Sprite* CloseButton = nullptr;
    engine::Sprite* StoreButton = nullptr;
    int ShortageMode = 0;
};
