// Sound through SDL_mixer on SDL's silent "dummy" device, which mixes like a real one.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/desktop/SdlAudio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace {

using engine::Director;
using engine::SdlAudio;

// Each test opens SdlAudio on a named SDL driver, drives it by effect ids and music calls, and
// compares what it reports with the logged lines or with SDL_mixer's own state. A test must call
// open() first, and only once: audio_ is null until then, and a second call would overwrite
// previous_ with the fixture's own sink. The driver variable, the log sink and the mixer belong to
// the whole process, so TearDown puts the first two back.
class Mixer : public ::testing::Test {
protected:
    void open(const char* driver) {
        // SDL reads the variable when audio starts, so it must be set before SdlAudio is made; the
        // 1 replaces a value already in the environment.
        setenv("SDL_AUDIODRIVER", driver, 1);
        Director::get().reset();
        Director::get().setAssetRoot(PLOVENHART_ASSETS);
        // Installed before SdlAudio is made, so lines logged while the device opens are counted
        // too. The sink holds this, so it must be gone before the fixture is.
        previous_ = engine::setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
        audio_ = std::make_unique<SdlAudio>();
    }
    void TearDown() override {
        // Goes first, while the sink is in place and lines_ still exists, so lines logged on
        // closing have somewhere to go.
        audio_.reset();
        engine::setLogSink(previous_);
        unsetenv("SDL_AUDIODRIVER");
    }
    // Counts lines, not occurrences: a line that holds the part twice adds one.
    int linesWith(const std::string& part) const {
        int n = 0;
        for (const std::string& line : lines_) n += line.find(part) != std::string::npos ? 1 : 0;
        return n;
    }

    std::unique_ptr<SdlAudio> audio_;
    std::vector<std::string> lines_;
    engine::LogSink previous_;
};

TEST_F(Mixer, EffectsPlayFromTheSoundsFolderByTheGamesNames) {
    open("dummy");
    ASSERT_FALSE(audio_->isSilent()) << "the dummy sound device did not open";
    unsigned tap = audio_->playEffect("character tap (both side).mp3");
    unsigned loop = audio_->playEffect("tornado.mp3", true);
    EXPECT_NE(tap, 0u);
    EXPECT_NE(loop, tap);
    // Channel 0 is a real channel, and -1 means that the id has none.
    EXPECT_GE(audio_->channelOf(tap), 0);
    EXPECT_GE(audio_->channelOf(loop), 0);
    EXPECT_NE(audio_->channelOf(tap), audio_->channelOf(loop));
    EXPECT_EQ(audio_->playEffect(""), 0u) << "an empty name is a silent no-op";
    EXPECT_EQ(linesWith("no sound file"), 0);
}

TEST_F(Mixer, AMissingFileGetsAnIdPlaysNothingAndIsLoggedOnce) {
    open("dummy");
    unsigned first = audio_->playEffect("no such sound.mp3");
    unsigned second = audio_->playEffect("no such sound.mp3");
    // A failed play still gives a fresh id, so 0 stays the mark of an empty name; stopping such an
    // id is harmless.
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(audio_->channelOf(first), -1);
    audio_->stopEffect(first);
    EXPECT_EQ(linesWith("no such sound.mp3"), 1);
    audio_->playMusic("no such music.mp3");
    audio_->playMusic("no such music.mp3");
    EXPECT_EQ(linesWith("no such music.mp3"), 1);
}

TEST_F(Mixer, AStaleIdNeverStopsTheEffectThatTookItsChannel) {
    open("dummy");
    // Looped, so that the channel is freed by stopEffect and not by the sound running out.
    unsigned old = audio_->playEffect("tornado.mp3", true);
    int channel = audio_->channelOf(old);
    ASSERT_GE(channel, 0);
    audio_->stopEffect(old);
    EXPECT_EQ(audio_->channelOf(old), -1);
    unsigned fresh = audio_->playEffect("sewing machine.mp3", true);
    ASSERT_EQ(audio_->channelOf(fresh), channel) << "the freed channel is taken again";
    // None of these ids owns a channel now: one has been stopped, 0 is what an empty name gets,
    // and the last was not handed out here.
    audio_->stopEffect(old);
    audio_->stopEffect(0);
    audio_->stopEffect(123456);
    EXPECT_EQ(audio_->channelOf(fresh), channel) << "stopping the old id stopped the new effect";
    EXPECT_EQ(Mix_Playing(channel), 1);
}

