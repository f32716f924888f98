/*
 * Checks the application from its start hook through launch, splash and first title screen, and
 * then its trips to the background and back. The fixture installs a recording platform, resets the
 * globals and runs the start hook, and each test that needs a running game calls launch itself.
 * From there frames are stepped by the harness, and outcomes are read from the director, the
 * store, the drawn pictures and the recorded audio. Much of the state is global, so the reset
 * before each test is what keeps the results independent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/meta/MainScreen.h"
#include "Classes/state/AppConfig.h"
#include "Classes/state/GameApplication.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/SplashScreen.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/bridge/RecordingPlatform.h"
#include "tests/support/Harness.h"

namespace {

using engine::Director;

// Finds the first direct child of the requested type; deeper descendants are not searched. A null
// scene gives null, so a test can pass runningScene() without checking it first.
template <class T>
T* layerOf(engine::Scene* scene) {
    if (!scene) return nullptr;
    for (engine::Node* child : scene->children()) {
        if (T* layer = dynamic_cast<T*>(child)) return layer;
    }
    return nullptr;
}

// The same search for any node, but the node itself must not be null, so callers assert on it
// beforehand.
template <class T>
T* childOf(engine::Node* node) {
    for (engine::Node* child : node->children()) {
        if (T* found = dynamic_cast<T*>(child)) return found;
    }
    return nullptr;
}

// A headless world with the game's application object created by the start hook and a
// recording platform behind the bridge.
class AppTest : public ::testing::Test {
protected:
    // The channel is installed before the hook runs, so calls from the game reach the recorder.
    // Several globals start at values that launch must change, such as IPAD_ADJUST from 40 to 0
    // and isIphone5 from false to true, so an untouched one is noticed.
    void SetUp() override {
        bridge::setPlatformChannel(platform_);
        towerPositions.clear();
        LeaderboardId.clear();
        isIphone5 = false;
        IPAD_ADJUST = 40;
        music = 1;
        effects = 1;
        WhichLevel = 0;
        GameStartHook();
    }

    // The channel is global and would otherwise still point at this test's recorder when the next
    // test begins.
    void TearDown() override { bridge::setPlatformChannel(nullptr); }

    bool launch() { return Director::get().launch(); }

    engine::RecordingAudio& audio() { return h.audio(); }

    // Matches on the method name alone; arguments and the number of calls are not considered.
    bool platformAsked(const std::string& method) const {
        std::vector<bridge_test::PlatformCall> calls = platform_->calls();
        return std::any_of(calls.begin(), calls.end(), [&](const auto& call) { return call.method == method; });
    }

    test::Harness h;
    std::shared_ptr<bridge_test::RecordingPlatform> platform_ = std::make_shared<bridge_test::RecordingPlatform>();
};

TEST_F(AppTest, StartHookKeepsOneApplicationObject) {
    // SetUp has already run the hook once, so this is the second run, and the log should hold two
    // lines for it.
    GameStartHook();
    EXPECT_NE(dynamic_cast<GameApplication*>(Director::get().application()), nullptr);
    std::vector<std::string> logs = h.logs();
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(),
                            [](const std::string& line) { return line.find("GameStartHook") != std::string::npos; }),
              2);
}

TEST_F(AppTest, LaunchSetsUpTheGameAndRunsTheSplash) {
    // These three settings are put at the opposite of what launch should leave, so the checks
    // below cannot pass on defaults.
    Director::get().setShowFrameRate(true);
    Director::get().setFrameInterval(1.0 / 30.0);
    Director::get().setDepthTest(true);

    ASSERT_TRUE(launch());

    // The map was cleared in SetUp and is filled from Multilanguage.plist during launch, keyed by
    // the English text.
    EXPECT_GT(towerPositions.size(), 200u);
    EXPECT_TRUE(towerPositions.count("Purchased successfully!"));
    ASSERT_NE(Director::get().view(), nullptr);
    EXPECT_EQ(Director::get().view()->name(), "Plovenhart");
    EXPECT_EQ(h.platform().viewName(), "Plovenhart");
    EXPECT_EQ(Director::get().view()->designSize(), (engine::Size{1136, 640}));
    EXPECT_EQ(LeaderboardId, LeaderboardIdSetting);
    EXPECT_TRUE(isIphone5);
    EXPECT_EQ(IPAD_ADJUST, 0);
    EXPECT_EQ(h.store().committedSnapshot()["Ad_Gravity_Bottom"], engine::Value(true));

    const engine::DisplaySettings& settings = Director::get().settings();
    EXPECT_FALSE(settings.showFrameRate);
    EXPECT_DOUBLE_EQ(settings.frameInterval, 1.0 / 60.0);
    EXPECT_TRUE(settings.projection2D);
    EXPECT_FALSE(settings.depthTest);
    EXPECT_EQ(settings.context, (engine::ContextAttributes{8, 8, 8, 8, 24, 8, false}));

    EXPECT_NE(layerOf<SplashScreen>(Director::get().runningScene()), nullptr);
}

// The existing view is twice the design size in both directions. Launch must keep the object and
// its name, yet still give it the 1136 by 640 design size.
TEST_F(AppTest, LaunchKeepsAViewThatAlreadyExists) {
    Director::get().setView(std::make_unique<engine::View>("Existing", engine::Size{2272, 1280}));
    ASSERT_TRUE(launch());
    EXPECT_EQ(Director::get().view()->name(), "Existing");
    EXPECT_EQ(Director::get().view()->designSize(), (engine::Size{1136, 640}));
}

// An empty asset folder makes the table impossible to load. Launch must still succeed and leave
// only a log entry naming the file. The checks use EXPECT, so a failed one does not skip the
// removal of the folder at the end.
TEST_F(AppTest, LaunchWithoutATranslationTableShowsEnglish) {
    std::filesystem::path empty = std::filesystem::temp_directory_path() / "plovenhart-h4-no-assets";
    std::filesystem::create_directories(empty);
    Director::get().setAssetRoot(empty.string());

    EXPECT_TRUE(launch());

    EXPECT_TRUE(towerPositions.empty());
    EXPECT_TRUE(h.logged("Multilanguage.plist"));
    std::filesystem::remove_all(empty);
}

TEST_F(AppTest, SplashFillsTheWindowAndHidesThePromotionButton) {
    ASSERT_TRUE(launch());
    // One frame has to run before there are draw commands to inspect.
    h.step();
    SplashScreen* splash = layerOf<SplashScreen>(Director::get().runningScene());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(platformAsked("hideMore"));

    std::vector<const engine::DrawCommand*> pictures = h.drawnPictures("Splash.png");
    ASSERT_EQ(pictures.size(), 1u);
    engine::Sprite* picture = childOf<engine::Sprite>(splash);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->position(), (engine::Point{568, 320}));
    // The two factors differ, about 1.11 across and 0.83 down, so the picture is stretched to
    // cover the window and does not keep its proportions.
    EXPECT_FLOAT_EQ(picture->scaleX(), 1136.0f / 1024.0f);
    EXPECT_FLOAT_EQ(picture->scaleY(), 640.0f / 768.0f);

    engine::Label* loading = childOf<engine::Label>(splash);
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->text(), "Loading...");
    EXPECT_TRUE(loading->isSystemFont());
    EXPECT_EQ(loading->font(), "Arial Rounded MT Bold");
    EXPECT_EQ(loading->fontSize(), 50);
    EXPECT_EQ(loading->textColor(), engine::Color4B::BLACK);
    EXPECT_EQ(loading->position(), (engine::Point{568, 150}));
    // The label is created fully transparent, so it must exist now but is not yet visible.
    EXPECT_EQ(loading->opacity(), 0);
}

TEST_F(AppTest, FirstStartWorkRunsAfterOneSecondAndTheTitleFollowsAtOnce) {
    ASSERT_TRUE(launch());
    engine::Scene* splashScene = Director::get().runningScene();
    // The FirstInstall flag marks the moment the first start work has run. Stopping on the frame
    // where it appears lets the scene change be compared with that same frame.
    ASSERT_TRUE(h.runUntil([&] { return h.store().getBool("FirstInstall"); }, 120));
    std::uint64_t installFrame = h.frame();
    EXPECT_GE(h.time(), 1.0) << "never before the splash has shown for a second";
    // The two extra frames, about 0.033 s, leave room for the timer to fire on the frame after the
    // full second.
    EXPECT_LT(h.time(), 1.0 + 2.0 / 60.0);

    // The first change is the splash being run, the second its replacement by the title.
    ASSERT_EQ(h.sceneChanges().size(), 2u);
    const test::Harness::SceneChange& change = h.sceneChanges().back();
    EXPECT_EQ(change.from, splashScene);
    EXPECT_EQ(change.frame, installFrame) << "the replacement follows the work in the same frame";
    EXPECT_EQ(change.transition, engine::Transition::none());
    EXPECT_NE(layerOf<MainScreen>(Director::get().runningScene()), nullptr);
    EXPECT_EQ(WhichLevel, 1);
    EXPECT_EQ(h.store().getInt("GameCoin"), 1000);

    h.step();
    EXPECT_EQ(h.drawnPictures("MS_title.png").size(), 1u);
    EXPECT_EQ(h.missingAssets(), std::vector<std::string>{});
}

// Both fields are switches holding 1 for on and 0 for off, matching the globals music and effects.
struct SwitchCase {
    int music;
    int effects;
};

class Lifecycle : public AppTest, public ::testing::WithParamInterface<SwitchCase> {};

// Going to the background sets both volumes to zero, so the earlier levels are gone and the return
// has to work them out from the switches. With music 1 and effects 0 the music comes back at 1 and
// the effects stay at 0.
TEST_P(Lifecycle, BackgroundSilencesAndForegroundRestoresWhatTheSwitchesAllow) {
    const SwitchCase& c = GetParam();
    ASSERT_TRUE(launch());
    h.step();
    // Volumes as a screen left them while its switch was off.
    audio().setMusicVolume(c.music ? 1.0f : 0.0f);
    audio().setEffectsVolume(c.effects ? 1.0f : 0.0f);
    unsigned effect = audio().playEffect("button_1.mp3");
    music = c.music;
    effects = c.effects;

    h.goToBackground();
    EXPECT_TRUE(Director::get().isPaused());
    EXPECT_TRUE(audio().isEffectPaused(effect));
    EXPECT_EQ(audio().musicVolume(), 0.0f);
    EXPECT_EQ(audio().effectsVolume(), 0.0f);
    double frozen = h.time();
    // While paused, even ten steps must not move the game clock, so timers cannot run on in the
    // background.
    h.step(10);
    EXPECT_EQ(h.time(), frozen);

    h.comeToForeground();
    EXPECT_FALSE(Director::get().isPaused());
    // Holds in all four cases: the effect resumes even with the switch off, where it is silent
    // only because its volume is 0.
    EXPECT_FALSE(audio().isEffectPaused(effect));
    EXPECT_EQ(audio().musicVolume(), c.music ? 1.0f : 0.0f);
    EXPECT_EQ(audio().effectsVolume(), c.effects ? 1.0f : 0.0f);
    h.step();
    EXPECT_GT(h.time(), frozen);
}

INSTANTIATE_TEST_SUITE_P(Switches, Lifecycle,
                         ::testing::Values(SwitchCase{1, 1}, SwitchCase{1, 0}, SwitchCase{0, 1}, SwitchCase{0, 0}),
                         [](const auto& info) {
                             // Builds a readable test name from the switches, so the pair 1 and 0
                             // becomes MusicOnEffectsOff.
                             return std::string("Music") + (info.param.music ? "On" : "Off") + "Effects" +
                                    (info.param.effects ? "On" : "Off");
                         });

}  // namespace
