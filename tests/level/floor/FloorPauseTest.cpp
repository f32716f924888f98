/*
 * Checks that a pause freezes the running floor and that play picks up where it stood. The test
 * brings a seated customer, a walking customer and a working sewing machine into play together,
 * notes their values just before the pause, compares them after 30 paused seconds, then resumes.
 * The harness clock runs on through the pause, so the length of the pause is measured and taken
 * off the machine's working time at the end.
 */
#include <gtest/gtest.h>

#include "Classes/level/PauseScreen.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/level/floor/FloorFixture.h"

namespace {

using engine::AudioEvent;
using floor_test::FloorPlay;

// Long enough to be at work throughout.
constexpr float SewingSeconds = 60;

class FloorPause : public FloorPlay {
protected:
    // Null while no pause screen is on the floor, which the test uses to see that it has closed.
    PauseScreen* pauseScreen() const {
        return dynamic_cast<PauseScreen*>(floor->childByTag(PlayArea::PauseScreenTag));
    }
    const engine::ProgressTimer* sewingBar() const {
        return dynamic_cast<const engine::ProgressTimer*>(floor->getMachineProgress(0)->childByTag(10));
    }
    // Counts by effect id as well as kind, so a second pause or resume of the same sound would
    // show as 2.
    int eventsOf(AudioEvent::Kind kind, unsigned id) {
        int n = 0;
        for (const AudioEvent& e : h.audio().events()) n += e.kind == kind && e.id == id ? 1 : 0;
        return n;
    }
};

// The pause button stops the whole floor: the countdown, the customers' patience and walks, the
// sewing machine and its sound, the music and the arrivals. Resume brings each back once, and
// patience drains on from where it stood at its old pace.
TEST_F(FloorPause, NothingMovesWhilePausedAndResumeGoesOnFromThere) {
    levelSeconds = 600;
    engine::Director::get().store().setFloat("TailorMachineSpeed", SewingSeconds);
    play({{4, 43}, {4, 43}, {4, 43}});
    Character* seatedOne = seated(0);
    // The machine sews a cloth from the storage, so one has to be fetched before the order.
    fetch(15);
    tapUnit(11, 0);
    ASSERT_TRUE(h.runUntil([&] { return !h.audio().playsOf("sewing machine.mp3").empty(); }, 60 * 20));
    const unsigned sewing = h.audio().playsOf("sewing machine.mp3").front().id;
    const double sewingFrom = h.time();
    h.advance(3);
    // The next customer on its way in.
    Character* walking = nullptr;
    ASSERT_TRUE(h.runUntil(
        [&] {
            walking = floor->getCustomer(PlayArea::CustomerTagBase + 1);
            return walking && walking->isWalking();
        },
        60 * 60));
    h.advance(0.2);

    CommonPlayAreaTopPanel* panel = floor->getCommonTopPanel();
    const int minute = panel->timerMinute(), second = panel->timerSecond();
    const float patience = seatedOne->getCharacterPercentage();
    const engine::Point where = walking->position();
    const float sewn = sewingBar()->percentage();
    const int spawned = floor->getSpawnedCount();
    ASSERT_TRUE(h.tap(floor->getPauseButton()));
    const double pausedAt = h.time();
    ASSERT_NE(pauseScreen(), nullptr);
    EXPECT_TRUE(h.audio().isMusicPaused());
    EXPECT_TRUE(h.audio().isEffectPaused(sewing));

    h.advance(30);
    EXPECT_EQ(panel->timerMinute(), minute);
    EXPECT_EQ(panel->timerSecond(), second);
    EXPECT_FLOAT_EQ(seatedOne->getCharacterPercentage(), patience);
    EXPECT_EQ(walking->position(), where);
    EXPECT_FLOAT_EQ(sewingBar()->percentage(), sewn);
    EXPECT_FALSE(floor->getMachineItem(0)->isVisible());
    EXPECT_EQ(floor->getSpawnedCount(), spawned);
    EXPECT_TRUE(h.audio().isEffectPaused(sewing));

    ASSERT_TRUE(h.tap(pauseScreen()->resumeButton()));
    // The floor may take some frames to run again after the tap, so the pause is measured up to
    // that moment.
    ASSERT_TRUE(h.runUntil([&] { return !floor->isPaused(); }, 90));
    const double resumedAt = h.time();
    const double paused = resumedAt - pausedAt;
    EXPECT_EQ(pauseScreen(), nullptr);
    EXPECT_FALSE(h.audio().isMusicPaused());
    EXPECT_FALSE(h.audio().isEffectPaused(sewing));
    EXPECT_EQ(eventsOf(AudioEvent::Kind::PauseEffect, sewing), 1);
    EXPECT_EQ(eventsOf(AudioEvent::Kind::ResumeEffect, sewing), 1);
    EXPECT_NEAR(seatedOne->getCharacterPercentage(), patience, 0.1);

    // A full 100 points drain over the patience time: at 50 s that is 2 points a second, or 10
    // over the next 5 s.
    const float drainPerSecond = 100 / seatedOne->getPatienceTime();
    h.advance(5);
    EXPECT_NEAR(seatedOne->getCharacterPercentage(), patience - 5 * drainPerSecond, 0.2);
    EXPECT_NE(walking->position(), where);

    // The machine finishes its work, counted without the pause.
    ASSERT_TRUE(h.runUntil([&] { return floor->getMachineItem(0)->isVisible(); }, 60 * 70));
    // With a pause of 31 s the item would show 91 s after the sewing began, and 91 - 31 gives the
    // 60 s of work.
    EXPECT_NEAR(h.time() - paused - sewingFrom, SewingSeconds, 0.1);
}

}  // namespace
