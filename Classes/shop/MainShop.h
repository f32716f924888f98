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
    static constexpr int VideoCard = 4;
    static constexpr int CooldownPanelTag = 215;

    static MainShop* create();
    static engine::Scene* createScene();
    bool init() override;
    // Pays what the platform has granted: every bought pack, and the video once it has paid.
    void update(float dt) override;

    // Shows tab 0 coins, 1 diamonds or 2 store units; any other value shows none.
    void WhichShopOpen(int tab);
    void Start_Vocal();
    void Create_PlayArea();
    void ResetBtn();
    // Ignores touches for `seconds`.
    void Touch_Method(float seconds);
    // The video cool-down's one-second tick.
    void TimerCount();

    void EnableKeyBack();
    void DisableKeyBack();
    void EnableTouch();
    void DisableTouch();

    engine::Sprite* backdrop() const { return Backdrop; }
    engine::Layer* content() const { return Content; }
    engine::Sprite* closeButton() const { return CloseButton; }
    engine::Sprite* tabButton(int tab) const { return TabButtons[static_cast<std::size_t>(tab)]; }
    engine::Layer* tabLayer(int tab) const { return TabLayers[static_cast<std::size_t>(tab)]; }
    // Card 0..3 a pack, 4 the video offer.
    engine::Sprite* card(int tab, int index) const {
        return Cards[static_cast<std::size_t>(tab)][static_cast<std::size_t>(index)];
    }
    engine::Sprite* cooldownPanel() const { return CooldownPanel; }
    engine::Label* cooldownLabel() const { return CooldownLabel; }
    // -1 nothing tapped, 0..3 the pack last tapped, 4 the video.
    int pendingPack() const { return PendingPack; }
    // The tab whose layer is on screen, or -1.
    int tabOnScreen() const;
    engine::TouchListener* touchListener() const { return Listener.get(); }
    engine::KeyListener* keyListener() const { return KeyBack.get(); }

private:
    bool onTouchesBegan(const engine::Touch& touch);
    void selectTab(int tab);
    void close();
    void createCards(int tab);
    void createCooldown();
    void restoreCooldown();
    void startCooldown();
    void showCooldown();
    void tapCard(int tab, int index);
    void payVideo();
    // Where a card's centre lies in the bar's space, for the icons' flight.
    engine::Point flightStart(const engine::Sprite* from, TopPanel* bar) const;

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
    std::array<std::array<engine::Sprite*, 5>, 3> Cards{};
    engine::Sprite* CooldownPanel = nullptr;
    engine::Label* CooldownLabel = nullptr;
    int CooldownMinutes = 0;
    int CooldownSeconds = 0;
    int PendingPack = -1;
    // The tab whose video was tapped: it is the one paid, whatever tab shows when it pays.
    ShopTab VideoTab = CoinTab;
    bool VideoPending = false;
};
