/*
 * Sends the game's bridge calls to a DesktopPlatform and checks what comes back: overlays,
 * unlocked items, purchases, scores and log lines. A request can open an overlay in the running
 * scene, and its answer passes through the platform thread and then the main-thread queue before
 * game state changes. The tests therefore depend on the order of waitIdle and step: the first lets
 * the thread hand over its answer, the second lets the game act on it. OpenUrlTest is separate: it
 * puts a script named xdg-open on PATH and reads back the arguments the script received.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/bridge/PlatformConfig.h"
#include "Classes/bridge/demoClass.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MoreAppBTNCommon.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "platform/DesktopPlatform.h"
#include "platform/OpenUrl.h"
#include "tests/support/Harness.h"

namespace {

namespace fs = std::filesystem;

// Counted in frames at 60 a second, so 180 frames make 3 s. Tests settle for one frame less to
// catch an overlay just before it ends.
constexpr int kThreeSeconds = 180;

class DesktopPlatformTest : public test::GameTest {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run side by side out of each other's directory,
        // and the removal clears what an earlier process with the same id may have left.
        dir_ = fs::temp_directory_path() / ("desktop-platform-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        platform_ = std::make_shared<platform::DesktopPlatform>(
            platform::DesktopSettings{(dir_ / "analytics.log").string(), "https://vorstell.example/apps", ""});
        bridge::setPlatformChannel(platform_);
        // This flag is a global that outlives a test, so a sign-in from an earlier one would
        // otherwise still show here.
        isSignIn = false;
        scene_ = engine::Scene::create();
        game_ = engine::Layer::create();
        scene_->add(game_);
        engine::Director::get().runWithScene(scene_);
        // One frame runs with the new scene before a test makes its first request.
        h.step();
    }

    void TearDown() override {
        // The bridge is detached before the fixture gives up its own pointer, and the directory
        // with the log goes after both. The base class tears down last because the steps above
        // still belong to this test.
        bridge::setPlatformChannel(nullptr);
        platform_.reset();
        fs::remove_all(dir_);
        GameTest::TearDown();
    }

    // Steps frames, letting the platform thread deliver what each frame asked of it.
    void settle(int frames = 1) {
        // Waiting comes before the step, so the frame can handle whatever the thread delivered for
        // the previous one. settle(1) is wait, step, wait: the closing wait flushes requests made
        // in the last frame, but answers queued by it stay pending until the next step.
        for (int i = 0; i < frames; ++i) {
            platform_->waitIdle();
            h.step();
        }
        platform_->waitIdle();
    }

    // Gives the overlay at the back of the list, or null when none is open. Fetch it again after a
    // tap or a step instead of keeping the pointer, since either can close the overlay.
    platform::Overlay* topOverlay() const {
        const auto open = platform_->overlays().openOverlays();
        return open.empty() ? nullptr : open.back();
    }

    std::shared_ptr<platform::DesktopPlatform> platform_;
    fs::path dir_;
    engine::Scene* scene_ = nullptr;
    engine::Layer* game_ = nullptr;
};

TEST_F(DesktopPlatformTest, RewardedVideoPaysAfterThreeSecondsOfFramesThroughTheQueue) {
    demoClass::showVideoAd("item__3");
    // After 179 frames the video must still be open with nothing paid. The single step below is
    // frame 180, which ends it.
    settle(kThreeSeconds - 1);
    ASSERT_NE(topOverlay(), nullptr);
    EXPECT_FALSE(demoClass::isItemUnlock("item__3"));

    h.step();
    EXPECT_EQ(topOverlay(), nullptr) << "the video ends after 3 s";
    // Waiting without stepping separates the two halves of the answer: the thread has sent
    // getReward, but no frame has run yet to unlock the item.
    platform_->waitIdle();
    EXPECT_TRUE(h.logged("desktop platform -> getReward"));
    EXPECT_FALSE(demoClass::isItemUnlock("item__3")) << "the reward waits for the main-thread queue";
    h.step();
    EXPECT_TRUE(demoClass::isItemUnlock("item__3"));
    EXPECT_EQ(h.store().getString("TempItem"), "");
}

TEST_F(DesktopPlatformTest, SkippedVideoReportsFailureAndPaysNothing) {
    demoClass::showVideoAd("item2");
    settle(30);
    ASSERT_NE(topOverlay(), nullptr);
    ASSERT_TRUE(h.tap(topOverlay()->button("Skip")));
    EXPECT_EQ(topOverlay(), nullptr);
    // Runs for a full video length after the skip, so a reward that was still on its way would
    // have arrived before the checks below.
    settle(kThreeSeconds);
    EXPECT_TRUE(h.logged("desktop platform -> videoFailCallback"));
    EXPECT_FALSE(h.logged("desktop platform -> getReward"));
    EXPECT_FALSE(demoClass::isItemUnlock("item2"));
}

TEST_F(DesktopPlatformTest, PurchaseAsksForConfirmation) {
    struct Case {
        const char* button;
        bool credited;
        const char* message;
    };
    const Case cases[] = {{"Buy", true, "Purchased successfully!"}, {"Cancel", false, "Purchase failed!"}};
    // getInApp counts packs from 1 and the id table from 0, so pack 6 is entry 5.
    const std::string pack(bridge::config::kProductIds[5]);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // The Buy case leaves the pack credited, which would make the Cancel case fail at its
        // first check.
        h.store().setBool(pack, false);
        // Message boxes add up over both cases, so each case compares with its own starting count.
        const auto boxesBefore = h.messageBoxes().size();
        demoClass::getInApp(6);
        // Twice the length of an ad passes without an answer, which shows that the confirmation
        // does not time out.
        settle(kThreeSeconds * 2);
        ASSERT_NE(topOverlay(), nullptr) << "a purchase waits for the player";
        EXPECT_FALSE(demoClass::checkInApp(pack.c_str()));
        ASSERT_TRUE(h.tap(topOverlay()->button(c.button)));
        settle();
        EXPECT_EQ(topOverlay(), nullptr);
        EXPECT_EQ(demoClass::checkInApp(pack.c_str()), c.credited);
        ASSERT_EQ(h.messageBoxes().size(), boxesBefore + 1);
        EXPECT_EQ(h.messageBoxes().back().text, c.message);
    }
}

TEST_F(DesktopPlatformTest, FullScreenAdClosesAfterThreeSecondsOrOnAClick) {
    demoClass::ShowFullScreenAd();
    settle(kThreeSeconds - 1);
    ASSERT_NE(topOverlay(), nullptr);
    settle();
    EXPECT_EQ(topOverlay(), nullptr);
    EXPECT_TRUE(h.logged("desktop platform -> FullAdClosedCallback"));

    // Without this, the callback logged by the first ad would satisfy the check on the second.
    h.clearLogs();
    demoClass::ShowFullScreenAd();
    settle(10);
    h.tapAt({100, 100});
    settle();
    EXPECT_EQ(topOverlay(), nullptr);
    EXPECT_TRUE(h.logged("desktop platform -> FullAdClosedCallback"));
}

TEST_F(DesktopPlatformTest, AnOpenAdSwallowsTouchesMeantForTheGame) {
    int gameTouches = 0;
    auto* listener = engine::TouchListener::create();
    // Returning true claims the touch, so the counter rises for each touch that gets as far as the
    // game layer.
    listener->began = [&gameTouches](const engine::Touch&) {
        ++gameTouches;
        return true;
    };
    engine::Director::get().input().add(listener, game_);
    demoClass::ShowFullScreenAd();
    // There is no settle after the request, so the ad has to take touches right away. The first
    // tap closes it and leaves the counter at 0, and the second one reaches the game.
    h.tapAt({568, 320});
    EXPECT_EQ(gameTouches, 0);
    h.tapAt({568, 320});
    EXPECT_EQ(gameTouches, 1) << "the ad closed at the first tap";
}

TEST_F(DesktopPlatformTest, OverlayMovesOntoTheNextSceneAndStillPays) {
    demoClass::showVideoAd("item3");
    settle(60);
    auto* next = engine::Scene::create();
    engine::Director::get().replaceScene(next);
    // Gives the scene change frames to take effect and the overlay time to move to the new parent.
    settle(2);
    ASSERT_NE(topOverlay(), nullptr);
    EXPECT_EQ(topOverlay()->parent(), next);
    // About 62 of the 180 frames are used up by now, so some 118 remain. Settling for 180 also
    // leaves time for the reward to pass through the queue.
    settle(kThreeSeconds);
    EXPECT_TRUE(demoClass::isItemUnlock("item3"));
}

TEST_F(DesktopPlatformTest, PromotionStateFollowsTheScreens) {
    demoClass::Promotion_ShowMoreButton();
    demoClass::Promotion_ShowHomeScreenPopup(true);
    // The state is read with no settle in between, so these calls must take effect before they
    // return.
    EXPECT_TRUE(platform_->isMoreButtonShown());
    EXPECT_TRUE(platform_->isHomeScreenShown());
    demoClass::Promotion_HideMoreButton();
    demoClass::Promotion_ShowHomeScreenPopup(false);
    EXPECT_FALSE(platform_->isMoreButtonShown());
    EXPECT_FALSE(platform_->isHomeScreenShown());
}

TEST_F(DesktopPlatformTest, TheMoreAppsButtonGetsItsSwitchAndPictureOnce) {
    // Swaps the fixture's platform for one whose third setting names a picture. The old one is
    // detached first, and the new one must be registered before the button is created.
    bridge::setPlatformChannel(nullptr);
    platform_ = std::make_shared<platform::DesktopPlatform>(platform::DesktopSettings{
        (dir_ / "analytics.log").string(), "https://vorstell.example/apps", PLOVENHART_ASSETS "/DesktopMoreApps.png"});
    bridge::setPlatformChannel(platform_);
    // Both values are globals, so they are reset here to prove that this platform sets them, and
    // the flag is reset again at the end for later tests.
    isMoreAppShowFromService = false;
    MoreAppPath.clear();
    MoreAppBTNCommon* moreApps = MoreAppBTNCommon::create();
    game_->add(moreApps);
    moreApps->button()->setPosition(100, 100);
    settle(3);
    EXPECT_TRUE(isMoreAppShowFromService);
    EXPECT_EQ(MoreAppPath, PLOVENHART_ASSETS "/DesktopMoreApps.png");
    EXPECT_TRUE(moreApps->button()->isVisible()) << "the desktop's picture loads";
    EXPECT_GT(moreApps->button()->size().width, 0);

    // With the path emptied, a second report would fill it again and be noticed after the next
    // promotion call.
    MoreAppPath.clear();
    demoClass::Promotion_HideMoreButton();
    settle(3);
    EXPECT_EQ(MoreAppPath, "") << "reported once";
    isMoreAppShowFromService = false;
}

TEST_F(DesktopPlatformTest, BannerShowsUntilHidden) {
    demoClass::Show_Banner();
    // A second request while the banner is up must not stack another one, because a single
    // Hide_Banner has to clear the screen.
    demoClass::Show_Banner();
    settle();
    ASSERT_EQ(platform_->overlays().openOverlays().size(), 1u);
    EXPECT_TRUE(h.wasDrawn(topOverlay()->children().front()));
    demoClass::Hide_Banner();
    settle();
    EXPECT_TRUE(platform_->overlays().openOverlays().empty());
}

TEST_F(DesktopPlatformTest, SignInSucceedsAndTheLeaderboardKeepsTheBest) {
    demoClass::signIn();
    // The flag does not change inside the call: the answer has to come back through the queue
    // first.
    EXPECT_FALSE(isSignIn);
    settle();
    EXPECT_TRUE(isSignIn);
    demoClass::signOut();
    settle();
    EXPECT_FALSE(isSignIn);

    demoClass::submitScore(40, "board");
    demoClass::submitScore(12, "board");
    demoClass::submitScore(7, "other");
    // Scores are kept for each board separately. The later 12 does not replace 40, and the 7 sent
    // to the other board leaves this one alone.
    EXPECT_EQ(platform::DesktopPlatform::bestScore("board"), 40);
    EXPECT_EQ(platform::DesktopPlatform::bestScore("other"), 7);
    demoClass::showLeaderboard("board");
    ASSERT_NE(topOverlay(), nullptr);
    h.tapAt({568, 320});
    EXPECT_EQ(topOverlay(), nullptr);
}

TEST_F(DesktopPlatformTest, ScreenReportsAreAppendedToTheAnalyticsLog) {
    GoogleAnalytics::sendScreen("Welkabury : MainScreen");
    GoogleAnalytics::sendScreen("ferlacq : LevelScreen");
    // The log may be read only once the platform thread has finished with both reports.
    platform_->waitIdle();
    std::ifstream log(dir_ / "analytics.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(log, line);) lines.push_back(line);
    // Both lines carry the same stamp because no frame runs between the reports, and the one step
    // in SetUp does not move the clock to the next whole value.
    const std::string when = std::to_string(test::Harness::kStartEpoch + 0);
    EXPECT_THAT(lines,
                ::testing::ElementsAre(when + "\tWelkabury : MainScreen", when + "\tferlacq : LevelScreen"));
}

TEST_F(DesktopPlatformTest, CallsThePlatformDoesNotKnowAreUnresolved) {
    EXPECT_FALSE(
        platform_->callStatic(std::string(bridge::config::kAppActivityClass), "rateThisApp", "()V", {}));
    // A call is matched by name and signature together: signin is known as ()V, so the same name
    // with (Z)V is refused.
    EXPECT_FALSE(
        platform_->callStatic(std::string(bridge::config::kAppActivityClass), "signin", "(Z)V", {true}));
    EXPECT_TRUE(platform_->callStatic(std::string(bridge::config::kAppActivityClass), "signin", "()V", {}));
}

// A stand-in xdg-open that writes each argument it gets on a line of its own.
class OpenUrlTest : public test::HarnessTest {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("open-url-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "bin");
        const fs::path script = dir_ / "bin" / "xdg-open";
        // The stream is a temporary, closed at the end of this statement. That matters because
        // Linux refuses to execute a file that is still open for writing.
        std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                              << (dir_ / "args").string() << "\"\n";
        // A newly written file has no execute permission, and without it the script could not be
        // started.
        fs::permissions(script, fs::perms::owner_all);
        // The text is copied because a later setenv may invalidate the pointer, and null is
        // checked because a string cannot be built from it.
        const char* path = std::getenv("PATH");
        savedPath_ = path != nullptr ? path : "";
    }
    // PATH belongs to the whole process, so later tests would search the wrong directory if it
    // were not put back.
    void TearDown() override {
        ::setenv("PATH", savedPath_.c_str(), 1);
        fs::remove_all(dir_);
    }
    // If the script never ran there is no args file, the stream fails to open and the result is
    // empty.
    std::vector<std::string> argsSeen() const {
        std::ifstream in(dir_ / "args");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir_;
    std::string savedPath_;
};

TEST_F(OpenUrlTest, AddressReachesXdgOpenAsOneArgumentWithNoShell) {
    ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    // A shell would split this text at ; and | and run the parts in $( ) and backticks. Arriving
    // as one unchanged entry proves that none was involved, and a file named pwned would be the
    // trace of one.
    const std::string url = "https://vorstell.example/a?b=1;touch${IFS}pwned&c=$(id)|`id`";
    EXPECT_TRUE(platform::openUrl(url));
    // The arguments are read straight after the call, so openUrl must not return before the script
    // has finished writing.
    EXPECT_THAT(argsSeen(), ::testing::ElementsAre(url));
    EXPECT_FALSE(fs::exists("pwned"));
}

TEST_F(OpenUrlTest, OnlyWebAddressesAreOpened) {
    ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    // Covers empty text, words that xdg-open would take as options, schemes other than web ones, a
    // space or line break inside the address, and a scheme with nothing after it.
    const char* refused[] = {
        "",        "-v", "--help", "file:///etc/passwd", "javascript:alert(1)", "https://a b", "https://a\nb",
        "https://"};
    for (const char* url : refused) {
        EXPECT_FALSE(platform::openUrl(url)) << url;
    }
    // One check after the loop is enough, since the args file would remain from any address that
    // got through.
    EXPECT_TRUE(argsSeen().empty());
}

TEST_F(OpenUrlTest, WithoutXdgOpenTheAddressIsLogged) {
    ::setenv("PATH", (dir_ / "empty").c_str(), 1);
    // The directory set as PATH is never created, so no xdg-open can be found. The caller learns
    // this from the false result, and the address survives in the log.
    EXPECT_FALSE(platform::openUrl("https://vorstell.example/apps"));
    EXPECT_TRUE(h.logged("https://vorstell.example/apps"));
}

}  // namespace
