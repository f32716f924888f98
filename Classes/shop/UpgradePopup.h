#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "Classes/shop/UpgradeCatalogue.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The upgrades over the level map: the Recommended, Chair and Tools lists as cards, three to a
// page, each bought with coins through the map's currency bar.
class UpgradePopup : public engine::Layer {
public:
    static constexpr int MapTag = 2020;

    static UpgradePopup* create();
    static engine::Scene* createScene();
    bool init() override;
    void createPlayArea();
    void EntryEffect();
    void ChangeTab(int tab);
    // Rebuilds the tab on screen from the stored levels.
    void MaintainAllPopup();

    void getUpdateChairData();
    void getUpdateCabinData();
    void getUpdateRecomData();

    void EnabledKeyBack();
    void DisableKeyBack();
    void EnableTouch();
    void DisableTouch();

    // What a player sees of one card.
    struct Card {
        engine::Sprite* card = nullptr;
        engine::Sprite* picture = nullptr;
        engine::Label* title = nullptr;
        engine::Label* text = nullptr;
        engine::Sprite* pricePanel = nullptr;
        engine::Label* price = nullptr;
        std::array<engine::Sprite*, 3> dots{};
        engine::Label* fullyUpgraded = nullptr;
        engine::Label* stamp = nullptr;
    };

    int tabOnScreen() const { return Tab; }
    int page() const { return Page; }
    int pageCount(int tab) const;
    const std::vector<UpgradeRow>& rows(int tab) const { return Rows[static_cast<std::size_t>(tab)]; }
    const std::vector<Card>& cards(int tab) const { return Cards[static_cast<std::size_t>(tab)]; }
    engine::Layer* tabLayer(int tab) const { return TabLayers[static_cast<std::size_t>(tab)]; }
    engine::Sprite* tabButton(int tab) const { return TabButtons[static_cast<std::size_t>(tab)]; }
    engine::Label* emptyMessage(int tab) const { return EmptyMessages[static_cast<std::size_t>(tab)]; }
    engine::Sprite* nextArrow() const { return Next; }
    engine::Sprite* prevArrow() const { return Prev; }
    engine::Sprite* closeButton() const { return Close; }
    engine::Sprite* backdrop() const { return Backdrop; }

private:
    bool onTouchesBegan(const engine::Touch& touch);
    void buildCards(int tab);
    Card buildCard(int tab, int index);
    void selectTabButton(int tab);
    void showArrows();
    void turnPage(int by);
    void placeOnPage(bool animate);
    void buy(int index);
    void refuse(Card& card);
    void celebrate(Card& card);
    void close();

    engine::Point TouchLocation;
    engine::RefPtr<engine::KeyListener> KeyBack;
    engine::RefPtr<engine::TouchListener> Listener;
    std::array<std::vector<UpgradeRow>, 3> Rows;
    std::array<std::vector<Card>, 3> Cards;
    std::array<engine::Layer*, 3> TabLayers{};
    std::array<engine::Sprite*, 3> TabButtons{};
    std::array<engine::Label*, 3> EmptyMessages{};
    engine::Sprite* Close = nullptr;
    engine::Sprite* Backdrop = nullptr;
    engine::Sprite* Next = nullptr;
    engine::Sprite* Prev = nullptr;
    int Tab = ChairTab;
    int Page = 1;
    // From a purchase until the refresh that shows its result, cards take no taps: a tap in
    // between would pay the old price for the next step.
    bool RefreshPending = false;
};
