#pragma once

#include <array>

#include "Classes/services/TapChoicePopup.h"
#include "engine/base/Ref.h"
#include "engine/scene/FrameAnimation.h"

// The cloth-selection service at the cupboard: the customer stands beside six outfits, one of
// which is right; only the hint hand shows which. The customer nods at the right one and
// shakes the head at the others.
class BoyGirlClothSelection : public TapChoicePopup {
public:
    static constexpr int Outfits = 6;

    static BoyGirlClothSelection* create();
    BoyGirlClothSelection();

    // Dresses the popup for the customer (1 boy or man, 2 girl or woman): their picture, their
    // six outfits and a new right one.
    void UpdateValue(int gender);

    engine::Sprite* customer() const { return customer_; }
    engine::Sprite* outfit(int index) const { return outfits_[static_cast<std::size_t>(index)]; }
    int rightOutfit() const { return rightOutfit_; }
    int lastTapped() const { return lastTapped_; }
    engine::FrameAnimation* yesAnimation() const { return yes_.get(); }
    engine::FrameAnimation* noAnimation() const { return no_.get(); }

protected:
    void buildGame() override;
    void onTouchesBegan(const engine::Touch& touch) override;

private:
    void drawRightOutfit();

    engine::Sprite* customer_ = nullptr;
    std::array<engine::Sprite*, Outfits> outfits_{};
    std::array<engine::Point, Outfits> places_{};
    int rightOutfit_ = 0;
    int lastTapped_ = 0;
    engine::RefPtr<engine::FrameAnimation> yes_;
    engine::RefPtr<engine::FrameAnimation> no_;
};
