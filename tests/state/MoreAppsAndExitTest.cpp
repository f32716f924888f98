/*
 * Drives the More Apps button and the exit popup with simulated taps and simulated time, and
 * judges them by the recorded platform calls, scene changes, sounds and log lines. The button
 * tests feed in the platform's two callbacks and then look at the button on a real title or map
 * screen. The popup tests put the popup over a bare layer that counts touches, and count the scene
 * changes that start from that scene. The waits between taps are part of what is tested, so
 * changing one can move a tap to the other side of an animation or delay.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/MainScreen.h"
#include "Classes/state/ExitPopup.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MoreAppBTNCommon.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/scene/Sprite.h"
#include "tests/meta/MetaFixture.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::Director;

class MoreAppsTest : public meta_test::MetaTest {
protected:
    void SetUp() override {
        meta_test::MetaTest::SetUp();
        // These two are globals that outlive a test, so they are reset before the screen is built
        // and again in TearDown, where later tests would otherwise inherit a picture.
        isMoreAppShowFromService = false;
        MoreAppPath.clear();
    }
    void TearDown() override {
        isMoreAppShowFromService = false;
        MoreAppPath.clear();
        meta_test::MetaTest::TearDown();
    }

    MoreAppBTNCommon* openTitle() {
        MainScreen* title = run<MainScreen>(MainScreen::createScene());
        MoreAppBTNCommon* button = layerOf<MoreAppBTNCommon>(title);
        // An ASSERT cannot be used in a function that returns a value, so a missing button is
        // reported here and null still goes back to the caller.
        EXPECT_NE(button, nullptr);
        return button;
    }

    // What the platform reports, through its callbacks.
    void report(bool shown, const std::string& path) {
        AndroidJNI::isMoreAppShowFromService(shown);
        AndroidJNI::getMorePath(path);
        h.step(2);
    }

    std::size_t taps() const { return callsOf("MoreAppBTNOnClickListenerF").size(); }

    test::TempDir dir;
};

TEST_F(MoreAppsTest, ShowsOnlyOnceSwitchedOnWithAPictureThatLoads) {
    std::string picture = dir.write("more.png", test::pngHeader(120, 90));
    std::string text = dir.write("more.txt", "not a picture");
    struct Case {
        const char* name;
        bool shown;
        std::string path;
        bool visible;
    };
    // One condition fails at a time: the switch, the path, the file, its content. The last case
    // meets them all.
    for (const Case& c : {Case{"switched off", false, picture, false}, Case{"no path yet", true, "", false},
                          Case{"no such file", true, dir.file("gone.png"), false},
                          Case{"not a picture", true, text, false}, Case{"a picture", true, picture, true}}) {
        SCOPED_TRACE(c.name);
        MoreAppBTNCommon* moreApps = openTitle();
        report(c.shown, c.path);
        h.advance(0.5);
        EXPECT_EQ(moreApps->button()->isVisible(), c.visible);
        // The width comes from the picture's header, 120 here, and is 0 without a picture, which
        // leaves nothing to tap.
        EXPECT_EQ(moreApps->button()->size().width, c.visible ? 120 : 0);
        h.tapAt({1060, 565});
        EXPECT_EQ(taps(), c.visible ? 1u : 0u) << "an empty button reaches nobody";
        // Forgets the recorded calls, so that `taps()` starts from zero in the next case.
        platform->clear();
    }
}

TEST_F(MoreAppsTest, KeepsLookingUntilTheFileArrivesAndLogsARefusedFileOnce) {
    MoreAppBTNCommon* moreApps = openTitle();
    std::string text = dir.write("promo.txt", "not a picture");
    report(true, text);
    // A full second of looking at the same refused file must still leave a single log line.
    h.advance(1);
    EXPECT_FALSE(moreApps->button()->isVisible());
    std::vector<std::string> logs = h.logs();
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& line) { return line.find("is not a picture") != std::string::npos; }),
              1);

    std::string later = dir.file("promo.png");
    report(true, later);
    h.advance(0.5);
    EXPECT_FALSE(moreApps->button()->isVisible());
    dir.write("promo.png", test::pngHeader(80, 80));
    // One step after the file appears is enough, with no new report from the platform.
    h.step();
    EXPECT_TRUE(moreApps->button()->isVisible());
    EXPECT_EQ(moreApps->button()->pictureName(), later);
}

TEST_F(MoreAppsTest, EachTapIsOneCallOnTheTitleAndTheMap) {
    // Reported before either screen exists, so a button created later has to pick up the state
    // from the globals.
    report(true, dir.write("more.png", test::pngHeader(100, 100)));
    struct Place {
        const char* screen;
        engine::Point at;
    };
    for (Place place : {Place{"title", {1060, 565}}, Place{"map", {55 * 0.97f, 170 * 0.97f}}}) {
        SCOPED_TRACE(place.screen);
        platform->clear();
        MoreAppBTNCommon* moreApps = std::string(place.screen) == "title"
                                         ? openTitle()
                                         : layerOf<MoreAppBTNCommon>(run<LevelScreen>(LevelScreen::createScene()));
        ASSERT_NE(moreApps, nullptr);
        h.advance(2.5);
        ASSERT_TRUE(moreApps->button()->isVisible());
        h.tapAt(place.at);
        EXPECT_EQ(taps(), 1u);
        h.tapAt(place.at);
        EXPECT_EQ(taps(), 2u);
    }
}

class ExitPopupTest : public meta_test::MetaTest {
protected:
    // The exit popup over a stand-in for the screen that opens it, whose touches are counted.
    ExitPopup* open() {
        scene = engine::Scene::create();
        below = engine::Layer::create();
        scene->add(below);
        listener = engine::TouchListener::create();
        // Returning true claims the touch. The popup has to stop it earlier for `touchesBelow` to
        // stay 0.
        listener->began = [this](const engine::Touch&) {
            ++touchesBelow;
            return true;
        };
        below->listen(listener.get());
        Director::get().runWithScene(scene);
        // Taken after the scene starts running, so that starting it is not counted as a change.
        changesBefore = h.sceneChanges().size();
        popup = ExitPopup::create();
        below->add(popup, 100);
        // Lets the buttons finish popping in; as the last test shows, a tap on Yeah! after 0.6 s
        // is still ignored.
        h.advance(1.0);
        return popup;
    }

    // Counts only this opening's changes: an earlier case's scene may have had the same address.
    std::size_t mapChanges() const {
        std::size_t count = 0;
        const auto& changes = h.sceneChanges();
        for (std::size_t i = changesBefore; i < changes.size(); ++i) count += changes[i].from == scene ? 1 : 0;
        return count;
    }

    engine::Scene* scene = nullptr;
    engine::Layer* below = nullptr;
    engine::RefPtr<engine::TouchListener> listener;
    int touchesBelow = 0;
    ExitPopup* popup = nullptr;
    std::size_t changesBefore = 0;
};

TEST_F(ExitPopupTest, YeahTappedTwiceLeavesForTheMapOnce) {
    for (double gap : {0.1, 0.3, 0.6}) {
        SCOPED_TRACE(gap);
        platform->clear();
        open();
        std::size_t before = h.sceneChanges().size();
        // The point is looked up once before the first tap, so the second tap lands on the same
        // spot whatever the popup is doing by then.
        engine::Point yeah = *h.tapPoint(popup->yeahButton());
        h.tapAt(yeah);
        h.advance(gap);
        h.tapAt(yeah);
        // The second tap neither leaves again nor puts the first one off.
        h.advance(0.55 - gap);
        EXPECT_EQ(mapChanges(), 1u);
        h.advance(1.0);
        // Stops the test if no change was recorded, because `back()` on an empty list is
        // undefined.
        ASSERT_EQ(h.sceneChanges().size(), before + 1);
        EXPECT_EQ(h.sceneChanges().back().transition, engine::Transition::fade(0.1f));
        EXPECT_EQ(mapChanges(), 1u);
        EXPECT_EQ(callsOf("showInterstitialAd").size(), 1u);
        EXPECT_EQ(callsOf("adshow").size(), 1u);
        h.advance(0.5);
        EXPECT_NE(runningLayer<LevelScreen>(), nullptr);
    }
}

TEST_F(ExitPopupTest, YeahThenCloseStillLeavesOnce) {
    open();
    ASSERT_TRUE(h.tap(popup->yeahButton()));
    h.advance(0.2);
    // Uses the bare point because the tap need not be accepted; it must merely not cancel the
    // departure already under way.
    h.tapAt(*h.tapPoint(popup->closeButton()));
    h.advance(1.5);
    EXPECT_EQ(mapChanges(), 1u);
}

TEST_F(ExitPopupTest, ContinueAndCloseLeaveTheScreenBelowAsItWas) {
    for (bool close : {false, true}) {
        SCOPED_TRACE(close ? "close" : "Continue");
        open();
        ASSERT_TRUE(h.tap(close ? popup->closeButton() : popup->continueButton()));
        // The checks follow one timeline: at 0.45 s the popup has not moved, at 0.9 s it is above
        // 750 but still attached, and at 1.1 s it is gone and the close sound, if due, has played.
        h.advance(0.45);
        EXPECT_EQ(popup->y(), 0) << "the popup waits half a second before it leaves";
        h.advance(0.45);
        EXPECT_NE(layerOf<ExitPopup>(below), nullptr);
        // The popup itself rises, carrying the backdrop with the content.
        EXPECT_GT(popup->y(), 750);
        EXPECT_EQ(popup->content()->y(), 0);
        EXPECT_LT(popup->backdrop()->opacity(), 255);
        EXPECT_TRUE(h.audio().playsOf("well come pop up out.mp3").empty());
        h.advance(0.2);
        EXPECT_EQ(h.audio().playsOf("well come pop up out.mp3").size(), close ? 1u : 0u)
            << "only the close button closes with a sound";
        EXPECT_EQ(layerOf<ExitPopup>(below), nullptr);
        EXPECT_EQ(mapChanges(), 0u);
        EXPECT_EQ(Director::get().runningScene(), scene);
    }
}

TEST_F(ExitPopupTest, TouchesNeverReachTheScreenBelow) {
    open();
    h.tapAt({100, 100});
    h.tapAt(*h.tapPoint(popup->continueButton()));
    EXPECT_EQ(touchesBelow, 0);
}

TEST_F(ExitPopupTest, ButtonsAnswerOnlyOnceTheyHavePoppedIn) {
    // Built by hand because `open()` waits a full second, by which time the buttons already
    // answer.
    scene = engine::Scene::create();
    Director::get().runWithScene(scene);
    popup = ExitPopup::create();
    scene->add(popup, 100);
    h.advance(0.6);
    h.tapAt({423, 232});
    h.advance(1.0);
    EXPECT_EQ(mapChanges(), 0u) << "Yeah! was still popping in";
    ASSERT_TRUE(h.tap(popup->yeahButton()));
    h.advance(0.6);
    EXPECT_EQ(mapChanges(), 1u);
}

}  // namespace
