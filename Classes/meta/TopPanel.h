#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/WallClock.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine

// The level map's currency bar: coins, diamonds and store units, each slot opening the shop on
// its tab, and the store-unit clock that gives 5 units every three minutes while the player has
// 49 or fewer.
//
// Every balance change on the meta screens goes through here. The store always holds the true
// balance: a credit is written the moment it is made and a debit at once; the flying icons and
// the counting labels only show it, so leaving the map mid-flight keeps the currency.
class TopPanel : public engine::Layer {
public:
    // Slot order, which is also the shop's tab number.
    enum Slot : int { CoinSlot = 0, DiamondSlot = 1, StoreSlot = 2 };

    static TopPanel* create();
    bool init() override;
    void update(float dt) override;

    // Credits n now, then flies three icons from `from` (in the bar's space, IPAD_ADJUST added to
    // its y) into the slot; the count rises when the last one lands. n = 0 only plays the flight.
    void AddCoinToPanel(int n, engine::Point from);
    void AddDiamondToPanel(int n, engine::Point from);
    void AddStoreToPanel(int n, engine::Point from);
    // Debits n at once and counts the slot down. A debit of 0 or less does nothing.
    void DecCoinToPanel(int n);
    void DecDiamondToPanel(int n);
    void DecStoreToPanel(int n);

    // Starts the clock below 50 units, stops it from 50, and catches a running one up.
    void TimerStart();
    // Remembers the wall-clock moment with the countdown, so a later bar can catch up.
    void SaveTimer();
    // The clock's one-second tick.
    void Timer();
    // The whole seconds from a moment saved in local time to now. The saved moment carries no
    // year: one more than half a year ahead of now was saved before New Year.
    std::int64_t getTimeDifference(engine::LocalTime saved) const;

    void DisableTouchForTime(float seconds);
    void EnableTouch();
    void DisableTouch();
    void EnabledKeyBack();
    void DisableKeyBack();

    engine::Layer* panelLayer() const { return PanelLayer; }
    engine::Sprite* slot(int i) const { return Slots[static_cast<std::size_t>(i)]; }
    engine::Label* countLabel(int i) const { return Counts[static_cast<std::size_t>(i)]; }
    engine::Sprite* clock() const { return Clock; }
    engine::Label* minutesLabel() const { return MinutesLabel; }
    engine::Label* secondsLabel() const { return SecondsLabel; }
    bool isClockTicking() const;
    // Credited but not yet landed, per slot.
    int inFlight(int i) const { return InFlight[static_cast<std::size_t>(i)]; }
    engine::TouchListener* touchListener() const { return Listener.get(); }
    engine::KeyListener* keyListener() const { return KeyBack.get(); }
    engine::Point lastTouch() const { return TouchLocation; }

private:
    void createPlayArea();
    void createClock();
    bool onTouchesBegan(const engine::Touch& touch);
    void credit(Slot slot, int n, engine::Point from);
    void debit(Slot slot, int n);
    void landCredit(Slot slot, int n);
    // Counts the slot's label from what it shows to the balance less what is still flying.
    void countTo(Slot slot, float seconds);
    void showCount(Slot slot);
    int balance(Slot slot) const;
    void showCountdown();
    // A fresh 03:00, saved.
    void beginClock();
    void stopClock();
    void scheduleTick();
    void catchUp();

    engine::RefPtr<engine::KeyListener> KeyBack;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::Point TouchLocation;
    engine::Layer* PanelLayer = nullptr;
    std::array<engine::Sprite*, 3> Slots{};
    std::array<engine::Sprite*, 3> Symbols{};
    std::array<engine::Label*, 3> Counts{};
    engine::Sprite* Clock = nullptr;
    engine::Label* MinutesLabel = nullptr;
    engine::Label* SecondsLabel = nullptr;
    engine::Label* ColonLabel = nullptr;
    std::array<int, 3> InFlight{};
    std::array<int, 3> Shown{};
};
