#pragma once

#include <array>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class KeyListener;
class Label;
class Node;
class Sprite;
class Touch;
class TouchListener;
}  // namespace engine
class TopPanel;

// The screen before every level: three power-up cards for the level, bought with a video or
// diamonds, one of them chosen with USE, and START GAME, which opens the level start popup.
class PowerUp : public engine::Layer {
public:
    static constexpr int SlotCount = 3;
    static constexpr int PowerUpKindCount = 5;
    static constexpr int WelcomeScreenTag = 2670;
    static constexpr const char* VideoRewardKey = "item__3";
    static constexpr std::array<engine::Point, SlotCount> CardHomes{engine::Point{336, 337}, engine::Point{555, 337},
                                                                    engine::Point{775, 337}};

    static PowerUp* create();
    bool init() override;
    void update(float dt) override;

    // The entry animation; run after building and again when the level start popup closes.
    void Start_Vocal();
    // Brings the back button in; the popups opened over this screen resume it through here.
    void EnterPowerUp();
    void InfoAboutPowerUP();
    void PowerUpSetInPopup(int slot, int id, bool locked, int unlockLevel);
    void WhichpopupDisplay(int slot, int count);
    // The attention marks of this screen's achievements and daily-challenge buttons, which wait
    // off the screen; the popups opened over it set them as they do on the map.
    void checkDailyChallengeCompleted();
    void HideShowAchievementExclmPower(bool shown);
    // Takes no tap for `seconds`.
    void Touch_Method(float seconds);

    void EnableTouch();
    void DisableTouch();
    void EnableKeyBack();
    void DisableKeyBack();

    bool onTouchesBegan(const engine::Touch& touch);
    void onTouchesMoved(const engine::Touch& touch);
    void onTouchesEnded(const engine::Touch& touch);

    // The power-up slot `slot` offers on `level` (1..60; other levels read the nearest row), and
    // whether the slot is still locked there.
    static int OfferedPowerUp(int level, int slot);
    static bool IsSlotLocked(int level, int slot);
    static int UnlockLevel(int slot);

    int price() const { return Price; }
    int selectedSlot() const { return SelectedSlot; }
    engine::Node* content() const { return Content; }
    engine::Sprite* card(int slot) const { return Slots[index(slot)].card; }
    engine::Sprite* buyButton(int slot) const { return Slots[index(slot)].buy; }
    engine::Sprite* useButton(int slot) const { return Slots[index(slot)].use; }
    engine::Sprite* closeButton(int slot) const { return Slots[index(slot)].close; }
    engine::Sprite* counter(int slot) const { return Slots[index(slot)].counter; }
    engine::Label* counterLabel(int slot) const { return Slots[index(slot)].count; }
    engine::Label* priceLabel(int slot) const { return Slots[index(slot)].price; }
    engine::Label* cardText(int slot) const { return Slots[index(slot)].text; }
    engine::Sprite* startButton() const { return StartButton; }
    engine::Sprite* backButton() const { return BackButton; }
    engine::Sprite* achievementMark() const { return AchievementMark; }
    engine::Sprite* dailyMark() const { return DailyMark; }

private:
    struct Slot {
        engine::Sprite* card = nullptr;
        engine::Sprite* buy = nullptr;
        engine::Sprite* use = nullptr;
        engine::Sprite* close = nullptr;
        engine::Sprite* counter = nullptr;
        engine::Label* count = nullptr;
        engine::Label* price = nullptr;
        engine::Label* text = nullptr;
    };
    static std::size_t index(int slot) { return static_cast<std::size_t>(slot); }

    void CreateSlot(int slot);
    void CreateMarks();
    void GoBack();
    void StartGame();
    void Select(int slot);
    void Deselect(int slot);
    void Buy(int slot);
    void GrantVideoReward();
    void OpenShortageOfDiamonds();
    void OpenLevelStart();
    TopPanel* CurrencyBar() const;
    bool IsLocked() const;

    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Point TouchLocation;
    engine::Node* Lock = nullptr;
    engine::Node* Content = nullptr;
    std::array<Slot, SlotCount> Slots{};
    engine::Sprite* StartButton = nullptr;
    engine::Sprite* BackButton = nullptr;
    engine::Sprite* AchievementMark = nullptr;
    engine::Sprite* DailyMark = nullptr;
    int Price = 4;
    int SelectedSlot = -1;
};
