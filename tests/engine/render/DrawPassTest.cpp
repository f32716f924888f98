/*
 * Checks the draw commands a frame produces for a scene tree, and at the end a sound action driven
 * by the same frame steps. The fixture makes an empty scene current; a test adds nodes, steps the
 * harness and then reads the recorded commands. The step has to come after the last change, since
 * the commands describe the frame that was drawn and not the present state of the nodes.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;

class DrawPassTest : public test::HarnessTest {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::get().runWithScene(scene);
    }
    // The pictures share one image file, so the name set here is what tells their commands apart.
    Sprite* picture(Node* parent, const std::string& name, int z = 0) {
        Sprite* s = Sprite::create("Splash.png");
        s->setName(name);
        parent->add(s, z);
        return s;
    }
    // Keeps Picture commands only, so clip, progress and transition commands do not show up in the
    // order.
    std::vector<std::string> order() {
        std::vector<std::string> names;
        for (const auto& c : h.drawn()) {
            if (c.kind == DrawCommand::Kind::Picture) names.push_back(c.source.name);
        }
        return names;
    }
    Scene* scene = nullptr;
};

TEST_F(DrawPassTest, TreeOrderWithNegativeChildrenFirstAndHiddenSubtreesSkipped) {
    Sprite* a = picture(scene, "a");
    picture(a, "a-below", -1);
    picture(a, "a-above", 1);
    Sprite* b = picture(scene, "b", 2);
    picture(b, "b-child");
    Sprite* hidden = picture(scene, "hidden", 1);
    picture(hidden, "hidden-child");
    // Only the parent is hidden. Its child is still visible in its own right and must be left out
    // because of the parent.
    hidden->setVisible(false);
    h.step();
    EXPECT_EQ(order(), (std::vector<std::string>{"a-below", "a", "a-above", "b", "b-child"}));
}

TEST_F(DrawPassTest, GlobalZSortsDrawingAndLiftsTheSubtree) {
    Sprite* popup = picture(scene, "popup");
    picture(popup, "popup-content");
    picture(scene, "floor", 5);
    // By local z the popup (0) would be drawn before the floor (5). The global z moves it behind
    // the floor in the list and takes along its content, which has no global z of its own.
    popup->setGlobalZ(100);
    h.step();
    EXPECT_EQ(order(), (std::vector<std::string>{"floor", "popup", "popup-content"}));
}

TEST_F(DrawPassTest, CommandsCarryWorldCornersOpacityTintAndIdentity) {
    Sprite* s = picture(scene, "s");
    s->setPosition(100, 100);
    s->setOpacity(151);
    s->setTint({254, 254, 254});
    s->setTag(3333);
    h.step();
    auto drawn = h.drawnPictures("Splash.png");
    // Stops the test here if nothing was drawn, before drawn[0] is read.
    ASSERT_EQ(drawn.size(), 1u);
    const DrawCommand& c = *drawn[0];
    EXPECT_EQ(c.opacity, 151);
    EXPECT_EQ(c.tint, (Color3B{254, 254, 254}));
    EXPECT_EQ(c.source.tag, 3333);
    EXPECT_EQ(c.source.className, "Sprite");
    EXPECT_EQ(c.source.node, s);
    EXPECT_EQ(c.worldBox, s->box());
    EXPECT_TRUE(h.wasDrawn(s));
}

TEST_F(DrawPassTest, ClippingBracketsItsChildrenWithTheStencilsCurrentBox) {
    Sprite* hole = Sprite::create("Splash.png");
    hole->setOpacity(0);
    ClippingNode* clip = ClippingNode::create(hole);
    clip->setInverted(true);
    clip->setAlphaThreshold(0.2f);
    // The stencil is also a child of the clip, so it gives a Picture command of its own between
    // push and pop, even at opacity 0. At z -1 it comes before "dark".
    clip->add(hole, -1);
    picture(clip, "dark");
    scene->add(clip);
    // Scaled after the clip was created, so the box in the push command matches only if it is
    // taken when the frame is drawn.
    hole->setScale(0.5f);
    h.step();
    std::vector<DrawCommand::Kind> kinds;
    for (const auto& c : h.drawn()) kinds.push_back(c.kind);
    using K = DrawCommand::Kind;
    EXPECT_EQ(kinds, (std::vector<K>{K::ClipPush, K::Picture, K::Picture, K::ClipPop}));
    EXPECT_EQ(h.drawn()[0].worldBox, hole->box());
    EXPECT_TRUE(h.drawn()[0].inverted);
    EXPECT_FLOAT_EQ(h.drawn()[0].threshold, 0.2f);
    // The point lies just inside the stencil, and an inverted clip shows only what is outside.
    EXPECT_FALSE(clip->showsThrough(hole->toWorld({1, 1})));
}

TEST_F(DrawPassTest, ProgressCommandsCarryTheBarState) {
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("Splash.png"));
    bar->setType(ProgressTimer::Type::Bar);
    bar->setMidpoint({1, 0});
    bar->setChangeRate({0, 1});
    bar->setPercentage(45);
    scene->add(bar);
    h.step();
    auto drawn = h.drawnPictures("Splash.png");
    ASSERT_EQ(drawn.size(), 1u);
    // drawnPictures() also returns Progress commands, unlike order(), which would leave this one
    // out.
    EXPECT_EQ(drawn[0]->kind, DrawCommand::Kind::Progress);
    EXPECT_EQ(drawn[0]->percent, 45);
    EXPECT_EQ(drawn[0]->midpoint, Point(1, 0));
    EXPECT_EQ(drawn[0]->progressType, 0);
}

TEST_F(DrawPassTest, DuringATransitionBothScenesAndTheOverlayAreDrawn) {
    picture(scene, "old");
    Scene* next = Scene::create();
    picture(next, "new");
    Director::get().replaceScene(next, Transition::fade(0.5f));
    h.step(15);
    EXPECT_EQ(order(), (std::vector<std::string>{"old", "new"}));
    ASSERT_EQ(h.drawn().back().kind, DrawCommand::Kind::Transition);
    // At 60 frames a second the 0.5 s fade lasts 30 frames. After 15 steps it stands at 14/30,
    // about 0.467, so the first step counts as time zero.
    EXPECT_NEAR(h.drawn().back().progress, 14.0f / 30, 0.01f);
    h.advance(0.5);
    EXPECT_EQ(order(), (std::vector<std::string>{"new"}));
}

// A game-style sound action: plays on start, stops its sound when it stops.
class SoundAction : public IntervalAction {
public:
    bool init(float seconds, std::string file) {
        file_ = std::move(file);
        return IntervalAction::init(seconds);
    }
    void start(Node* target) override {
        IntervalAction::start(target);
        // The id is kept because stop() needs it to end this one sound and not another playing of
        // the same file.
        id_ = Director::get().audio().playEffect(file_, true);
    }
    // Runs both when the time is up and when the action is stopped early, so the sound cannot
    // outlast the action either way.
    void stop() override {
        Director::get().audio().stopEffect(id_);
        IntervalAction::stop();
    }
    // The id is left out on purpose of the arguments: a copy has no sound until its own start()
    // and must not stop the one of the original.
    SoundAction* copy() const override { return create<SoundAction>(duration(), file_); }
    SoundAction* reverse() const override { return copy(); }
    unsigned id() const { return id_; }

private:
    std::string file_;
    unsigned id_ = 0;
};

TEST_F(DrawPassTest, ASoundActionPlaysOnStartAndStopsAtItsEndOrWhenStoppedEarly) {
    // 0.35 s is 21 frames: after 20 steps the sound still plays, and step 21 ends it. The RefPtr
    // keeps the action readable after the scene is done with it.
    RefPtr<SoundAction> natural = create<SoundAction>(0.35f, "tornado.mp3");
    scene->run(natural.get());
    ASSERT_TRUE(h.audio().isEffectPlaying(natural->id()));
    h.step(20);  // 0.333 s
    EXPECT_TRUE(h.audio().isEffectPlaying(natural->id()));
    h.step();
    EXPECT_FALSE(h.audio().isEffectPlaying(natural->id()));

    RefPtr<SoundAction> early = create<SoundAction>(1.0f, "tornado.mp3");
    // Inside a sequence, stopActions() reaches the sound only if the sequence passes the stop on
    // to its running part.
    scene->run(act::sequence(early.get(), act::call([] {})));
    h.step(3);
    ASSERT_TRUE(h.audio().isEffectPlaying(early->id()));
    scene->stopActions();
    EXPECT_FALSE(h.audio().isEffectPlaying(early->id()));
    // One play for each of the two actions, so neither start was repeated.
    EXPECT_EQ(h.audio().playsOf("tornado.mp3").size(), 2u);
}

}  // namespace
