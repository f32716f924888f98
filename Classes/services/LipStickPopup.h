#pragma once

#include <array>

#include "Classes/services/ServicePopup.h"

// The lipstick service: the customer's bubble shows one of four lipsticks; the player picks the
// matching one and rubs it over the lips, which colour in a step for every hidden spot the
// stick's tip passes, until they are fully coloured. Lifting the finger keeps the colour so far.
class LipStickPopup : public ServicePopup {
public:
    static constexpr int Lipsticks = 4;
    static constexpr int RubSpots = 46;

    static LipStickPopup* create();
    LipStickPopup();

    void viewComplete() override;

    // Lipstick 1 to 4.
    engine::Sprite* lipstick(int number) const { return lipsticks_[static_cast<std::size_t>(number - 1)]; }
    engine::Sprite* rubSpot(int index) const { return spots_[static_cast<std::size_t>(index)]; }
    engine::Sprite* lips() const { return lips_; }
    engine::Sprite* stick() const { return stick_; }
    engine::Sprite* rubbingHand() const { return rubbingHand_; }
    engine::Sprite* wantedPicture() const { return wanted_; }
    int wantedLipstick() const { return wantedLipstick_; }
    bool isHolding() const { return holding_; }
    bool isDone() const { return done_; }

protected:
    void buildGame() override;
    void onTouchesBegan(const engine::Touch& touch) override;
    void onTouchesMoved(const engine::Touch& touch) override;
    void onTouchesEnded(const engine::Touch& touch) override;

private:
    void ToolTouchEnd();
    // One rub over a spot: the lips take 10 more opacity, and full colour wins.
    void colourLips();
    engine::Point inBody(engine::Point popupPoint) const;

    engine::Sprite* rubbingHand_ = nullptr;
    std::array<engine::Sprite*, Lipsticks> lipsticks_{};
    std::array<engine::Sprite*, RubSpots> spots_{};
    engine::Sprite* lips_ = nullptr;
    engine::Sprite* stick_ = nullptr;
    engine::Sprite* wanted_ = nullptr;
    int wantedLipstick_ = 1;
    int picked_ = 0;
    bool holding_ = false;
    bool done_ = false;
};
