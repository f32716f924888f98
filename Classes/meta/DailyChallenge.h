#pragma once

#include <array>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class KeyListener;
class Label;
class Node;
class ProgressTimer;
class Sprite;
class Touch;
class TouchListener;
}  // namespace engine

// Today's three challenges with their progress and coins, each claimable once, and the time
// left until new ones at local midnight. Closing hides it and leaves it attached.
class DailyChallenge : public engine::Layer {
public:
    // A card's coin panel tag: claimable, and claimed (or not yet reached: any other tag).
    static constexpr int Claimable = 10;
    static constexpr int ClaimedTag = 11;

    static engine::Scene* createScene();
    static DailyChallenge* create();
    bool init() override;

    void Start_Vocal();
    void Create_PlayArea();
    void DailyChallengeSetInPopup(int card, const std::string& description, const std::string& picture,
                                  const std::string& title, int kind);
    // Shows the time left until the next local midnight.
    void TimerStart(float dt);
    void Touch_Method(float seconds);
    void EnableKeyBack();

    bool onTouchesBegan(const engine::Touch& touch);
    void onTouchesMoved(const engine::Touch& touch);
    void onTouchesEnded(const engine::Touch& touch);

    // Whether the popup is showing (a closed one stays attached at scale 0).
    bool isShowing() const;
    static int CoinReward(int kind);

    engine::Node* content() const { return Content; }
    engine::Sprite* closeButton() const { return CloseButton; }
    engine::Label* countdown() const { return Countdown; }
    engine::Sprite* card(int i) const { return Cards[index(i)].card; }
    engine::Sprite* coinPanel(int i) const { return Cards[index(i)].coinPanel; }
    engine::Label* coinLabel(int i) const { return Cards[index(i)].coinLabel; }
    engine::Label* countLabel(int i) const { return Cards[index(i)].count; }
    engine::ProgressTimer* progressBar(int i) const { return Cards[index(i)].bar; }
    engine::Label* completedLabel(int i) const { return Cards[index(i)].completed; }

private:
    struct Card {
        engine::Sprite* card = nullptr;
        engine::Sprite* coinPanel = nullptr;
        engine::Sprite* scoreBackground = nullptr;
        engine::Label* coinLabel = nullptr;
        engine::Label* description = nullptr;
        engine::Label* title = nullptr;
        engine::Label* count = nullptr;
        engine::Label* completed = nullptr;
        engine::ProgressTimer* bar = nullptr;
    };
    static std::size_t index(int i) { return static_cast<std::size_t>(i); }

    void Close();
    void Claim(int card);

    engine::RefPtr<engine::KeyListener> KeyListener;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Point TouchLocation;
    engine::Sprite* Backdrop = nullptr;
    engine::Node* Content = nullptr;
    engine::Sprite* CloseButton = nullptr;
    engine::Label* Countdown = nullptr;
    std::array<Card, 3> Cards{};
    std::array<int, 6> Progress{};
};
