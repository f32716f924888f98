#pragma once

#include <array>

#include "Classes/services/ServicePopup.h"

// The nail-colour service: the customer's bubble shows one of four polishes; the right bottle
// turns into a brush that follows the finger, and its tip paints each of five nails it touches.
// Lifting the finger puts the brush back; painted nails stay painted. The fifth nail wins.
// Played on a hand or on a foot, which differ only in their pictures and nail places.
class NailPolishPopup : public ServicePopup {
public:
    static constexpr int Bottles = 4;
    static constexpr int Nails = 5;

    engine::Sprite* bottle(int index) const { return bottles_[index]; }
    engine::Sprite* nail(int index) const { return nails_[index]; }
    engine::Sprite* marker(int index) const { return markers_[index]; }
    engine::Sprite* wantedPicture() const { return wanted_; }
    engine::Sprite* bubble() const { return bubble_; }
    engine::Sprite* brush() const { return brush_; }
    engine::Sprite* paintedPicture() const { return painted_; }
    int wantedPolish() const { return wantedPolish_; }
    bool isPainted(int nail) const { return isPainted_[nail]; }
    int paintedCount() const { return paintedCount_; }
    bool isBrushHeld() const { return brushHeld_; }

protected:
    enum class Limb { Hand, Foot };
    explicit NailPolishPopup(Limb limb);

    void buildGame() override;
    void onTouchesBegan(const engine::Touch& touch) override;
    void onTouchesMoved(const engine::Touch& touch) override;
    void onTouchesEnded(const engine::Touch& touch) override;

private:
    void startHint(float delay);
    void ToolTouchEnd();

    Limb limb_;
    // The %d of the hand's or foot's picture name.
    int pictureIndex_ = 1;
    std::array<engine::Sprite*, Bottles> bottles_{};
    engine::Sprite* painted_ = nullptr;
    engine::Sprite* bubble_ = nullptr;
    int wantedPolish_ = 1;
    engine::Sprite* wanted_ = nullptr;
    std::array<engine::Sprite*, Nails> nails_{};
    std::array<engine::Sprite*, Nails> markers_{};
    std::array<bool, Nails> isPainted_{};
    // Up to 5; 6 once the game is won.
    int paintedCount_ = 0;
    engine::Sprite* brush_ = nullptr;
    bool brushHeld_ = false;
    int pickedBottle_ = 0;
};

class NailPolish_HandPopup : public NailPolishPopup {
public:
    NailPolish_HandPopup() : NailPolishPopup(Limb::Hand) {}
    static NailPolish_HandPopup* create();
};

class NailPolish_LegPopup : public NailPolishPopup {
public:
    NailPolish_LegPopup() : NailPolishPopup(Limb::Foot) {}
    static NailPolish_LegPopup* create();
};
