#pragma once

#include <array>
#include <cstddef>

#include "Classes/shop/ShopPacks.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The shop: coin, diamond and store-unit packs bought through the platform, and a free video on
// each tab with a three-minute cool-down that outlives the shop.
class MainShop : public engine::Layer {
public:
    static MainShop* create();
    static engine::Scene* createScene();
    bool init() override;

    // Shows tab 0 coins, 1 diamonds or 2 store units; any other value shows none.
    void WhichShopOpen(int tab);
    void Start_Vocal();
    void Create_PlayArea();
    void ResetBtn();
    // Ignores touches for `seconds`.
    void Touch_Method(float seconds);

    void EnableKeyBack();
    void DisableKeyBack();
    void EnableTouch();
    void DisableTouch();

    engine::Sprite* backdrop() const { return Backdrop; }
    engine::Layer* content() const { return Content; }
    engine::Sprite* closeButton() const { return CloseButton; }
    engine::Sprite* tabButton(int tab) const { return TabButtons[static_cast<std::size_t>(tab)]; }
    engine::Layer* tabLayer(int tab) const { return TabLayers[static_cast<std::size_t>(tab)]; }
    // The tab whose layer is on screen, or -1.
    int tabOnScreen() const;
    engine::TouchListener* touchListener() const { return Listener.get(); }
    engine::KeyListener* keyListener() const { return KeyBack.get(); }

private:
    bool onTouchesBegan(const engine::Touch& touch);
    void selectTab(int tab);
    void close();

    engine::Point TouchLocation;
    engine::RefPtr<engine::KeyListener> KeyBack;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Sprite* Backdrop = nullptr;
    engine::Layer* Content = nullptr;
    engine::Sprite* CloseButton = nullptr;
    std::array<engine::Sprite*, 3> TabButtons{};
    std::array<engine::Sprite*, 3> TabMarks{};
    std::array<engine::Label*, 3> TabLabels{};
    std::array<engine::Layer*, 3> TabLayers{};
};
