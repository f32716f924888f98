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

class WalkThrough : public test::GameTest {
protected:
    void SetUp() override {
        LanguageID = 0;
        towerPositions.clear();
        IPAD_ADJUST = 0;
        fresh();
    }

    // A new overlay over a new recorder.
    void fresh() {
        engine::Scene* scene = engine::Scene::create();
        below = engine::create<TouchRecorder>();
        scene->add(below);
        hint = WalkThroughHint::create();
        scene->add(hint, 999);
        if (engine::Director::get().runningScene()) {
            engine::Director::get().replaceScene(scene);
            h.step();
        } else {
            engine::Director::get().runWithScene(scene);
        }
    }

    // One step on, once the overlay has come up.
    void next() {
        hint->ShowHint();
        h.advance(0.35);
    }

    struct Spot {
        Point at;
        float scaleX;
        float scaleY;
        std::string text;
    };
    Spot spot() const {
        return {hint->hole()->position(), hint->hole()->scaleX(), hint->hole()->scaleY(), hint->instruction()->text()};
    }

    TouchRecorder* below = nullptr;
    WalkThroughHint* hint = nullptr;
};

// The hole passes a tap whose 2 x 2 square (up and right of the touch) meets the circle of 108
// times the hole's horizontal scale; the vertical scale plays no part.
TEST_F(WalkThrough, OnlyATapMeetingTheHoleReachesWhatLiesBelow) {
    hint->CreateHintFor({3, 61});
    hint->HideHint();
    next();
    ASSERT_TRUE(hint->isVisible());
    const Point c{239, 108};
    const float r = WalkThroughHint::HoleRadius * 0.4f;  // 43.2; the vertical scale is 0.9
    struct Case {
        const char* name;
        Point offset;
        bool through;
    };
    const Case cases[] = {
        {"centre", {0, 0}, true},
        {"just inside, right", {r - 0.5f, 0}, true},
        {"just outside, right", {r + 0.5f, 0}, false},
        {"just outside, above", {0, r + 0.5f}, false},
        // The square reaches 2 further left and down than the touch itself.
        {"1.5 beyond, left", {-r - 1.5f, 0}, true},
        {"2.5 beyond, left", {-r - 2.5f, 0}, false},
        {"1.5 beyond, below", {0, -r - 1.5f}, true},
        {"within the tall ellipse, outside the circle", {0, r + 20}, false},
        {"far away", {600, 300}, false},
    };
    for (const Case& k : cases) {
        below->touches.clear();
        h.tapAt({c.x + k.offset.x, c.y + k.offset.y});
        h.step(2);
        EXPECT_EQ(below->touches.size(), k.through ? 1u : 0u) << k.name;
    }

    hint->HideHint();
    below->touches.clear();
    h.tapAt(c);
    EXPECT_TRUE(below->touches.empty()) << "hidden, the overlay still takes every touch";
    EXPECT_TRUE(hint->lastTouch() == c);
}

TEST_F(WalkThrough, LeadsThroughEachStepOfTheCustomerThenStaysOnTheBillingComputer) {
    const Spot customer{{239, 108}, 0.4f, 0.9f, "Tap on the customer"};
    const Spot room{{73, 490}, 0.5f, 0.9f, "Tap on the ChangeRoom"};
    const Spot billing{{1055, 175}, 0.35f, 0.35f, "Take the coins & check out the customer"};
    struct Case {
        const char* name;
        std::vector<int> steps;
        std::vector<Spot> spots;
    };
    const Case cases[] = {
        {"changing room", {3, 61}, {customer, room, {{73, 490}, 0.5f, 0.9f, "Tap on the Customer"}, billing, billing}},
        {"ring: tool and back",
         {4, 41},
         {customer,
          {{60, 248}, 0.4f, 0.4f, "Tap on the Chair"},
          {{724, 98}, 0.4f, 0.4f, "Take this tool"},
          {{60, 273}, 0.5f, 0.9f, "Come back to the customer"},
          billing,
          billing}},
        {"sewn cloth",
         {3, 68},
         {customer,
          room,
          {{342, 557}, 0.4f, 0.4f, "Take this tool"},
          {{431, 524}, 0.5f, 0.5f, "Tap on Sewing Machine"},
          {{406, 524}, 0.5f, 0.5f, "Tap on Cloth."},
          {{73, 490}, 0.5f, 0.9f, "Come back to the customer"},
          billing}},
        // A service with no step of its own (a second rail cloth) is passed over.
        {"step without a row", {3, 66}, {customer, room, billing}},
        {"nothing but unknown steps", {66, 67}, {customer, billing}},
    };
    for (const Case& k : cases) {
        fresh();
        hint->CreateHintFor(k.steps);
        hint->HideHint();
        for (std::size_t i = 0; i < k.spots.size(); ++i) {
            next();
            const Spot got = spot();
            const Spot& want = k.spots[i];
            EXPECT_TRUE(got.at == want.at && got.scaleX == want.scaleX && got.scaleY == want.scaleY)
                << k.name << " step " << i << ": at (" << got.at.x << ", " << got.at.y << ") scale " << got.scaleX
                << " x " << got.scaleY;
            EXPECT_EQ(got.text, want.text) << k.name << " step " << i;
            EXPECT_EQ(hint->ring()->position().x, got.at.x);
            EXPECT_EQ(hint->ring()->scaleY(), got.scaleY);
            // The speech panel sits beside the hole, towards the middle of the screen.
            const engine::Rect panel = hint->speechPanel()->box();
            const engine::Rect hole = hint->hole()->box();
            const bool right = got.at.x > 568;
            EXPECT_FLOAT_EQ(right ? panel.origin.x + panel.size.width : panel.origin.x,
                            right ? hole.origin.x : hole.origin.x + hole.size.width)
                << k.name << " step " << i;
            EXPECT_FLOAT_EQ(panel.origin.y + panel.size.height / 2, hole.origin.y + hole.size.height / 2);
        }
    }
}

TEST_F(WalkThrough, ShowsEachStepOnlyAfterAPauseAndTheBoosterPointerAtOnce) {
    hint->CreateHintFor({3, 61});
    hint->HideHint();
    hint->ShowHint();
    h.advance(0.25);
    EXPECT_FALSE(hint->isVisible());
    h.advance(0.1);
    EXPECT_TRUE(hint->isVisible());

    fresh();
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
