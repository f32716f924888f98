#pragma once

#include <array>

#include "Classes/services/ServicePopup.h"

// The earring service: the customer's ears show the outlines of one wanted pair; the player taps
// the matching earring in each column, in either order, and the pair is won.
class EaringPopup : public ServicePopup {
public:
    static constexpr int PerColumn = 4;

    EaringPopup();
    static EaringPopup* create();

    void viewComplete() override;

    // Earrings from top to bottom. The left ones carry their number as tag, the right ones
    // 9 minus theirs, so the right column runs in the reverse order.
    engine::Sprite* leftEarring(int index) const { return left_[index]; }
    engine::Sprite* rightEarring(int index) const { return right_[index]; }
    engine::Sprite* leftOutline() const { return leftOutline_; }
    engine::Sprite* rightOutline() const { return rightOutline_; }
    int wantedPair() const { return wantedPair_; }
    bool isLeftPlaced() const { return leftPlaced_; }
    bool isRightPlaced() const { return rightPlaced_; }

protected:
    void buildGame() override;
    void onTouchesBegan(const engine::Touch& touch) override;
    void onTouchesMoved(const engine::Touch&) override {}
    void onTouchesEnded(const engine::Touch&) override {}

private:
    struct Side {
        const std::array<engine::Sprite*, PerColumn>& earrings;
        engine::Sprite* outline;
        const char* placedPicture;
        bool& placed;
        bool otherPlaced;
        engine::Sprite* otherMatch;
    };
    // Checks one column; true when the touch hit one of its earrings.
    bool pickFrom(const Side& side);
    engine::Sprite* matching(const std::array<engine::Sprite*, PerColumn>& column, int tag) const;

    int wantedPair_ = 1;
    std::array<engine::Sprite*, PerColumn> left_{};
    std::array<engine::Sprite*, PerColumn> right_{};
    engine::Sprite* leftOutline_ = nullptr;
    engine::Sprite* rightOutline_ = nullptr;
    bool leftPlaced_ = false;
    bool rightPlaced_ = false;
};
