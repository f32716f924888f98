#pragma once

#include <array>

#include "Classes/services/TapChoicePopup.h"

// The hat service: a statue of the customer wears a hat in one of five patterns, and the player
// taps the matching swatch.
class HatPopup : public TapChoicePopup {
public:
    static constexpr int Patterns = 5;

    static HatPopup* create();
    HatPopup();

    // Dresses the statue for the customer (1 boy or man, 2 girl or woman) and draws the wanted
    // pattern again.
    void UpdateValue(int gender);

    engine::Sprite* statue() const { return statue_; }
    engine::Sprite* hat() const { return hat_; }
    // Pattern 1 to 5.
    engine::Sprite* swatch(int pattern) const { return swatches_[static_cast<std::size_t>(pattern - 1)]; }
    int wantedPattern() const { return wantedPattern_; }
    int lastTapped() const { return lastTapped_; }

protected:
    void buildGame() override;
    void onTouchesBegan(const engine::Touch& touch) override;

private:
    void drawWantedPattern(int gender);

    engine::Sprite* statue_ = nullptr;
    engine::Sprite* hat_ = nullptr;
    std::array<engine::Sprite*, Patterns> swatches_{};
    int wantedPattern_ = 1;
    int lastTapped_ = 0;
};
