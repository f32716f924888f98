#pragma once

#include <array>

#include "Classes/services/ServicePopup.h"

namespace engine {
class ClippingNode;
}

// The measuring service at the cloth showcase: a tag shows the wanted measurement, and the
// player slides the tape an inch at a time with Next and Prev until that number lies under the
// arrow; the tick then draws itself and the game is won.
class MeasurementPopup : public ServicePopup {
public:
    static constexpr int Numbers = 6;
    // The number under the arrow.
    static constexpr int UnderArrow = 3;
    static constexpr int FirstNumber = 21;

    static MeasurementPopup* create();
    MeasurementPopup();

    // The measurement check: when the number under the arrow is the wanted one, the buttons die
    // and the tick draws itself before the win.
    void viewComplete() override;
    // An idle action of `seconds` on the popup's back picture.
    void ThochMethod(float seconds);

    int wantedMeasurement() const { return wanted_; }
    int offset() const { return offset_; }
    engine::Label* wantedLabel() const { return wantedLabel_; }
    engine::Label* number(int index) const { return numbers_[static_cast<std::size_t>(index)]; }
    engine::Sprite* nextButton() const { return next_; }
    engine::Sprite* prevButton() const { return prev_; }
    engine::Sprite* tape() const { return tape_; }
    engine::ClippingNode* tapeClip() const { return clip_; }
    // The tick drawn over the matching number; none before the match.
    engine::ProgressTimer* tick() const { return tick_; }

protected:
    void buildGame() override;
    void onTouchesBegan(const engine::Touch& touch) override;
    void onTouchesMoved(const engine::Touch&) override {}
    void onTouchesEnded(const engine::Touch&) override {}

private:
    // Moves the tape one inch; `step` is +1 (Next) or -1 (Prev).
    void slide(engine::Sprite* button, int step);

    int wanted_ = 27;
    int offset_ = 0;
    engine::Label* wantedLabel_ = nullptr;
    std::array<engine::Label*, Numbers> numbers_{};
    engine::Sprite* next_ = nullptr;
    engine::Sprite* prev_ = nullptr;
    engine::Sprite* tape_ = nullptr;
    engine::ClippingNode* clip_ = nullptr;
    engine::ProgressTimer* tick_ = nullptr;
};
