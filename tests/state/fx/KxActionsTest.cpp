/*
 * Puts the sound, tag and skeleton actions on nodes in a running scene and checks what they do to
 * the audio recorder, the node's tag and the skeleton's track 0. The recorder is reached through
 * the director and gathers events until cleared, so the sound tests start from an emptied record
 * and count plays and stops from there. The skeleton tests use the alpha of one slot as a marker
 * that tells whether the pose was reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/state/KxActions.h"
#include "engine/action/Actions.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Ref.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"
#include "tests/state/fx/FxTestSupport.h"

namespace {

using Kind = engine::AudioEvent::Kind;

// The cast to a reference throws std::bad_cast when the director holds another kind of audio, so a
// wrong setup fails at once.
engine::RecordingAudio& recorder() {
    return dynamic_cast<engine::RecordingAudio&>(engine::Director::get().audio());
}

// Returns copies in recorded order; the result does not follow later events, so the tests call it
// again after stepping.
std::vector<engine::AudioEvent> eventsOf(Kind kind) {
    std::vector<engine::AudioEvent> found;
    for (const engine::AudioEvent& event : recorder().events()) {
        if (event.kind == kind) found.push_back(event);
    }
    return found;
}

class KxActionsTest : public fx_test::FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        button_ = engine::Sprite::create("Ep_Close.png");
        scene_->add(button_);
        // Cleared last so that nothing from the setup is counted by a test.
        recorder().clearEvents();
    }

    engine::Sprite* button_ = nullptr;
};

// The sound plays from the start of its action to its end, inside a sequence as on its own.
TEST_F(KxActionsTest, TheSoundLastsAsLongAsItsAction) {
    bool reachedEnd = false;
    KxSoundAction* sound = KxSoundAction::create("popup open_common.mp3", 0.37f, 0);
    ASSERT_NE(sound, nullptr);
    button_->run(engine::act::sequence(sound, engine::act::call([&] { reachedEnd = true; })));
    h.step();
    ASSERT_EQ(eventsOf(Kind::PlayEffect).size(), 1u);
    // Copied because eventsOf returns a temporary vector, and a reference to its element would
    // dangle.
    const engine::AudioEvent play = eventsOf(Kind::PlayEffect)[0];
    EXPECT_EQ(play.file, "popup open_common.mp3");
    EXPECT_FALSE(play.loop);
    EXPECT_FLOAT_EQ(play.pitch, 1);
    EXPECT_FLOAT_EQ(play.pan, 0);
    EXPECT_FLOAT_EQ(play.gain, 1);
    EXPECT_EQ(sound->getID(), play.id);
    EXPECT_TRUE(recorder().isEffectPlaying(play.id));

    stepTo(0.36);
    EXPECT_TRUE(recorder().isEffectPlaying(play.id));
    EXPECT_FALSE(reachedEnd);
    // By the first frame at or after 0.37 s the sound has been stopped and the sequence has gone
    // on to its callback.
    stepTo(0.37);
    EXPECT_FALSE(recorder().isEffectPlaying(play.id));
    EXPECT_TRUE(reachedEnd);
    ASSERT_EQ(eventsOf(Kind::StopEffect).size(), 1u);
    EXPECT_EQ(eventsOf(Kind::StopEffect)[0].id, play.id);
    EXPECT_EQ(eventsOf(Kind::PlayEffect).size(), 1u);
}

TEST_F(KxActionsTest, StoppingTheNodeStopsALoopingSound) {
    KxSoundAction* sound = KxSoundAction::create("pot round effect.mp3", 0.42f, 1);
    button_->run(sound);
    h.step(5);
    ASSERT_EQ(eventsOf(Kind::PlayEffect).size(), 1u);
    EXPECT_TRUE(eventsOf(Kind::PlayEffect)[0].loop);
    button_->stopActions();
    // No frame passes after stopActions: the sound falls silent at once, and the second that
    // follows brings no further stop.
    EXPECT_TRUE(recorder().playingEffects().empty());
    ASSERT_EQ(eventsOf(Kind::StopEffect).size(), 1u);
    h.advance(1);
    EXPECT_EQ(eventsOf(Kind::StopEffect).size(), 1u);
}

TEST_F(KxActionsTest, CopyAndReverseAreNewActionsWithTheSameSound) {
    KxSoundAction* sound = KxSoundAction::create("well come pop up out.mp3", 0.42f, 1);
    for (KxSoundAction* other : {sound->copy(), sound->reverse()}) {
        ASSERT_NE(other, nullptr);
        EXPECT_NE(other, sound);
        EXPECT_EQ(other->getFileName(), "well come pop up out.mp3");
        EXPECT_FLOAT_EQ(other->duration(), 0.42f);
        // getIDD gives back the number passed for looping, while getID names the sound of a play
        // and is 0 here because none has started.
        EXPECT_EQ(other->getIDD(), 1);
        EXPECT_EQ(other->getID(), 0u);
    }
}

// Callers put the action straight into sequences, so it must exist for any duration and for a
// file the asset pack does not hold.
TEST_F(KxActionsTest, TheSoundActionAlwaysExists) {
    allowMissing("no such sound.mp3");
    struct Case {
        const char* file;
        float duration;
    };
    const Case cases[] = {{"button_1.mp3", 0}, {"button_2.mp3", -0.5f}, {"no such sound.mp3", 0.31f}, {"", 0.31f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        bool reachedEnd = false;
        KxSoundAction* sound = KxSoundAction::create(c.file, c.duration, 0);
        ASSERT_NE(sound, nullptr);
        EXPECT_GE(sound->duration(), 0.0f);
        button_->run(engine::act::sequence(sound, engine::act::call([&] { reachedEnd = true; })));
        // Half a second outlasts the longest duration, 0.31 s, so the callback has run before
        // reachedEnd, which it captures by reference, goes out of scope.
        h.advance(0.5);
        EXPECT_TRUE(reachedEnd);
        EXPECT_TRUE(recorder().playingEffects().empty());
    }
}

TEST_F(KxActionsTest, TheTagChangesAtItsPointInTheSequence) {
    button_->setTag(10);
    button_->run(engine::act::sequence(engine::act::wait(2.5f), KxTagChange::create(1)));
    stepTo(2.45);
    EXPECT_EQ(button_->tag(), 10);
    stepTo(2.5);
    EXPECT_EQ(button_->tag(), 1);

    // The copy is what runs, so the reference is needed to keep the original alive.
    engine::RefPtr<KxTagChange> change = KxTagChange::create(4862);
    button_->run(engine::act::sequence(engine::act::wait(0.1f), change->copy()));
    h.advance(0.2);
    EXPECT_EQ(button_->tag(), 4862);
}

class KxAnimationTest : public fx_test::FxTest {
protected:
    void SetUp() override {
        FxTest::SetUp();
        girl_ = engine::SkeletonNode::create("Front Girl1");
        ASSERT_NE(girl_, nullptr);
        scene_->add(girl_);
        girl_->setAnimation(0, "Walk", true);
        glow_ = girl_->findSlot("Glow");
        ASSERT_NE(glow_, nullptr);
        // Set by hand as the marker: the setup pose has this slot dark, and Walk leaves the value
        // alone.
        glow_->color.a = 1;
        h.step();
        startClock();
    }

    engine::SkeletonNode* girl_ = nullptr;
    engine::SkeletonSlot* glow_ = nullptr;
};

// Setting an animation starts from the setup pose, so a glow switched on earlier goes out.
TEST_F(KxAnimationTest, SettingAnAnimationResetsThePoseAtItsPointInTheSequence) {
    engine::Node* holder = engine::Node::create();
    scene_->add(holder);
    // The action runs on holder but changes girl_, the skeleton given to create, so another node
    // can time it.
    holder->run(engine::act::sequence(engine::act::wait(0.5f), KxSetAnimation::create(girl_, "Happy", false)));
    stepTo(0.45);
    EXPECT_EQ(girl_->currentAnimation(0), "Walk");
    EXPECT_FLOAT_EQ(glow_->color.a, 1);
    stepTo(0.5);
    EXPECT_EQ(girl_->currentAnimation(0), "Happy");
    EXPECT_FALSE(girl_->isLooping(0));
    EXPECT_FLOAT_EQ(glow_->color.a, 0);
    EXPECT_EQ(holder->actionCount(), 0u);
}

TEST_F(KxAnimationTest, AddingAnAnimationQueuesItBehindTheCurrentOne) {
    girl_->setAnimation(0, "Happy", false);
    girl_->run(KxAddAnimation::create(girl_, "Idle", true));
    h.step();
    EXPECT_EQ(girl_->currentAnimation(0), "Happy");
    EXPECT_EQ(girl_->queuedCount(0), 1u);
    // Neither the direct setAnimation call nor the queued action resets the pose, so the glow lit
    // in SetUp stays on.
    EXPECT_FLOAT_EQ(glow_->color.a, 1);
    ASSERT_TRUE(h.runUntil([&] { return girl_->currentAnimation(0) == "Idle"; }, 600));
    EXPECT_TRUE(girl_->isLooping(0));
}

TEST_F(KxAnimationTest, AnAnimationActionNeedsASkeletonAndAName) {
    // A null skeleton or name gives a null action and a log line, so a caller with doubtful input
    // must check the result before running it.
    EXPECT_EQ(KxSetAnimation::create(nullptr, "Idle", true), nullptr);
    EXPECT_EQ(KxAddAnimation::create(girl_, nullptr, true), nullptr);
    EXPECT_TRUE(h.logged("KxSetAnimation needs a skeleton and an animation name"));
    EXPECT_TRUE(h.logged("KxAddAnimation needs a skeleton and an animation name"));
    KxSetAnimation* set = KxSetAnimation::create(girl_, "Sad", true);
    // The copy is run in place of the original, which proves it carries the skeleton, the name and
    // the loop flag itself.
    KxSetAnimation* copy = set->copy();
    ASSERT_NE(copy, nullptr);
    girl_->run(copy);
    h.step();
    EXPECT_EQ(girl_->currentAnimation(0), "Sad");
    EXPECT_TRUE(girl_->isLooping(0));
}

}  // namespace
