#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class ProgressTimer;
class Sprite;
}  // namespace engine

// The salon floor's heads-up display: the level countdown, the coins earned against the coin
// target on a bar with three stars, and the customers served against the customer target. It
// is where a level's earnings are counted, and it writes the level result into the progress
// store whenever the clock stops.
//
// Earnings count the moment they are handed in; the flying coins, the bar, the stars and the
// coin label only show them. So a level that ends while coins are still in the air keeps them.
class CommonPlayAreaTopPanel : public engine::Layer {
public:
    // What the panel needs of the floor it is added to: the call when the time is over.
    class Floor {
    public:
        virtual ~Floor() = default;
        virtual void TimerOverCallback() = 0;
    };

    static CommonPlayAreaTopPanel* create();
    bool init() override;

    void setTimer(float minutes, float seconds);
    void setCustomerTarget(int target);
    void setCoinTarget(int target);

    // Starts the countdown, one step a second. Calling it again restarts the second instead of
    // adding a second countdown.
    void ActivateTopPanel();
    void Timer();
    // Stores the level result, then stops the countdown. May run several times; each run
    // stores the current values.
    void stopTimer();
    void setAllStatus();

    // A billed customer's coins and tips, flying from `position` into the bar.
    void AddCoinToPanel(int coins, engine::Point position, float patiencePercent, int tips);
    void AddComputerCoin(engine::Point position);
    // A praise word with bonus coins; `style` 1 to 6 picks the word and its colour.
    void AddAppriciationCoin(int coins, engine::Point position, int style);
    void IncreaseCoinProgress(float coins);
    void DecreseCoinInpanel(float coins);
    void IncreaseCustomerCount();
    bool checkIsAllCustomerServed() const { return AllCustomerServed; }

    void EnableTouch();
    void DisableTouch();

    int timerMinute() const { return TimerMinute; }
    int timerSecond() const { return TimerSecond; }
    int customerTarget() const { return CustomerTarget; }
    int servedCustomer() const { return ServedCustomer; }
    int coinTarget() const { return CoinTarget; }
    int levelCoins() const { return LevelCoins; }
    int levelTips() const { return LevelTips; }
    // Coins counted but still flying towards the bar.
    int coinsInFlight() const { return CoinsInFlight; }
    engine::Point coinFlyTarget() const { return CoinFlyTarget; }
    // The last touch, in the panel's space.
    engine::Point lastTouch() const { return TouchLocation; }

    engine::Sprite* background() const { return Background; }
    engine::Sprite* coinIcon() const { return CoinIcon; }
    engine::Label* coinLabel() const { return CoinLabel; }
    engine::ProgressTimer* coinBar() const { return CoinBar; }
    // Star 1 to 3.
    engine::Sprite* starBackground(int star) const { return StarBackground[static_cast<std::size_t>(star - 1)]; }
    engine::ProgressTimer* starFill(int star) const { return StarFill[static_cast<std::size_t>(star - 1)]; }
    engine::Label* servedLabel() const { return ServedLabel; }
    engine::Label* targetLabel() const { return TargetLabel; }
    engine::Label* minutesLabel() const { return MinutesLabel; }
    engine::Label* secondsLabel() const { return SecondsLabel; }
    engine::TouchListener* touchListener() const { return Listener.get(); }

private:
    // A star counts as earned once its fill has started.
    bool isStarEarned(int star) const;
    // `coins` of those counted have landed: the bar, the stars and the label catch up.
    void LandCoins(int coins);
    void ShowCoinProgress();
    void StarCheck();
    void FillStar(int star);
    void JumpCoinIcon(float seconds, int jumps, int flips);

    int TimerMinute = 0;
    int TimerSecond = 0;
    int CustomerTarget = 0;
    int ServedCustomer = 0;
    bool AllCustomerServed = false;
    int CoinTarget = 0;
    int LevelCoins = 0;
    int LevelTips = 0;
    int CoinsInFlight = 0;
    engine::Point CoinFlyTarget;
    engine::Point TouchLocation;
    std::array<std::string, 5> AppriciationWords{"Quick!", "Nice!", "Cool!", "Great!", "Combo!"};

    engine::Sprite* Background = nullptr;
    engine::ProgressTimer* CoinBar = nullptr;
    engine::Sprite* CoinIcon = nullptr;
    engine::Label* CoinLabel = nullptr;
    std::array<engine::Sprite*, 3> StarBackground{};
    std::array<engine::ProgressTimer*, 3> StarFill{};
    engine::Label* ServedLabel = nullptr;
    engine::Label* TargetLabel = nullptr;
    engine::Label* MinutesLabel = nullptr;
    engine::Label* SecondsLabel = nullptr;
    engine::RefPtr<engine::TouchListener> Listener;
};
