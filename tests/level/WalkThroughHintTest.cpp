#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/level/WalkThroughHint.h"
#include "Classes/state/GameGlobals.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

namespace {

using engine::Point;

// Stands in for the floor under the overlay: it takes every touch that reaches it.
class TouchRecorder : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        listener_ = engine::TouchListener::create();
        listener_->began = [this](const engine::Touch& touch) {
            touches.push_back(touch.location());
            return true;
        };
        listen(listener_.get());
        return true;
    }
    std::vector<Point> touches;

private:
    engine::RefPtr<engine::TouchListener> listener_;
};

// Where the hole stands, how it is stretched and what the panel says.
struct Spot {
    Point at;
    float scaleX;
    float scaleY;
    std::string text;
};

class WalkThrough : public test::GameTest {
protected:
    // A new overlay over a recorder.
    void SetUp() override {
        LanguageID = 0;
        towerPositions.clear();
        IPAD_ADJUST = 0;
        engine::Scene* scene = engine::Scene::create();
        below = engine::create<TouchRecorder>();
        scene->add(below);
        hint = WalkThroughHint::create();
        scene->add(hint, 999);
        engine::Director::get().runWithScene(scene);
    }

    // One step on, once the overlay has come up.
    void next() {
        hint->ShowHint();
        h.advance(0.35);
    }

    // The changing-room walk-through's first step: the hole on the customer at (239, 108),
    // scaled 0.4 x 0.9.
    void showFirstStep() {
        hint->CreateHintFor({3, 61});
        hint->HideHint();
        next();
        ASSERT_TRUE(hint->isVisible());
    }

    Spot spot() const {
        return {hint->hole()->position(), hint->hole()->scaleX(), hint->hole()->scaleY(), hint->instruction()->text()};
    }

    TouchRecorder* below = nullptr;
    WalkThroughHint* hint = nullptr;
};

constexpr Point FirstHole{239, 108};
// 43.2: the hole's horizontal scale on the first step.
constexpr float FirstRadius = WalkThroughHint::HoleRadius * 0.4f;

struct TapCase {
    const char* name;
    Point offset;
    bool through;
};

const TapCase TapCases[] = {
    {"Centre", {0, 0}, true},
    {"JustInsideRight", {FirstRadius - 0.5f, 0}, true},
    {"JustOutsideRight", {FirstRadius + 0.5f, 0}, false},
    {"JustOutsideAbove", {0, FirstRadius + 0.5f}, false},
    // The square reaches 2 further left and down than the touch itself.
    {"OneAndAHalfBeyondLeft", {-FirstRadius - 1.5f, 0}, true},
    {"TwoAndAHalfBeyondLeft", {-FirstRadius - 2.5f, 0}, false},
    {"OneAndAHalfBeyondBelow", {0, -FirstRadius - 1.5f}, true},
    {"WithinTheTallEllipseOutsideTheCircle", {0, FirstRadius + 20}, false},
    {"FarAway", {600, 300}, false},
};

class WalkThroughTap : public WalkThrough, public ::testing::WithParamInterface<TapCase> {};

