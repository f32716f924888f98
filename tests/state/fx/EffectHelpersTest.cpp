/*
 * Runs the scale, shake, particle and sprite helpers on real nodes and compares the nodes at
 * chosen times with numbers worked out by hand. A typical test adds a node to scene_, calls
 * startClock, starts the effect and moves on with stepTo, whose times count from that startClock
 * call. The timed tables of cases share one scene and one clock, so a case restarts the clock and
 * detaches its node before the next begins. Action counts are read after the last point, to show
 * that an effect has ended and left nothing running.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/state/EffectHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Ref.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/state/fx/FxTestSupport.h"

namespace {

using fx_test::Fit;
using fx_test::FitX;
using fx_test::FitY;

struct ScaleAt {
    double seconds;
    float sx, sy;
};

// The sprite passed to run is already in the scene at the start scale. The path must be in rising
// time order, because stepTo takes no step for a time already passed.
struct ScaleCase {
    const char* name;
    float startX, startY;  // the node's scale before the effect
    std::function<void(engine::Sprite*)> run;
    std::vector<ScaleAt> path;  // the last point is where the effect ends
};

class ScaleEffectTest : public fx_test::FxTest {};

// Each effect passes through its key scales at its exact times and leaves the node with no
// action of its own running.
TEST_F(ScaleEffectTest, ScaleEffectsPassTheirKeyScalesAndEnd) {
    // TapEffect's middle points are the target scale times 1.1 and 0.9 with the axes swapped: a
    // target of 2 gives 2.2 and 1.8, then 1.8 and 2.2, then 2. The jelly with duration 0.9 and
    // delay 0.5 squeezes at 0.5 s and takes steps of 0.9 / 3 = 0.3 s, so its keys fall at 0.8, 1.1
    // and 1.4 s; the point at 0.45 s shows the node untouched while it waits.
    const std::vector<ScaleCase> cases = {
        {"TapEffect at the normal scale", 1, 1, [](engine::Sprite* s) { TapEffect(s, 1, 1); },
         {{0.1, 1.1f, 0.9f}, {0.2, 0.9f, 1.1f}, {0.3, 1, 1}}},
        {"TapEffect ends at the scale given, not at 1", 1, 1, [](engine::Sprite* s) { TapEffect(s, 2, 2); },
         {{0.1, 2.2f, 1.8f}, {0.2, 1.8f, 2.2f}, {0.3, 2, 2}}},
        {"TapEffect on a squeezed node", 0.5f, 0.5f, [](engine::Sprite* s) { TapEffect(s, 0.5f, 1.5f); },
         {{0.1, 0.55f, 1.35f}, {0.2, 0.45f, 1.65f}, {0.3, 0.5f, 1.5f}}},
        {"ItemEffect1 wobbles around the current scale", 0.5f, 0.5f, [](engine::Sprite* s) { ItemEffect1(s); },
         {{0.05, 0.7f, 0.3f}, {0.1, 0.3f, 0.7f}, {0.15, 0.5f, 0.5f}}},
        {"BouncingJelly on a sprite waits, squeezes at once, then bounces in thirds", 0.5f, 0.5f,
         [](engine::Sprite* s) { BouncingJelly(s, 0.9f, 0.5f); },
         {{0.45, 0.5f, 0.5f}, {0.5, 0.85f, 1.0f}, {0.8, 1, 1}, {1.1, 1.1f, 1.2f}, {1.4, 1, 1}}},
        {"ScaleInOutEffectOnce pulses once around the fit scale", 1, 1,
         [](engine::Sprite* s) { ScaleInOutEffectOnce(s); },
         {{0.2, Fit * 1.1f, Fit * 1.1f}, {0.4, Fit, Fit}}},
    };
    for (const ScaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new sprite per case keeps the scale and actions of one effect out of the next one's
        // readings.
        engine::Sprite* sprite = engine::Sprite::create("Ep_Close.png");
        sprite->setScale(c.startX, c.startY);
        scene_->add(sprite);
        startClock();
        c.run(sprite);
        for (const ScaleAt& at : c.path) {
            stepTo(at.seconds);
            EXPECT_NEAR(sprite->scaleX(), at.sx, 1e-3) << "at " << at.seconds << " s";
            EXPECT_NEAR(sprite->scaleY(), at.sy, 1e-3) << "at " << at.seconds << " s";
        }
        // An action that reaches its end on the last point may still be listed on that frame, so
        // one more frame passes before the count.
        h.step();
        EXPECT_EQ(sprite->actionCount(), 0u);
        sprite->detach();
    }
}

// The bar's jelly gives every step the whole duration, so it lasts three times as long as the
// sprite's.
TEST_F(ScaleEffectTest, BouncingJellyOnABarTakesTheDurationPerStep) {
    engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::create("Ep_Close.png"));
    scene_->add(bar);
    startClock();
    BouncingJelly(bar, 0.4f, 0.2f);
    // With duration 0.4 and delay 0.2 the three steps after the wait end at 0.6, 1.0 and 1.4 s;
    // thirds of the duration would have finished by 0.6 s.
    const ScaleAt path[] = {{0.15, 1, 1}, {0.6, 1.2f, 0.9f}, {1.0, 0.85f, 1}, {1.4, 1, 1}};
    for (const ScaleAt& at : path) {
        stepTo(at.seconds);
        EXPECT_NEAR(bar->scaleX(), at.sx, 1e-3) << "at " << at.seconds << " s";
        EXPECT_NEAR(bar->scaleY(), at.sy, 1e-3) << "at " << at.seconds << " s";
    }
    h.step();
    EXPECT_EQ(bar->actionCount(), 0u);
}

TEST_F(ScaleEffectTest, TwoTapEffectsBothRunAndTheLaterScaleWins) {
    engine::Sprite* button = engine::Sprite::create("Ep_Close.png");
    scene_->add(button);
    TapEffect(button, 1, 1);
    h.step(3);
    TapEffect(button, 2, 2);
    // The second tap does not cancel the first: both actions write absolute scales to the same
    // node, and the second, started three frames later, also ends later and leaves its target of
    // 2.
    EXPECT_EQ(button->actionCount(), 2u);
    h.advance(0.3);
    h.step();
    EXPECT_EQ(button->actionCount(), 0u);
    EXPECT_FLOAT_EQ(button->scaleX(), 2);
    EXPECT_FLOAT_EQ(button->scaleY(), 2);
}

TEST_F(ScaleEffectTest, TheEndlessPulseRunsUntilStoppedByItsTagAndKeepsItsScale) {
    engine::Sprite* button = engine::Sprite::create("Ep_Close.png");
    scene_->add(button);
    ScaleInOutEffect(button);
    // A pulse takes 1 s, up to 1.1 times the fit scale in the first half and back in the second,
    // so 30.5 s is the peak of the 31st pulse and shows that the scale has not drifted.
    const ScaleAt path[] = {{0.5, Fit * 1.1f, Fit * 1.1f}, {1.0, Fit, Fit}, {30.5, Fit * 1.1f, Fit * 1.1f}};
    for (const ScaleAt& at : path) {
        stepTo(at.seconds);
        EXPECT_NEAR(button->scaleX(), at.sx, 1e-3) << "at " << at.seconds << " s";
    }
    // A quarter second past the peak the scale is on its way down, strictly between the two ends,
    // so a stop that jumped to either end would be noticed.
    stepTo(30.75);
    ASSERT_NE(button->actionByTag(5556), nullptr);
    button->stopByTag(5556);
    const float reached = button->scaleX();
    EXPECT_GT(reached, Fit + 0.01f);
    EXPECT_LT(reached, Fit * 1.1f - 0.01f);
    h.advance(2);
    EXPECT_EQ(button->actionCount(), 0u);
    EXPECT_FLOAT_EQ(button->scaleX(), reached);
}

TEST_F(ScaleEffectTest, TheSinglePulseStopsByTheSameTag) {
    engine::Sprite* button = engine::Sprite::create("Ep_Close.png");
    scene_->add(button);
    ScaleInOutEffectOnce(button);
    // Three frames leave the 0.4 s pulse unfinished, so the stop has to freeze the scale part way.
    h.step(3);
    ASSERT_NE(button->actionByTag(5556), nullptr);
    button->stopByTag(5556);
    EXPECT_EQ(button->actionCount(), 0u);
    const float reached = button->scaleX();
    h.advance(1);
    EXPECT_FLOAT_EQ(button->scaleX(), reached);
}

class WrongShakeTest : public fx_test::FxTest {};

// The shake moves by relative steps, so whatever else moves the node during it keeps its effect.
// Five of its half-steps (0.35 s) end on a frame, with the node 5 points up.
TEST_F(WrongShakeTest, TheShakeAddsToOtherMoves) {
    struct Case {
        const char* name;
        std::function<void(engine::Node*)> meanwhile;  // done right after the shake starts
        engine::Point upAt035;
        std::function<void(engine::Node*)> then;  // done at 0.35 s
        engine::Point end;
    };
    // At 0.35 s the slide has covered 30 * 0.35 / 0.42 = 25 points, hence x 125, while the shake
    // adds its 5 to y. The dragged item is put at y 300 while the shake still owes its last step
    // of 5 down, so it ends at 295.
    const Case cases[] = {
        {"alone", [](engine::Node*) {}, {100, 205}, [](engine::Node*) {}, {100, 200}},
        {"with a slide", [](engine::Node* n) { n->run(engine::act::moveBy(0.42f, {30, 0})); }, {125, 205},
         [](engine::Node*) {}, {130, 200}},
        {"dragged away", [](engine::Node*) {}, {100, 205}, [](engine::Node* n) { n->setPosition(300, 300); },
         {300, 295}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Sprite* item = engine::Sprite::create("Ep_Close.png");
        item->setPosition(100, 200);
        scene_->add(item);
        startClock();
        TapEffectWrong(item);
        c.meanwhile(item);
        stepTo(0.35);
        EXPECT_NEAR(item->x(), c.upAt035.x, 1e-2);
        EXPECT_NEAR(item->y(), c.upAt035.y, 1e-2);
        c.then(item);
        stepTo(0.42);
        h.step();
        EXPECT_NEAR(item->x(), c.end.x, 1e-3);
        EXPECT_NEAR(item->y(), c.end.y, 1e-3);
        EXPECT_EQ(item->actionCount(), 0u);
        item->detach();
    }
}

TEST_F(WrongShakeTest, TheShakeRingsOnceAndStopsByItsTag) {
    auto& audio = dynamic_cast<engine::RecordingAudio&>(engine::Director::get().audio());
    audio.clearEvents();
    engine::Sprite* item = engine::Sprite::create("Ep_Close.png");
    item->setPosition(100, 200);
    scene_->add(item);
    TapEffectWrong(item);
    h.step(2);
    TapEffectWrong(item);
    h.step(2);
    ASSERT_EQ(audio.playsOf("wrong selection.mp3").size(), 2u);
    EXPECT_FALSE(audio.playsOf("wrong selection.mp3")[0].missing);
    EXPECT_EQ(audio.events().size(), 2u);
    ASSERT_NE(item->actionByTag(555), nullptr);
    // Two shakes were started on this item, yet one stop by tag leaves no action, so callers need
    // not count the taps.
    item->stopByTag(555);
    EXPECT_EQ(item->actionCount(), 0u);
}

class ParticleHelperTest : public fx_test::FxTest {};

TEST_F(ParticleHelperTest, TheBurstIsPlacedAddedAndFlaggedAsAsked) {
    struct Case {
        const char* file;
        bool stopNow;
        bool autoRemove;
        int globalZ;
        bool goneAfterAWhile;
    };
    // The third row checks that a burst stopped at once still removes itself when asked to;
    // without auto-removal a burst stays on its body.
    const Case cases[] = {
        {"ToolCompleteParticle.plist", false, true, 10, true},
        {"SuccessStarParticle.plist", false, true, 0, true},
        {"ToolCompleteParticle.plist", true, true, 10, true},
        {"ToolCompleteParticle.plist", false, false, 20, false},
        {"WelcomeStarParticle.plist", false, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.stopNow ? " stopped" : "") + (c.autoRemove ? " auto-removed" : ""));
        engine::Node* body = engine::Node::create();
        scene_->add(body);
        // The reference keeps the burst alive after it removes itself from the body, so that its
        // parent can still be read below.
        engine::RefPtr<engine::ParticleSystem> burst = AddParticle(body, c.file, {320, 240}, c.stopNow, c.autoRemove,
                                                                   c.globalZ);
        ASSERT_NE(burst.get(), nullptr);
        EXPECT_EQ(burst->parent(), body);
        EXPECT_EQ(burst->position(), engine::Point(320, 240));
        EXPECT_FLOAT_EQ(burst->globalZ(), static_cast<float>(c.globalZ));
        EXPECT_EQ(burst->autoRemoves(), c.autoRemove);
        // Read before a frame passes, so the emission cannot have run out by itself.
        EXPECT_EQ(burst->isEmitting(), !c.stopNow);
        EXPECT_EQ(burst->file(), c.file);
        h.advance(5);
        EXPECT_EQ(burst->parent() == nullptr, c.goneAfterAWhile);
        body->detach();
    }
}

class CreateSpriteTest : public fx_test::FxTest {};

// A layer parent stretches the picture to the window; any other parent leaves it as drawn.
TEST_F(CreateSpriteTest, OnlyALayerStretchesTheSprite) {
    struct Case {
        const char* name;
        engine::Node* parent;
        float sx, sy;
    };
    // These parents are not added to the scene: the stretch depends on the parent's type, and a
    // scene does not count as a layer.
    const Case cases[] = {
        {"layer", engine::Layer::create(), FitX, FitY},
        {"plain node", engine::Node::create(), 1, 1},
        {"scene", engine::Scene::create(), 1, 1},
        {"sprite", engine::Sprite::create("Complete_PopupBg_Dark.png"), 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Sprite* plain = createSprite(c.parent, "Splash.png", {568, 320});
        engine::Sprite* layered = createSprite(c.parent, "Splash.png", {10, 20}, 7);
        for (engine::Sprite* sprite : {plain, layered}) {
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->parent(), c.parent);
            EXPECT_EQ(sprite->pictureName(), "Splash.png");
            EXPECT_FLOAT_EQ(sprite->scaleX(), c.sx);
            EXPECT_FLOAT_EQ(sprite->scaleY(), c.sy);
        }
        EXPECT_EQ(plain->position(), engine::Point(568, 320));
        EXPECT_EQ(plain->z(), 0);
        EXPECT_EQ(layered->position(), engine::Point(10, 20));
        EXPECT_EQ(layered->z(), 7);
    }
}

TEST_F(CreateSpriteTest, AMissingParentIsLoggedAndNothingBreaks) {
    engine::Sprite* sprite = createSprite(nullptr, "Splash.png", {1, 2});
    // The sprite is still returned when the parent is null, so a caller can go on using it; it
    // belongs to no node until it is added to one.
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->parent(), nullptr);
    EXPECT_TRUE(h.logged("createSprite without a parent"));
}

}  // namespace
