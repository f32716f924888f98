/*
 * Checks the recording audio backend through what it leaves behind: its event list, its queries
 * and its log lines. Each test gets a fresh temporary directory holding a few tiny sound files, a
 * backend built on it, and a log sink that collects lines. The backend takes its time from the
 * fixture's clock value, so a test sets that value before a call to fix the event's timestamp. A
 * test then makes calls and compares both the resulting state and the recorded sequence, since a
 * call with no effect must leave no event. The log sink is global state, so it is swapped in
 * before a test and put back after it.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/audio/RecordingAudio.h"
#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace {

using engine::AudioEvent;
using Kind = engine::AudioEvent::Kind;
using engine::RecordingAudio;

class RecordingAudioTest : public ::testing::Test {
protected:
    // mkdtemp rewrites the trailing XXXXXX inside the buffer it is given, so the pattern has to be
    // a writable string, and root can be set only after the call has filled it in.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "plovenhart-audio-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        // Each temporary stream closes at the end of its statement, so the files are on disk
        // before the backend is built. A name outside this list counts as a missing sound, which
        // some tests depend on.
        for (const char* name : {"tornado.mp3", "button_1.mp3", "character tap (both side).mp3", "playarea music.mp3",
                                 "main screen music.mp3"})
            std::ofstream(root / name) << "mp3";
        files = std::make_unique<engine::FileUtils>(root.string());
        // The clock callback reads now through this at each call, so assigning now in a test
        // changes the time of the events that follow.
        audio = std::make_unique<RecordingAudio>(*files, [this] { return now; });
        // The sink gets a view, so the text is copied into an owning string. The lock is there
        // because one test makes the backend log from a second thread.
        previousSink = engine::setLogSink([this](std::string_view line) {
            std::lock_guard lock(logMutex);
            logs.emplace_back(line);
        });
    }
    // The sink captured this, so the previous one must return before the fixture's members are
    // destroyed; otherwise a later log line would write into a dead vector.
    void TearDown() override {
        engine::setLogSink(std::move(previousSink));
        std::filesystem::remove_all(root);
    }

    // Reduces the event list to its kinds, so a test can compare a whole call sequence at once and
    // notice an extra event as well as an absent one.
    std::vector<Kind> kinds() const {
        std::vector<Kind> result;
        for (const AudioEvent& event : audio->events()) result.push_back(event.kind);
        return result;
    }

    std::filesystem::path root;
    // Declared before audio and therefore destroyed after it, because audio is constructed from
    // *files.
    std::unique_ptr<engine::FileUtils> files;
    std::unique_ptr<RecordingAudio> audio;
    // Simulated time in nanoseconds. It moves only when a test assigns it.
    engine::Nanos now = 0;
    // Guards logs while the sink may run on another thread.
    std::mutex logMutex;
    std::vector<std::string> logs;
    // Holds the sink that was active before the test, for TearDown to reinstate.
    engine::LogSink previousSink;
};

TEST_F(RecordingAudioTest, PlaysGiveDistinctNonZeroIdsAndAreRecorded) {
    now = 5 * engine::kFrameNanos;
    unsigned loop = audio->playEffect("tornado.mp3", true);
    now = 6 * engine::kFrameNanos;
    // The three trailing values are pitch, pan and gain. They differ from one another, so swapped
    // arguments would show, and each is exact in binary, so the comparisons below need no
    // tolerance.
    unsigned once = audio->playEffect("character tap (both side).mp3", false, 1.5f, -0.5f, 0.25f);
    EXPECT_NE(loop, 0u);
    EXPECT_NE(once, 0u);
    EXPECT_NE(loop, once);
    // A fatal check, because the lines below index into the list and would read past its end if an
    // event were absent.
    ASSERT_EQ(audio->events().size(), 2u);
    const AudioEvent& first = audio->events()[0];
    EXPECT_EQ(first.kind, Kind::PlayEffect);
    EXPECT_EQ(first.file, "tornado.mp3");
    EXPECT_EQ(first.id, loop);
    EXPECT_TRUE(first.loop);
    EXPECT_FALSE(first.missing);
    EXPECT_EQ(first.time, 5 * engine::kFrameNanos);
    const AudioEvent& second = audio->events()[1];
    EXPECT_EQ(second.time, 6 * engine::kFrameNanos);
    EXPECT_EQ(second.pitch, 1.5f);
    EXPECT_EQ(second.pan, -0.5f);
    EXPECT_EQ(second.gain, 0.25f);
    EXPECT_EQ(audio->playsOf("tornado.mp3").size(), 1u);
    EXPECT_TRUE(audio->isEffectPlaying(loop));
    EXPECT_TRUE(audio->isEffectPlaying(once));  // one-shots play until stopped
    EXPECT_TRUE(logs.empty());
}

// An empty name is treated differently from a name with no file: it returns id 0 and leaves no
// event, no missing entry and no log line, whether or not looping is asked for.
TEST_F(RecordingAudioTest, EmptyNameIsASilentNoOp) {
    EXPECT_EQ(audio->playEffect(""), 0u);
    EXPECT_EQ(audio->playEffect("", true), 0u);
    audio->playMusic("");
    EXPECT_TRUE(audio->events().empty());
    EXPECT_TRUE(audio->missingFiles().empty());
    EXPECT_TRUE(logs.empty());
    EXPECT_EQ(audio->music(), "");
}

TEST_F(RecordingAudioTest, MissingFileIsRecordedAndStillPlays) {
    unsigned id = audio->playEffect("tood add in place.mp3");
    // The same absent name a second time: it adds no second entry to missingFiles and no second
    // log line.
    audio->playEffect("tood add in place.mp3");
    EXPECT_NE(id, 0u);
    EXPECT_TRUE(audio->isEffectPlaying(id));
    EXPECT_TRUE(audio->events()[0].missing);
    EXPECT_EQ(audio->missingFiles(), std::vector<std::string>{"tood add in place.mp3"});
    audio->playMusic("level screen music.mp3");
    EXPECT_TRUE(audio->events().back().missing);
    // An absent track still becomes the current music, just as an absent effect still gets a
    // usable id.
    EXPECT_EQ(audio->music(), "level screen music.mp3");
    EXPECT_EQ(audio->missingFiles().size(), 2u);
    ASSERT_EQ(logs.size(), 2u);  // one line per missing name
    EXPECT_EQ(logs[0], "audio: no sound file \"tood add in place.mp3\"");
}

TEST_F(RecordingAudioTest, StopsOfZeroUnknownOrEndedIdsDoNothing) {
    unsigned a = audio->playEffect("button_1.mp3");
    unsigned b = audio->playEffect("tornado.mp3", true);
    audio->stopEffect(a);
    // The count is taken after the one real stop, so any event added by the loop below would
    // change it.
    const std::size_t recorded = audio->events().size();
    // In turn: zero, an id already stopped, an id not yet handed out, and the largest unsigned
    // value.
    for (unsigned id : {0u, a, b + 100, 0xffffffffu}) audio->stopEffect(id);
    EXPECT_EQ(audio->events().size(), recorded);
    EXPECT_FALSE(audio->isEffectPlaying(a));
    EXPECT_TRUE(audio->isEffectPlaying(b));
    EXPECT_EQ(audio->events().back().kind, Kind::StopEffect);
    EXPECT_EQ(audio->events().back().id, a);

    audio->stopAllEffects();
    EXPECT_TRUE(audio->playingEffects().empty());
    audio->stopEffect(b);  // ended by stop-all
    // The last event is still the stop-all, which shows that stopping b afterwards recorded
    // nothing.
    EXPECT_EQ(kinds().back(), Kind::StopAllEffects);
}

// Pausing all acts on the effects that exist at that moment and is not a lasting mode: an effect
// started afterwards runs unpaused. A paused effect that is resumed counts as playing again.
TEST_F(RecordingAudioTest, PauseAllPausesOnlyTheEffectsPlayingNow) {
    unsigned before = audio->playEffect("tornado.mp3", true);
    audio->pauseAllEffects();
    unsigned after = audio->playEffect("button_1.mp3");
    EXPECT_TRUE(audio->isEffectPaused(before));
    EXPECT_FALSE(audio->isEffectPaused(after));
    EXPECT_TRUE(audio->isEffectPlaying(after));
    audio->resumeAllEffects();
    EXPECT_FALSE(audio->isEffectPaused(before));
    EXPECT_TRUE(audio->isEffectPlaying(before));
    // Pause-all and resume-all give one event per call, not one per effect.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::PlayEffect, Kind::PauseAllEffects, Kind::PlayEffect,
                                          Kind::ResumeAllEffects}));
}

TEST_F(RecordingAudioTest, PausingOneEffectLeavesTheOthersAndIgnoresEndedIds) {
    unsigned held = audio->playEffect("tornado.mp3", true);
    // The fixture creates no file of this name, so this effect is recorded as missing, yet it
    // plays and takes part like the others.
    unsigned other = audio->playEffect("sewing machine.mp3", true);
    unsigned ended = audio->playEffect("button_1.mp3");
    audio->stopEffect(ended);
    audio->pauseEffect(held);
    // A second pause of a paused effect must add no event; the doubled resume below checks the
    // same for resuming.
    audio->pauseEffect(held);
    for (unsigned id : {0u, ended, other + 100}) {
        audio->pauseEffect(id);
        audio->resumeEffect(id);
    }
    EXPECT_TRUE(audio->isEffectPaused(held));
    EXPECT_FALSE(audio->isEffectPaused(other));
    audio->resumeEffect(held);
    audio->resumeEffect(held);
    EXPECT_FALSE(audio->isEffectPaused(held));
    EXPECT_TRUE(audio->isEffectPlaying(held));
    // Three plays, one stop, one pause and one resume. The repeated calls and those on zero, ended
    // or unknown ids left no trace.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::PlayEffect, Kind::PlayEffect, Kind::PlayEffect, Kind::StopEffect,
                                          Kind::PauseEffect, Kind::ResumeEffect}));
    // Index 4 is the pause event. It carries the file name although pauseEffect was given only the
    // id, so the backend looks the name up from the effect.
    EXPECT_EQ(audio->events()[4].id, held);
    EXPECT_EQ(audio->events()[4].file, "tornado.mp3");
}

// Volumes are clamped to the range 0 to 1 and NaN becomes 0. Values inside the range come back bit
// for bit, even 1e-8, so they are not rounded to coarse steps.
TEST_F(RecordingAudioTest, VolumesReadBackExactly) {
    struct Case {
        float set;
        float read;
    };
    const Case cases[] = {{0.0f, 0.0f}, {1.0f, 1.0f}, {1e-8f, 1e-8f}, {0.3f, 0.3f},
                          {-0.5f, 0.0f}, {2.0f, 1.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const Case& c : cases) {
        audio->setEffectsVolume(c.set);
        // Set after the effects volume so that the last event is the music one, which the checks
        // below read. That event holds the clamped value: setting 2.0 records 1.0.
        audio->setMusicVolume(c.set);
        EXPECT_EQ(audio->effectsVolume(), c.read) << c.set;
        EXPECT_EQ(audio->musicVolume(), c.read) << c.set;
        EXPECT_EQ(audio->events().back().kind, Kind::MusicVolume);
        EXPECT_EQ(audio->events().back().volume, c.read);
    }
}

TEST_F(RecordingAudioTest, OneMusicTrackAtATime) {
    audio->playMusic("playarea music.mp3");
    EXPECT_TRUE(audio->isMusicPlaying());
    audio->pauseMusic();
    EXPECT_TRUE(audio->isMusicPaused());
    EXPECT_FALSE(audio->isMusicPlaying());
    // New music replaces the old and clears its pause.
    audio->playMusic("main screen music.mp3");
    EXPECT_EQ(audio->music(), "main screen music.mp3");
    EXPECT_FALSE(audio->isMusicPaused());
    EXPECT_TRUE(audio->isMusicPlaying());
    // playMusic was given no loop argument, so looping is how music is recorded by default.
    EXPECT_TRUE(audio->events().back().loop);
    audio->resumeMusic();  // not paused: nothing to resume
    audio->stopMusic();
    EXPECT_EQ(audio->music(), "");
    EXPECT_FALSE(audio->isMusicPlaying());
    // With no track left, stop, pause and resume must each do nothing.
    audio->stopMusic();
    audio->pauseMusic();
    audio->resumeMusic();
    // Eight calls give four events: the resume of an unpaused track and the three calls after the
    // stop are not recorded.
    EXPECT_EQ(kinds(), (std::vector<Kind>{Kind::PlayMusic, Kind::PauseMusic, Kind::PlayMusic, Kind::StopMusic}));
    // The stop event names the track that ended, even though music() is already empty by then.
    EXPECT_EQ(audio->events()[3].file, "main screen music.mp3");
}

TEST_F(RecordingAudioTest, CallsFromAnotherThreadAreRefused) {
    // Starts at 1 so that the 0 checked below has to come from the refused call and not from the
    // initial value.
    unsigned id = 1;
    std::thread other([&] {
        id = audio->playEffect("button_1.mp3");
        audio->setEffectsVolume(0.0f);
        audio->playMusic("playarea music.mp3");
    });
    // Joining first makes the other thread's writes to id and logs visible here and ends its use
    // of the backend.
    other.join();
    EXPECT_EQ(id, 0u);
    EXPECT_TRUE(audio->events().empty());
    EXPECT_EQ(audio->effectsVolume(), 1.0f);
    std::lock_guard lock(logMutex);
    // One log line for each refused call. The state stays as it was: no events, and the effects
    // volume still at its initial 1.0.
    ASSERT_EQ(logs.size(), 3u);
    // rfind with start position 0 can match only at the beginning, so this is a prefix test. The
    // line number after the prefix is left unchecked because it moves with edits to the backend.
    EXPECT_EQ(logs[0].rfind("audio used off the main thread function:playEffect line:", 0), 0u) << logs[0];
}

}  // namespace