// The hole passes a tap whose 2 x 2 square (up and right of the touch) meets the circle of 108
// times the hole's horizontal scale; the vertical scale plays no part.
TEST_P(WalkThroughTap, OnlyATapMeetingTheHoleReachesWhatLiesBelow) {
    showFirstStep();
    if (HasFatalFailure()) return;
    const TapCase& k = GetParam();
    h.tapAt({FirstHole.x + k.offset.x, FirstHole.y + k.offset.y});
    h.step(2);
    EXPECT_EQ(below->touches.size(), k.through ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Taps, WalkThroughTap, ::testing::ValuesIn(TapCases),
                         [](const ::testing::TestParamInfo<TapCase>& info) { return std::string(info.param.name); });

TEST_F(WalkThrough, HiddenTheOverlayTakesEveryTouch) {
    showFirstStep();
    if (HasFatalFailure()) return;
    hint->HideHint();
    h.tapAt(FirstHole);
    EXPECT_TRUE(below->touches.empty());
    EXPECT_TRUE(hint->lastTouch() == FirstHole);
}

const Spot CustomerSpot{{239, 108}, 0.4f, 0.9f, "Tap on the customer"};
const Spot RoomSpot{{73, 490}, 0.5f, 0.9f, "Tap on the ChangeRoom"};
const Spot BillingSpot{{1055, 175}, 0.35f, 0.35f, "Take the coins & check out the customer"};

struct StepsCase {
    const char* name;
    std::vector<int> steps;
    std::vector<Spot> spots;
};

const StepsCase StepsCases[] = {
    {"ChangingRoom",
     {3, 61},
     {CustomerSpot, RoomSpot, {{73, 490}, 0.5f, 0.9f, "Tap on the Customer"}, BillingSpot, BillingSpot}},
    {"RingToolAndBack",
     {4, 41},
     {CustomerSpot,
      {{60, 248}, 0.4f, 0.4f, "Tap on the Chair"},
      {{724, 98}, 0.4f, 0.4f, "Take this tool"},
      {{60, 273}, 0.5f, 0.9f, "Come back to the customer"},
      BillingSpot,
      BillingSpot}},
    {"SewnCloth",
     {3, 68},
     {CustomerSpot,
      RoomSpot,
      {{342, 557}, 0.4f, 0.4f, "Take this tool"},
      {{431, 524}, 0.5f, 0.5f, "Tap on Sewing Machine"},
      {{406, 524}, 0.5f, 0.5f, "Tap on Cloth."},
      {{73, 490}, 0.5f, 0.9f, "Come back to the customer"},
      BillingSpot}},
    // A service with no step of its own (a second rail cloth) is passed over.
    {"StepWithoutARow", {3, 66}, {CustomerSpot, RoomSpot, BillingSpot}},
    {"NothingButUnknownSteps", {66, 67}, {CustomerSpot, BillingSpot}},
};

class WalkThroughSteps : public WalkThrough, public ::testing::WithParamInterface<StepsCase> {};

TEST_P(WalkThroughSteps, LeadsThroughEachStepOfTheCustomerThenStaysOnTheBillingComputer) {
    const StepsCase& k = GetParam();
    hint->CreateHintFor(k.steps);
    hint->HideHint();
    for (std::size_t i = 0; i < k.spots.size(); ++i) {
        next();
        const Spot got = spot();
        const Spot& want = k.spots[i];
        EXPECT_TRUE(got.at == want.at && got.scaleX == want.scaleX && got.scaleY == want.scaleY)
            << "step " << i << ": at (" << got.at.x << ", " << got.at.y << ") scale " << got.scaleX << " x "
            << got.scaleY;
        EXPECT_EQ(got.text, want.text) << "step " << i;
        EXPECT_EQ(hint->ring()->position().x, got.at.x);
        EXPECT_EQ(hint->ring()->scaleY(), got.scaleY);
        // The speech panel sits beside the hole, towards the middle of the screen.
        const engine::Rect panel = hint->speechPanel()->box();
        const engine::Rect hole = hint->hole()->box();
        const bool right = got.at.x > 568;
        EXPECT_FLOAT_EQ(right ? panel.origin.x + panel.size.width : panel.origin.x,
                        right ? hole.origin.x : hole.origin.x + hole.size.width)
            << "step " << i;
        EXPECT_FLOAT_EQ(panel.origin.y + panel.size.height / 2, hole.origin.y + hole.size.height / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Walks, WalkThroughSteps, ::testing::ValuesIn(StepsCases),
                         [](const ::testing::TestParamInfo<StepsCase>& info) { return std::string(info.param.name); });

TEST_F(WalkThrough, ShowsEachStepOnlyAfterAPause) {
    hint->CreateHintFor({3, 61});
    hint->HideHint();
    hint->ShowHint();
    h.advance(0.25);
    EXPECT_FALSE(hint->isVisible());
    h.advance(0.1);
    EXPECT_TRUE(hint->isVisible());
}

TEST_F(WalkThrough, ShowsTheBoosterPointerAtOnce) {
    hint->HintForUpgrade();
    hint->HideHint();
    hint->ShowHintForBooster();
    EXPECT_TRUE(hint->isVisible());
    const engine::Size window = engine::Director::get().windowSize();
    EXPECT_TRUE(spot().at == (Point{window.width - 270, window.height - 40}));
    EXPECT_EQ(spot().text, "Tap On The Button To Serve All The Customers");
    // Near the right edge the panel is on the left of the hole, 50 below its middle.
    const engine::Rect panel = hint->speechPanel()->box();
    const engine::Rect hole = hint->hole()->box();
    EXPECT_FLOAT_EQ(panel.origin.x + panel.size.width, hole.origin.x);
    EXPECT_FLOAT_EQ(panel.origin.y + panel.size.height / 2, hole.origin.y + hole.size.height / 2 - 50);
}

}  // namespace
