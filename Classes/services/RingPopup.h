#pragma once

#include <array>

#include "Classes/services/ServicePopup.h"

// The ring service: the customer's bubble shows the wanted ring and the wanted stone; the player
// taps the ring, which goes on the stand, and then the stone, which is set on it. A stone before
// its ring counts as wrong.
class RingPopup : public ServicePopup {
public:
    static constexpr int PerColumn = 4;

    RingPopup();
    static RingPopup* create();

    void viewComplete() override;

    // From top to bottom, each tagged with its number.
    engine::Sprite* ring(int index) const { return rings_[index]; }
    engine::Sprite* stone(int index) const { return stones_[index]; }
    engine::Sprite* bubble() const { return bubble_; }
    engine::Sprite* wantedRingPicture() const { return wantedRing_; }
    engine::Sprite* wantedStonePicture() const { return wantedStone_; }
    engine::Sprite* placedRing() const { return placedRing_; }
    engine::Sprite* placedStone() const { return placedStone_; }
    bool isRingPlaced() const { return ringPlaced_; }
    bool isStonePlaced() const { return stonePlaced_; }

protected:
    void buildGame() override;
    void onTouchesBegan(const engine::Touch& touch) override;
    void onTouchesMoved(const engine::Touch&) override {}
    void onTouchesEnded(const engine::Touch&) override {}

private:
    // Each returns whether to stop looking at the touch.
    bool pickRing();
    void pickStone();

    std::array<engine::Sprite*, PerColumn> rings_{};
    std::array<engine::Sprite*, PerColumn> stones_{};
    engine::Sprite* bubble_ = nullptr;
    engine::Sprite* wantedRing_ = nullptr;
    engine::Sprite* wantedStone_ = nullptr;
    engine::Sprite* placedRing_ = nullptr;
    engine::Sprite* placedStone_ = nullptr;
    bool ringPlaced_ = false;
    bool stonePlaced_ = false;
};