TEST_F(Mixer, PauseAllHoldsOnlyWhatIsPlayingNow) {
    open("dummy");
    unsigned before = audio_->playEffect("tornado.mp3", true);
    audio_->pauseAllEffects();
    unsigned after = audio_->playEffect("sewing machine.mp3", true);
    // Given -1, Mix_Paused counts the paused channels of the whole mixer, so a lost channel must
    // end the test before it is asked.
    ASSERT_GE(audio_->channelOf(before), 0);
    ASSERT_GE(audio_->channelOf(after), 0);
    EXPECT_EQ(Mix_Paused(audio_->channelOf(before)), 1);
    EXPECT_EQ(Mix_Paused(audio_->channelOf(after)), 0);
    audio_->resumeAllEffects();
    EXPECT_EQ(Mix_Paused(audio_->channelOf(before)), 0);
}

TEST_F(Mixer, PausingOneEffectHoldsOnlyItsChannel) {
    open("dummy");
    unsigned held = audio_->playEffect("tornado.mp3", true);
    unsigned other = audio_->playEffect("sewing machine.mp3", true);
    audio_->pauseEffect(held);
    audio_->pauseEffect(0);
    audio_->pauseEffect(123456);
    ASSERT_GE(audio_->channelOf(held), 0) << "a paused effect keeps its channel";
    EXPECT_EQ(Mix_Paused(audio_->channelOf(held)), 1);
    EXPECT_EQ(Mix_Paused(audio_->channelOf(other)), 0);
    audio_->resumeEffect(held);
    EXPECT_EQ(Mix_Paused(audio_->channelOf(held)), 0);
}

TEST_F(Mixer, VolumesReadBackExactlyAndReachTheMixer) {
    open("dummy");
    unsigned loop = audio_->playEffect("tornado.mp3", true);
    struct Case {
        float volume;
        int mixer;
    };
    // The mixer has whole steps from 0 to 128: 0.5 gives 64, while 1e-8 falls to 0 there and must
    // still read back as 1e-8. The getter therefore can't work its answer out from the mixer's
    // step.
    const Case cases[] = {{1e-8f, 0}, {0.5f, 64}, {1.0f, MIX_MAX_VOLUME}, {0.0f, 0}};
    for (const Case& c : cases) {
        audio_->setEffectsVolume(c.volume);
        audio_->setMusicVolume(c.volume);
        EXPECT_EQ(audio_->effectsVolume(), c.volume);
        EXPECT_EQ(audio_->musicVolume(), c.volume);
        // A volume of -1 only asks and changes nothing.
        EXPECT_EQ(Mix_Volume(audio_->channelOf(loop), -1), c.mixer) << c.volume;
        EXPECT_EQ(Mix_VolumeMusic(-1), c.mixer) << c.volume;
    }
    // Effects started later play at the volume set before.
    audio_->setEffectsVolume(0.25f);
    // The cases above ended at volume 0, so 32, which is 0.25 x 128, can only come from the
    // setting just made.
    unsigned later = audio_->playEffect("sewing machine.mp3", true);
    EXPECT_EQ(Mix_Volume(audio_->channelOf(later), -1), 32);
}

TEST_F(Mixer, MusicIsOneTrackThatANewOneReplaces) {
    open("dummy");
    audio_->playMusic("main screen music.mp3");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio_->pauseMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio_->playMusic("level screen music.mp3");
    // Mix_PlayingMusic gives 1 for paused music as well, so the pause needs its own check.
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_EQ(Mix_PausedMusic(), 0) << "new music must clear the pause of the old";
    audio_->stopMusic();
    EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(Mixer, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
    open("no-such-driver");
    EXPECT_TRUE(audio_->isSilent());
    EXPECT_EQ(linesWith("runs silent"), 1);
    // Ids stay distinct and nonzero without a device, so callers need no separate path for
    // silence.
    unsigned a = audio_->playEffect("tornado.mp3", true);
    unsigned b = audio_->playEffect("no such sound.mp3");
    EXPECT_NE(a, 0u);
    EXPECT_NE(b, 0u);
    EXPECT_NE(a, b);
    audio_->stopEffect(a);
    audio_->pauseAllEffects();
    audio_->playMusic("main screen music.mp3");
    audio_->setEffectsVolume(0.3f);
    EXPECT_EQ(audio_->effectsVolume(), 0.3f);
    EXPECT_EQ(linesWith("runs silent"), 1);
}

}  // namespace
