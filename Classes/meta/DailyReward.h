#pragma once

#include <array>
#include <vector>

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

// The daily shell game: eight pots show coins or diamonds, close, circle the board, and the
// player picks one. A video buys one more turn; MISS OUT shows every pot and leaves.
class DailyReward : public engine::Layer {
public:
    static constexpr int PotCount = 8;
    // The backdrop's tag: whether a pick is allowed now.
    static constexpr int PickAllowed = 3;
    static constexpr int NoPick = 10;
    static constexpr const char* VideoRewardKey = "item3";

    static engine::Scene* createScene();
    static DailyReward* create();
    bool init() override;
    void update(float dt) override;

    void Start_Vocal();
    void Create_PlayArea();
    // Draws this turn's amounts: coins 80..100 and diamonds 1..4.
    void ValueSET();
    // One turn: the pots show what they hold, close and circle the board.
    void BoxEffectStart(float lead);
    void ResetDailyReward();
    void Touch_Method(float seconds);
    void EnableKeyBack();

    bool onTouchesBegan(const engine::Touch& touch);
    void onTouchesMoved(const engine::Touch& touch);
    void onTouchesEnded(const engine::Touch& touch);

    int coins() const { return Coins; }
    int diamonds() const { return Diamonds; }
    int pickState() const;
    engine::Sprite* pot(int j) const { return Pots[index(j)]; }
    engine::Sprite* item(int j) const { return Items[index(j)]; }
    engine::Sprite* closeButton() const { return CloseButton; }
    engine::Sprite* missOutButton() const { return MissOut; }
    engine::Sprite* videoButton() const { return WatchVideo; }
    engine::Node* content() const { return Content; }
    const std::vector<engine::Point>& slots() const { return Slots; }
    const std::vector<engine::Point>& shuffledSlots() const { return Shuffled; }

private:
    static std::size_t index(int j) { return static_cast<std::size_t>(j); }
    int AmountOf(int pot) const { return pot % 2 == 0 ? Coins : Diamonds; }
    void Pick(int pot);
    void Close();
    void MissOutAll();
    void AskForVideo();
    void AddBadge(int pot, float y, const char* font, engine::Size box);

    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Point TouchLocation;
    int Coins = 0;
    int Diamonds = 0;
    std::vector<engine::Point> Slots;
    std::vector<engine::Point> Shuffled;
    engine::Sprite* CurrentReward = nullptr;
    std::array<engine::Sprite*, PotCount> Pots{};
    std::array<engine::Sprite*, PotCount> Markers{};
    std::array<engine::Sprite*, PotCount> Lids{};
    std::array<engine::Sprite*, PotCount> Items{};
    engine::Sprite* Backdrop = nullptr;
    engine::Node* Content = nullptr;
    engine::Sprite* CloseButton = nullptr;
    engine::Label* PickOne = nullptr;
    engine::Sprite* MissOut = nullptr;
    engine::Sprite* WatchVideo = nullptr;
};
