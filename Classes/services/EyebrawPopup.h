#pragma once

#include <array>

#include "Classes/services/ServicePopup.h"

// The eyebrow service: outlines of the wanted shape sit above both eyes, and eight shapes lie in
// a panel below. Dragging the matching shape onto an outline colours that eyebrow; a wrong shape
// makes that side's colour flash and shake. Both sides coloured, in either order, win.
class EyebrawPopup : public ServicePopup {
public:
    static constexpr int Shapes = 8;
    enum Side { Left, Right };

    static EyebrawPopup* create();
    EyebrawPopup();

    // Wins once both sides are coloured.
    void viewComplete() override;

    // Shape 1 to 8.
    engine::Sprite* shape(int number) const { return shapes_[static_cast<std::size_t>(number - 1)]; }
    engine::Point home(int number) const;
    engine::Sprite* outline(Side side) const { return outlines_[side]; }
    engine::Sprite* colour(Side side) const { return colours_[side]; }
    int wantedShape() const { return wantedShape_; }
    bool isDone(Side side) const { return done_[side]; }
    bool isDragging() const { return dragging_; }

protected:
    void buildGame() override;
    void onTouchesBegan(const engine::Touch& touch) override;
    void onTouchesMoved(const engine::Touch& touch) override;
    void onTouchesEnded(const engine::Touch& touch) override;

private:
    void ToolTouchEnd();
    void dropOn(Side side);
    // The sliding hint from the wanted shape to a side's colour.
    void hintTowards(Side side, float delay);

    std::array<engine::Sprite*, Shapes> shapes_{};
    std::array<engine::Sprite*, 2> outlines_{};
    std::array<engine::Sprite*, 2> colours_{};
    std::array<bool, 2> done_{};
    int wantedShape_ = 1;
    int picked_ = 0;
    bool dragging_ = false;
};
