#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/bridge/AndroidJNI.h"
#include "Classes/bridge/PlatformChannel.h"
#include "Classes/level/CommonPlayAreaTopPanel.h"
#include "Classes/level/FailPopup.h"
#include "Classes/level/SuccessPopup.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/bridge/RecordingPlatform.h"
#include "tests/support/Harness.h"

namespace result_test {

// Stands in for the salon floor the popups sit on: it holds the top panel, which stores the
// level's result when its clock stops, and it keeps running under the popup.
class TestFloor : public engine::Layer, public CommonPlayAreaTopPanel::Floor {
public:
    static TestFloor* create() { return engine::create<TestFloor>(); }
    void TimerOverCallback() override {}
};

// How a level went: what the top panel counted before its clock stopped.
struct Played {
    int coinTarget = 100;
    int coins = 0;
    int tips = 0;
    int discards = 0;
    int customers = 10;
    int served = 10;
    int minutes = 1;
    int seconds = 30;
};

class ResultTest : public test::GameTest {
protected:
    static constexpr int ResultZ = 10000;
    static constexpr int ResultTag = 2222;

    void SetUp() override {
        platform = std::make_shared<bridge_test::RecordingPlatform>();
        bridge::setPlatformChannel(platform);
        Running_View = 1;
        IPAD_ADJUST = 0;
        LanguageID = 0;
        towerPositions.clear();
        isReplayLevel = false;
        isFromSuccess = false;
        WhichLevel = 4;
        h.store().setInt("LevelReachOfShop_1", 3);
        h.store().flush();
        scene = engine::Scene::create();
        floor = TestFloor::create();
        scene->add(floor);
        engine::Director::get().runWithScene(scene);
        h.step();
    }

    void TearDown() override {
        test::GameTest::TearDown();
        bridge::setPlatformChannel(nullptr);
    }

    // Plays a level on a fresh top panel and stops its clock, which stores the result.
    void play(const Played& p) {
        CommonPlayAreaTopPanel* panel = CommonPlayAreaTopPanel::create();
        floor->add(panel, 100);
        panel->setTimer(static_cast<float>(p.minutes), static_cast<float>(p.seconds));
        panel->setCustomerTarget(p.customers);
        panel->setCoinTarget(p.coinTarget);
        if (p.coins > 0) panel->AddCoinToPanel(p.coins - p.tips, {600, 300}, 90, p.tips);
        for (int i = 0; i < p.served; ++i) panel->IncreaseCustomerCount();
        h.advance(2.5);
        for (int i = 0; i < p.discards; ++i) panel->DecreseCoinInpanel(1);
        panel->stopTimer();
        panel->detach();
    }

    // What the floor does at the level's end: the result popup goes on top of it.
    template <class Popup>
    Popup* openResultPopup() {
        Popup* popup = Popup::create();
        EXPECT_NE(popup, nullptr);
        floor->add(popup, ResultZ, ResultTag);
        return popup;
    }

    // Runs the popup's clock to `seconds` after it opened.
    void runTo(double seconds) { h.advance(seconds - (h.time() - openedAt)); }
    template <class Popup>
    Popup* openAndRun(double seconds) {
        Popup* popup = openResultPopup<Popup>();
        openedAt = h.time();
        runTo(seconds);
        return popup;
    }

    std::size_t plays(const std::string& file) { return h.audio().playsOf(file).size(); }
    // The platform reports a watched video, from its own thread.
    void videoWatched() {
        bridge_test::RecordingPlatform::fireFromPlatformThread([] { AndroidJNI::getReward(); });
    }

    // The level map the popup left for, once it runs; null while the floor is still on.
    LevelScreen* levelMap() const {
        engine::Scene* running = engine::Director::get().runningScene();
        for (engine::Node* child : running ? running->children() : std::vector<engine::Node*>{}) {
            if (auto* map = dynamic_cast<LevelScreen*>(child)) return map;
        }
        return nullptr;
    }

    // Whether the map went on to the power-up screen, as it does for a replay: it opens it, or
    // says so in the log while the power-up screen is not part of the build.
    bool mapOpenedPowerUp() {
        LevelScreen* map = levelMap();
        return map && (map->currentViewId() == LevelScreen::PowerUpView || h.logged("PowerUp is not part of this build"));
    }

    int committedInt(const std::string& key) { return h.store().committedSnapshot()[key].asInt(); }
    bool committedBool(const std::string& key) { return h.store().committedSnapshot()[key].asBool(); }

    std::shared_ptr<bridge_test::RecordingPlatform> platform;
    engine::Scene* scene = nullptr;
    TestFloor* floor = nullptr;
    double openedAt = 0;
};

}  // namespace result_test
