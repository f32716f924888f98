#pragma once

#include <deque>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace engine {
class ClippingNode;
class Label;
class Sprite;
}  // namespace engine

// The floor's tutorial overlay: the screen darkened but for a round hole over the one place to
// tap next, a speech panel with an instruction beside the hole, and only taps that meet the
// hole let through to the floor. Hidden, it still takes every touch, so the floor cannot be
// tapped while a tutorial customer walks.
//
// A walk-through follows one customer's steps (a station kind when it changes, then each
// service): every ShowHint moves the hole on to the next place; after the last service it
// points at the billing computer, and stays there.
class WalkThroughHint : public engine::Layer {
public:
    // The hole's picture is 216 wide: at scale 1 a tap within this of its centre goes through.
    static constexpr float HoleRadius = 108;

    static WalkThroughHint* create();
    bool init() override;

    // Builds the views for a walk-through of these steps.
    void CreateHintFor(const std::vector<int>& activities);
    // Builds the views for a pointer at one button.
    void HintForUpgrade();
    // Shows the overlay after 0.3 s and moves on by one step.
    void ShowHint();
    // Shows the overlay at once over the serve-all button.
    void ShowHintForBooster();
    // Shows the overlay at once over the upgrade button.
    void ShowHintForUpgrade();
    void HideHint();
    void EnabledKeyBack();

    bool onTouchesBegan(const engine::Touch& touch);

    // Whether a touch at this point (in the overlay's space) meets the hole.
    bool meetsHole(engine::Point point) const;

    engine::Sprite* hole() const { return Hole; }
    engine::Sprite* ring() const { return Ring; }
    engine::Sprite* speechPanel() const { return Panel; }
    engine::Label* instruction() const { return Text; }
    // The last touch, in the overlay's space.
    engine::Point lastTouch() const { return TouchPoint; }

private:
    void buildViews(float characterY);
    void spotlight(engine::Point at, float scaleX, float scaleY);
    // The panel beside the hole, on the side away from the screen's edge, `drop` below its middle.
    void placePanel(float dropLeft, float dropRight);
    void setInstruction(const std::string& text);

    std::deque<int> HintActivities;
    std::deque<engine::Point> HintPlaces;
    int HintCurrent = 0;
    bool HintFirstStep = false;
    int HintClothStep = 0;

    engine::ClippingNode* Clip = nullptr;
    engine::Sprite* Hole = nullptr;
    engine::Sprite* Ring = nullptr;
    engine::Sprite* Panel = nullptr;
    engine::Label* Text = nullptr;
    engine::Point TouchPoint;
    engine::RefPtr<engine::TouchListener> Listener;
    engine::RefPtr<engine::KeyListener> KeyListener;
};
