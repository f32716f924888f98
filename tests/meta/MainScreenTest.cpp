/*
 * Drives the title screen through simulated time and taps, then checks what reached the audio, the
 * store, the platform and the director. Tests start with openTitle(), which keeps both the screen
 * and its scene for the later helpers. waitForPlay() steps until Play has risen into view, and
 * leaving() picks out the departures from this scene. Waits add up within a test, so changing one
 * advance() shifts the moment of the checks after it.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/MainScreen.h"
#include "Classes/state/AppConfig.h"
#include "Classes/state/GameGlobals.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::Director;

class MainScreenTest : public meta_test::MetaTest {
protected:
    MainScreen* openTitle() {
        title = run<MainScreen>(MainScreen::createScene());
        scene = Director::get().runningScene();
        return title;
    }

    // Steps until the Play button can be tapped: it rises from below the screen after 1 s.
    void waitForPlay() {
        // The 120 bounds the wait, so a Play button that never arrives fails here.
        ASSERT_TRUE(h.runUntil([this] { return h.tapPoint(title->playButton()).has_value() && onScreen(); }, 120));
    }

    // Only y is tested, because the button arrives vertically. Both limits are exclusive, and a
    // missing tap point counts as off screen.
    bool onScreen() const {
        std::optional<engine::Point> at = h.tapPoint(title->playButton());
        return at && at->y > 0 && at->y < 640;
    }

    // Keeps the changes whose origin is the title's scene, so an empty result means the title has
    // not left yet. It compares with the pointer stored by openTitle(), which must have run first.
    std::vector<test::Harness::SceneChange> leaving() const {
        std::vector<test::Harness::SceneChange> changes = h.sceneChanges();
        std::erase_if(changes, [this](const auto& change) { return change.from != scene; });
        return changes;
    }

    MainScreen* title = nullptr;
    const engine::Scene* scene = nullptr;
};

TEST_F(MainScreenTest, OpensWithTheTitleMusicAndTheMoreAppsButtonAfterItsEntrance) {
    openTitle();
    EXPECT_EQ(screenReports("Welkabury : MainScreen"), 1);
    EXPECT_EQ(callsOf("adshow").size(), 1u);
    EXPECT_FALSE(h.tapPoint(title->playButton()).has_value() && onScreen()) << "Play starts below the screen";
    // The checks bracket each event: music starts between about 0.9 and 1.1 s, the more-apps
    // button between 1.1 and 1.6 s.
    h.advance(0.9);
    EXPECT_TRUE(h.audio().music().empty());
    h.advance(0.2);
    EXPECT_EQ(h.audio().music(), "main screen music.mp3");
    EXPECT_TRUE(callsOf("showMore").empty());
    h.advance(0.5);
    EXPECT_EQ(callsOf("showMore").size(), 1u);
    EXPECT_EQ(callsOf("mainScreenTrue").size(), 1u);
    // Reads the committed snapshot, so a value that was set but not yet committed would fail.
    EXPECT_EQ(h.store().committedSnapshot()["isPlayAreaRunning"], engine::Value(false));
    h.advance(1);
    EXPECT_FLOAT_EQ(title->playButton()->y(), 331);
}

struct PlayCase {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    bool fullScreenAd;
    float fade;
};

class PlayTap : public MainScreenTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayTap, LeadsToTheLevelMapAndStopsWhatTheTitleStillHadToDo) {
    const PlayCase& c = GetParam();
    // SetUp() has already reset this flag to false, so the case's value is set here, before the
    // title opens.
    isshowFullAdAtLevelScreenFromService = c.fullScreenAd;
    openTitle();
    waitForPlay();
    EXPECT_LT(h.time(), 1.5) << "Play is reachable before the more-apps button shows";
    ASSERT_TRUE(h.tap(title->playButton()));
    EXPECT_TRUE(IsPlayTap);
    EXPECT_EQ(h.audio().playsOf("play button tap_sparkle.mp3").size(), 1u);
    // The second tap must still land on the button; the unchanged sound count then proves that the
    // screen ignored it.
    ASSERT_TRUE(h.tap(title->playButton()));
    EXPECT_EQ(h.audio().playsOf("play button tap_sparkle.mp3").size(), 1u) << "Play answers once";

    // Brackets the departure between 1.4 and 1.6 s after the tap. By then the time at which the
    // more-apps button normally shows has also passed.
    h.advance(1.4);
    EXPECT_TRUE(leaving().empty());
    h.advance(0.2);
    ASSERT_EQ(leaving().size(), 1u);
    EXPECT_EQ(leaving()[0].transition, engine::Transition::fade(c.fade));
    EXPECT_EQ(callsOf("showInterstitialAd").size(), c.fullScreenAd ? 1u : 0u);
    EXPECT_TRUE(callsOf("showMore").empty()) << "the more-apps button never shows once Play is tapped";
    EXPECT_TRUE(callsOf("mainScreenTrue").empty());
    // One second outlasts the longer of the two fades, 0.5 s, so the level map is the running
    // scene when it is looked up.
    h.advance(1);
    EXPECT_NE(runningLayer<LevelScreen>(), nullptr);
    EXPECT_FALSE(IsPlayTap) << "the level map clears it";
}

INSTANTIATE_TEST_SUITE_P(Cases, PlayTap,
                         ::testing::Values(PlayCase{"plain", false, 0.5f}, PlayCase{"after_an_interstitial", true, 0.1f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MainScreenTest, TheTitleWigglesOnceATapAndIgnoresTapsUntilItRests) {
    openTitle();
    ASSERT_TRUE(h.runUntil([this] { return title->title()->scale() >= 0.9f; }, 180));
    h.advance(0.3);
    auto wiggles = [this] { return h.audio().playsOf("other button.mp3").size(); };
    ASSERT_TRUE(h.tap(title->title()));
    EXPECT_EQ(wiggles(), 1u);
    EXPECT_EQ(title->title()->tag(), 10);
    // These two taps fall 1 s and 3 s after the first, and both are ignored. At 4 s the tag is
    // back from 10 to 1 and a tap counts again.
    h.advance(1.0);
    h.tap(title->title());
    h.advance(2.0);
    h.tap(title->title());
    EXPECT_EQ(wiggles(), 1u) << "the wiggle and the pause after it take no tap";
    h.advance(1.0);
    EXPECT_EQ(title->title()->tag(), 1);
    ASSERT_TRUE(h.tap(title->title()));
    EXPECT_EQ(wiggles(), 2u);
}

TEST_F(MainScreenTest, EveryEntrySqueezesTheSceneForTheBanner) {
    for (int entry = 0; entry < 2; ++entry) {
        // Putting the ratio back to 1 makes the second entry prove that it squeezes again, instead
        // of passing on the 0.93 left by the first.
        h.store().setFloat("Scale_Ratio", 1);
        openTitle();
        h.step();
        EXPECT_FLOAT_EQ(Director::get().runningScene()->scaleY(), 0.93f) << "entry " << entry;
        EXPECT_FLOAT_EQ(h.store().committedSnapshot()["Scale_Ratio"].asDouble(), 0.93f) << "entry " << entry;
    }
}

TEST_F(MainScreenTest, ThePrivacyLinkOpensThePolicy) {
    openTitle();
    ASSERT_TRUE(h.tap(title->privacyLink()));
    ASSERT_EQ(h.openedUrls().size(), 1u);
    EXPECT_EQ(h.openedUrls()[0].url, PrivacyPolicyUrl);
}

TEST_F(MainScreenTest, TheBackKeyGoesToThePlatformOnceEnabled) {
    openTitle();
    // Only the first frame has run, so this press must do nothing. The same press after 1.1 s
    // reaches the platform once.
    h.pressBack();
    EXPECT_TRUE(callsOf("getInstance").empty());
    h.advance(1.1);
    h.pressBack();
    EXPECT_EQ(callsOf("getInstance").size(), 1u);
}

}  // namespace
