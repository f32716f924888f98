/*
 * Checks which sound file each helper plays and under what condition. The tests call the helpers
 * through tables of function pointers and read the result from the recording audio backend, whose
 * event list is cleared before each measured call. Scripted random numbers make the spoken thanks
 * predictable. The last test shows that muting is left to the effects volume.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/state/GameGlobals.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "tests/state/fx/FxTestSupport.h"

namespace {

// Casting to a reference throws std::bad_cast if the Director holds another audio backend, so a
// wrong setup fails at once.
engine::RecordingAudio& recorder() {
    return dynamic_cast<engine::RecordingAudio&>(engine::Director::get().audio());
}

class SoundHelpersTest : public fx_test::FxTest {
protected:
    // The switch test sets this global to 0, which would otherwise carry over into later tests.
    void TearDown() override { effects = 1; }
};

// Each helper plays its own file exactly once, as a plain one-shot, and nothing else.
TEST_F(SoundHelpersTest, EachHelperPlaysItsFileOnce) {
    struct Case {
        const char* name;
        void (*play)();
        const char* file;
    };
    // The first two helpers share one file, so the file name alone does not tell which of them
    // ran; the trace names the helper.
    const Case cases[] = {
        {"ButtonSound", ButtonSound, "object selection tap_common.mp3"},
        {"Sound_TapSound", Sound_TapSound, "object selection tap_common.mp3"},
        {"Sound_ChairTap", Sound_ChairTap, "character tap (both side).mp3"},
        {"PopupOpenSFX", PopupOpenSFX, "well come pop up in.mp3"},
        {"PopupCloseSFX", PopupCloseSFX, "well come pop up out.mp3"},
        {"Sound_CoinAdd", Sound_CoinAdd, "coin add plus_1.mp3"},
        {"Sound_CoinGo", Sound_CoinGo, "coin add plus_2.mp3"},
        {"Sound_ExtraCoinAdd", Sound_ExtraCoinAdd, "quick point sparkle.mp3"},
        {"Sound_StarGoInPanel", Sound_StarGoInPanel, "collect coin go in panel.mp3"},
        {"Sound_StarFill", Sound_StarFill, "3 star add.mp3"},
        {"TapSound", TapSound, "other button.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder().clearEvents();
        c.play();
        const std::vector<engine::AudioEvent>& events = recorder().events();
        // Must stop the test on a mismatch, because events[0] is read next.
        ASSERT_EQ(events.size(), 1u);
        const engine::AudioEvent& play = events[0];
        EXPECT_EQ(play.kind, engine::AudioEvent::Kind::PlayEffect);
        EXPECT_EQ(play.file, c.file);
        EXPECT_FALSE(play.loop);
        EXPECT_FALSE(play.missing) << "the asset pack lacks " << c.file;
        EXPECT_FLOAT_EQ(play.pitch, 1);
        EXPECT_FLOAT_EQ(play.pan, 0);
        EXPECT_FLOAT_EQ(play.gain, 1);
    }
}

// The customer's thanks depend on one random draw each: odd speaks, even stays silent.
TEST_F(SoundHelpersTest, ThanksAreSpokenOnOddDrawsOnly) {
    struct Case {
        const char* name;
        void (*play)();
        const char* file;
    };
    const Case cases[] = {
        {"AppriciationOK", AppriciationOK, "female_ok.mp3"},
        {"AppriciationTHANKYOU", AppriciationTHANKYOU, "female_thank you.mp3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Odd, even, even, odd gives true, false, false, true. The last draw is the largest 32-bit
        // unsigned value; taken as a signed int it would be -1, whose remainder by 2 is -1 and not
        // 1. The script is set again for each helper, so both start from the 3.
        h.useScriptedRandom({3, 8, 0, 4294967295u});
        recorder().clearEvents();
        std::vector<bool> spoke;
        for (int i = 0; i < 4; ++i) {
            std::size_t before = recorder().playsOf(c.file).size();
            c.play();
            spoke.push_back(recorder().playsOf(c.file).size() == before + 1);
        }
        EXPECT_EQ(spoke, (std::vector<bool>{true, false, false, true}));
        // Four calls leave two events, so a silent draw records nothing at all, not even another
        // file.
        EXPECT_EQ(recorder().events().size(), 2u);
    }
}

// The sound switch silences the helpers through the effects volume, which they leave alone.
TEST_F(SoundHelpersTest, TheSwitchActsThroughTheVolumeOnly) {
    // The switch and the volume are set separately here. The play is still recorded, which shows
    // that the helper does not look at the switch.
    effects = 0;
    recorder().setEffectsVolume(0.0f);
    recorder().clearEvents();
    ButtonSound();
    ASSERT_EQ(recorder().events().size(), 1u);
    EXPECT_EQ(recorder().events()[0].kind, engine::AudioEvent::Kind::PlayEffect);
    EXPECT_FLOAT_EQ(recorder().effectsVolume(), 0.0f);
}

}  // namespace
