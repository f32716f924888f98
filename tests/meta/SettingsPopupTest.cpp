/*
 * Checks the settings popup and the popups opened from it: the music and sound switches, sign-in,
 * the leaderboard, web pages, achievements and the rate-us request. Most tests start with
 * openFromMap(), which taps the map's own button and waits until the popup has arrived. A tap
 * locks the button for a short time, so tests call unlock() between two taps that should both
 * count and leave it out to test a double tap. Effects are read from globals, the recorded
 * platform calls and the opened addresses.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/meta/AchievmentPopup.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/RateUsPopup.h"
#include "Classes/meta/SettingsPopup.h"
#include "Classes/state/AppConfig.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::Director;
using engine::Point;

class SettingsPopupTest : public meta_test::MetaTest {
protected:
    void TearDown() override {
        // The switches write these globals and the base SetUp() does not reset them, so a switch
        // left off would carry over into the next test.
        music = effects = 1;
        meta_test::MetaTest::TearDown();
    }

    // Opens the settings from the map's side button, as a player does, and waits until the
    // popup has finished arriving.
    SettingsPopup* openFromMap() {
        map = run<LevelScreen>(LevelScreen::createScene());
        h.advance(2.5);
        // EXPECT is used because ASSERT cannot be placed in a function that returns a value. A
        // failure is reported but the helper carries on.
        EXPECT_TRUE(h.tap(map->sideButton(LevelScreen::Settings)));
        h.advance(0.6);
        popup = dynamic_cast<SettingsPopup*>(map->childByTag(LevelScreen::ViewTag(LevelScreen::SettingsView)));
        EXPECT_NE(popup, nullptr);
        h.advance(2.0);
        return popup;
    }

    // After a button's lock has run out.
    void unlock() { h.advance(0.6); }

    LevelScreen* map = nullptr;
    SettingsPopup* popup = nullptr;
};

struct SwitchCase {
    const char* name;
    SettingsPopup::SwitchKind kind;
    bool startsOn;
};

class SettingsSwitch : public SettingsPopupTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    // Returns a reference to the global itself, so a test can set the starting state through it as
    // well as read it.
    int& state() { return GetParam().kind == SettingsPopup::MusicSwitch ? music : effects; }
    float volume() {
        auto& audio = h.audio();
        return GetParam().kind == SettingsPopup::MusicSwitch ? audio.musicVolume() : audio.effectsVolume();
    }
    // For the music switch this gives "Settings_MusicOn.png" or "Settings_MusicOff.png".
    std::string knob(bool on) const {
        std::string kind = GetParam().kind == SettingsPopup::MusicSwitch ? "Music" : "Sound";
        return "Settings_" + kind + (on ? "On.png" : "Off.png");
    }
    // The inset is measured from the right edge and matters only when on; when off, the knob sits
    // at x 5. On a panel 100 wide, an inset of 15 puts the knob at x 85.
    void expectState(bool on, float onKnobInset) {
        const SettingsPopup::Switch& view = popup->switchOf(GetParam().kind);
        engine::Size size = view.panel->size();
        EXPECT_EQ(state(), on ? 1 : 0);
        EXPECT_EQ(view.panel->pictureName(), on ? "Settings_PanelOn.png" : "Settings_PanelOff.png");
        EXPECT_EQ(view.knob->pictureName(), knob(on));
        EXPECT_EQ(view.knob->position(), (on ? Point{size.width - onKnobInset, size.height / 2} : Point{5, size.height / 2}));
        EXPECT_EQ(view.label->text(), on ? "On" : "Off");
        // The text keeps to the side away from the knob: 15 left of the centre when on, 15 right
        // of it when off.
        EXPECT_EQ(view.label->position(), (Point{size.width / 2 + (on ? -15.0f : 15.0f), size.height / 2}));
        EXPECT_EQ(view.label->outlineWidth(), 2);
        // Off is a volume no one hears, not zero.
        EXPECT_FLOAT_EQ(volume(), on ? 1.0f : 1e-8f);
    }
};

TEST_P(SettingsSwitch, ShowsTheSwitchAndTogglesItBothWays) {
    const SwitchCase& c = GetParam();
    // Set before the popup opens, because the popup draws its switches from this value.
    state() = c.startsOn ? 1 : 0;
    openFromMap();
    // A knob that is on rests 15 from the edge when the popup opens but 5 from it after a toggle,
    // hence the different insets passed here and below.
    expectState(c.startsOn, 15);

    ASSERT_TRUE(h.tap(popup->switchOf(c.kind).panel));
    expectState(!c.startsOn, 5);
    unlock();
    ASSERT_TRUE(h.tap(popup->switchOf(c.kind).panel));
    expectState(c.startsOn, 5);
}

INSTANTIATE_TEST_SUITE_P(Both, SettingsSwitch,
                         ::testing::Values(SwitchCase{"MusicOn", SettingsPopup::MusicSwitch, true},
                                           SwitchCase{"MusicOff", SettingsPopup::MusicSwitch, false},
                                           SwitchCase{"SoundOn", SettingsPopup::SoundSwitch, true},
                                           SwitchCase{"SoundOff", SettingsPopup::SoundSwitch, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsPopupTest, TheSignInLabelFollowsThePlatformWithinAFrame) {
    openFromMap();
    EXPECT_EQ(popup->signInLabel()->text(), "Sign In");

    ASSERT_TRUE(h.tap(popup->signInButton()));
    EXPECT_EQ(callsOf("signin").size(), 1u);
    // Stands in for the platform's answer; the tap alone only sends the request. The label catches
    // up on the next step.
    AndroidJNI::SignInSuccessfully();
    h.step();
    EXPECT_EQ(popup->signInLabel()->text(), "Sign Out");

    unlock();
    ASSERT_TRUE(h.tap(popup->signInButton()));
    EXPECT_EQ(callsOf("signout").size(), 1u);
    AndroidJNI::SignOutSuccessfully();
    h.step();
    EXPECT_EQ(popup->signInLabel()->text(), "Sign In");
}

TEST_F(SettingsPopupTest, TheLeaderboardAsksForSignInFirst) {
    // This reach is the score expected in the submitScore call below.
    setLevelReach(9);
    openFromMap();
    ASSERT_TRUE(h.tap(popup->leaderboardButton()));
    EXPECT_EQ(callsOf("signin").size(), 1u);
    EXPECT_TRUE(callsOf("submitScore").empty());
    EXPECT_TRUE(callsOf("showLeaderboard").empty());

    // Signs in through the global alone, so no further "signin" call is recorded and the count at
    // the end stays at 1.
    isSignIn = true;
    unlock();
    ASSERT_TRUE(h.tap(popup->leaderboardButton()));
    std::vector<bridge_test::PlatformCall> scores = callsOf("submitScore");
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].args, (std::vector<bridge::PlatformArg>{LeaderboardId, 9}));
    ASSERT_EQ(callsOf("showLeaderboard").size(), 1u);
    EXPECT_EQ(callsOf("showLeaderboard")[0].args, std::vector<bridge::PlatformArg>{LeaderboardId});
    EXPECT_EQ(callsOf("signin").size(), 1u);
}

TEST_F(SettingsPopupTest, EachPageButtonOpensItsAddressOnceForADoubleTap) {
    openFromMap();
    struct Page {
        engine::Node* button;
        const char* url;
    };
    for (Page page : {Page{popup->moreAppsButton(), DeveloperPageUrl}, Page{popup->privacyLink(), PrivacyPageUrl},
                      Page{popup->termsLink(), TermsPageUrl}}) {
        SCOPED_TRACE(page.url);
        // Opened addresses pile up over the loop, so each round measures its own growth.
        std::size_t before = h.openedUrls().size();
        ASSERT_TRUE(h.tap(page.button));
        // Short enough to fall within the button's lock: the second tap lands but must open
        // nothing.
        h.advance(0.2);
        ASSERT_TRUE(h.tap(page.button));
        ASSERT_EQ(h.openedUrls().size(), before + 1);
        EXPECT_EQ(h.openedUrls().back().url, page.url);
        // Lets the lock run out before the next page's button is tried.
        unlock();
    }
}

TEST_F(SettingsPopupTest, ADoubleTapOnASwitchTogglesItOnce) {
    openFromMap();
    ASSERT_TRUE(h.tap(popup->switchOf(SettingsPopup::MusicSwitch).panel));
    h.advance(0.3);
    ASSERT_TRUE(h.tap(popup->switchOf(SettingsPopup::MusicSwitch).panel));
    // Had both taps counted, the switch would be back at 1.
    EXPECT_EQ(music, 0);
}

TEST_F(SettingsPopupTest, ClosingBringsTheMapBack) {
    openFromMap();
    EXPECT_EQ(map->currentViewId(), LevelScreen::SettingsView);
    ASSERT_TRUE(h.tap(popup->closeButton()));
    h.advance(1.0);
    // Looks the popup up by its tag, because the stored pointer must not be used once the popup
    // has been removed.
    EXPECT_EQ(map->childByTag(LevelScreen::ViewTag(LevelScreen::SettingsView)), nullptr);
    EXPECT_EQ(map->currentViewId(), LevelScreen::MapView);
    h.advance(2.0);
    EXPECT_TRUE(h.tap(map->sideButton(LevelScreen::Settings))) << "the map answers again";
}

TEST_F(SettingsPopupTest, ClosedOverAnotherScreenItOnlyGoes) {
    // A plain scene and layer take the place of the map, so closing has no map to bring back. The
    // popup must remove itself and leave the layer below attached.
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* below = engine::Layer::create();
    scene->add(below);
    Director::get().runWithScene(scene);
    popup = SettingsPopup::create();
    below->add(popup, 10, 100);
    h.advance(2.5);
    ASSERT_TRUE(h.tap(popup->closeButton()));
    h.advance(1.0);
    EXPECT_EQ(below->childByTag(100), nullptr);
    EXPECT_EQ(below->parent(), scene);
}

TEST_F(SettingsPopupTest, TheAchievementsOpenOverTheSettingsAfterAMoment) {
    openFromMap();
    ASSERT_TRUE(h.tap(popup->achievementButton()));
    // Brackets the opening between 0.2 and 0.4 s after the tap.
    h.advance(0.2);
    EXPECT_EQ(popup->childByTag(SettingsPopup::AchievementsTag), nullptr);
    h.advance(0.2);
    engine::Node* achievements = popup->childByTag(SettingsPopup::AchievementsTag);
    ASSERT_NE(dynamic_cast<AchievmentPopup*>(achievements), nullptr);
    EXPECT_EQ(achievements->z(), SettingsPopup::ChildZ);
}

TEST_F(SettingsPopupTest, ClosingTheAchievementsShowsTheSettingsAgain) {
    openFromMap();
    ASSERT_TRUE(h.tap(popup->achievementButton()));
    h.advance(0.4);
    auto* achievements = dynamic_cast<AchievmentPopup*>(popup->childByTag(SettingsPopup::AchievementsTag));
    ASSERT_NE(achievements, nullptr);
    h.advance(2.0);
    ASSERT_TRUE(achievements->isShowing());
    // The opening has already played this sound, so the return of the settings is measured as one
    // play more.
    const std::size_t openSounds = h.audio().playsOf("well come pop up in.mp3").size();
    const float restY = popup->leaderboardButton()->position().y;

    ASSERT_TRUE(h.tap(achievements->closeButton()));
    h.advance(1.0);
    EXPECT_FALSE(achievements->isShowing());
    EXPECT_GT(popup->backdrop()->actionCount(), 0u) << "the settings come in again";
    // At 1.6 s after the close tap the buttons are still more than 10 above their resting height;
    // one second later they have settled on it.
    h.advance(0.6);
    EXPECT_GT(popup->leaderboardButton()->position().y, restY + 10) << "the buttons jump as at the opening";
    EXPECT_EQ(h.audio().playsOf("well come pop up in.mp3").size(), openSounds + 1);
    h.advance(1.0);
    EXPECT_FLOAT_EQ(popup->leaderboardButton()->position().y, restY);

    ASSERT_TRUE(h.tap(popup->switchOf(SettingsPopup::MusicSwitch).panel));
    EXPECT_EQ(music, 0) << "the settings answer again";
}

class RateUsTest : public SettingsPopupTest {
protected:
    RateUsPopup* openRateUs() {
        openFromMap();
        EXPECT_TRUE(h.tap(popup->rateUsButton()));
        // Looked up straight after the tap: this popup is attached without the delay that the
        // achievements have.
        rateUs = layerOf<RateUsPopup>(popup);
        EXPECT_NE(rateUs, nullptr);
        h.advance(2.0);
        return rateUs;
    }
    RateUsPopup* rateUs = nullptr;
};

TEST_F(RateUsTest, RateNowOpensTheStorePageWhileThePopupGoes) {
    openRateUs();
    ASSERT_TRUE(h.tap(rateUs->rateNowButton()));
    // The address opens between 0.45 and 0.55 s after the tap, while the popup is still attached.
    // By 1.05 s the popup is gone.
    h.advance(0.45);
    EXPECT_TRUE(h.openedUrls().empty());
    h.advance(0.1);
    ASSERT_EQ(h.openedUrls().size(), 1u);
    EXPECT_EQ(h.openedUrls()[0].url, AppStorePageUrl);
    EXPECT_NE(layerOf<RateUsPopup>(popup), nullptr);
    h.advance(0.5);
    EXPECT_EQ(layerOf<RateUsPopup>(popup), nullptr);
    EXPECT_EQ(map->childByTag(LevelScreen::ViewTag(LevelScreen::SettingsView)), popup) << "the settings stay";
}

TEST_F(RateUsTest, LaterAndCloseDismissWithoutAnAddress) {
    for (bool later : {true, false}) {
        SCOPED_TRACE(later ? "Later" : "close");
        // The first round finds no popup and opens the settings from the map. The second reuses
        // them, which also shows that rate-us can be opened again after a dismissal.
        if (!popup) {
            openRateUs();
        } else {
            ASSERT_TRUE(h.tap(popup->rateUsButton()));
            rateUs = layerOf<RateUsPopup>(popup);
            h.advance(2.0);
        }
        ASSERT_NE(rateUs, nullptr);
        engine::Sprite* button = later ? rateUs->laterButton() : rateUs->closeButton();
        ASSERT_TRUE(h.tap(button));
        // Brackets the removal between 0.7 and 0.9 s after the tap.
        h.advance(0.7);
        EXPECT_NE(layerOf<RateUsPopup>(popup), nullptr);
        h.advance(0.2);
        EXPECT_EQ(layerOf<RateUsPopup>(popup), nullptr);
        EXPECT_TRUE(h.openedUrls().empty());
        unlock();
    }
}

TEST_F(RateUsTest, ItsTouchesDoNotReachTheSettings) {
    openRateUs();
    // The settings' leaderboard button lies under the rate-us panel.
    ASSERT_TRUE(h.tap(popup->leaderboardButton()));
    // The player is signed out, so a tap that got through to the leaderboard button would have
    // recorded a sign-in request.
    EXPECT_TRUE(callsOf("signin").empty());
}

}  // namespace
