#pragma once

#include <array>

#include "Classes/services/ServicePopup.h"

// The cloth-pair service: three upper garments hang on the upper rail and three lower ones on the
// lower rail, and the mannequin is dressed with a pair that belongs together. The first pick is
// free and can be changed on its rail; the pick from the other rail must match it. Girls get
// tops and skirts, boys shirts and jeans.
class ReadyClothPopup : public ServicePopup {
public:
    static constexpr int PerRail = 3;

    void viewComplete() override;

    // Upper garment n carries tag n; lower garments 1, 2 and 3 carry tags 3, 1 and 2, so upper n
    // goes with the lower garment tagged n.
    engine::Sprite* upper(int index) const { return upper_[index]; }
    engine::Sprite* lower(int index) const { return lower_[index]; }
    engine::Sprite* upperHanger(int index) const { return upperHangers_[index]; }
    engine::Sprite* lowerHanger(int index) const { return lowerHangers_[index]; }
    engine::Sprite* wornUpper() const { return wornUpper_; }
    engine::Sprite* wornLower() const { return wornLower_; }
    bool isUpperChosen() const { return upperChosen_; }
    bool isLowerChosen() const { return lowerChosen_; }
    int chosenUpper() const { return chosenUpper_; }
    int chosenLower() const { return chosenLower_; }
    engine::Node* draggedNode() const { return dragged_; }

protected:
    enum class Wearer { Girl, Boy };
    explicit ReadyClothPopup(Wearer wearer);

    void buildGame() override;
    void onTouchesBegan(const engine::Touch& touch) override;
    void onTouchesMoved(const engine::Touch& touch) override;
    void onTouchesEnded(const engine::Touch&) override {}

private:
    // Each returns whether the touch hit a garment of its rail.
    bool pickUpper();
    bool pickLower();
    void dress(engine::Sprite* garment, engine::Sprite* hanger, engine::Sprite* worn, engine::Point place,
               const char* picture, int number);

    Wearer wearer_;
    std::array<engine::Sprite*, PerRail> upper_{};
    std::array<engine::Sprite*, PerRail> lower_{};
    std::array<engine::Sprite*, PerRail> upperHangers_{};
    std::array<engine::Sprite*, PerRail> lowerHangers_{};
    engine::Sprite* wornUpper_ = nullptr;
    engine::Sprite* wornLower_ = nullptr;
    bool upperChosen_ = false;
    bool lowerChosen_ = false;
    int chosenUpper_ = 0;
    int chosenLower_ = 0;
    engine::Node* dragged_ = nullptr;
};

class ReadyClothGirlPopup : public ReadyClothPopup {
public:
    ReadyClothGirlPopup() : ReadyClothPopup(Wearer::Girl) {}
    static ReadyClothGirlPopup* create();
};

class ReadyClothBoyPopup : public ReadyClothPopup {
public:
    ReadyClothBoyPopup() : ReadyClothPopup(Wearer::Boy) {}
    static ReadyClothBoyPopup* create();
};
