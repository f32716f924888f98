/*
 * Puts shared globals back to fixed values before each test and places a recording platform behind
 * the bridge, so tests can read what a screen asked of it. run() starts a scene and returns its
 * layer, runningLayer() searches whatever scene has since replaced it, and callsOf() filters the
 * recorded calls. The globals outlive a single test, which is why SetUp() assigns them afresh.
 */
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Classes/bridge/PlatformChannel.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/bridge/RecordingPlatform.h"
#include "tests/support/Harness.h"

namespace meta_test {

// A game test of the meta screens: a first-install save, the globals as a fresh start leaves
// them, and a recording platform behind the bridge.
class MetaTest : public test::GameTest {
protected:
    void SetUp() override {
        bridge::setPlatformChannel(platform);
        Running_View = 1;
        IPAD_ADJUST = 0;
        isIphone5 = true;
        LanguageID = 0;
        towerPositions.clear();
        isReplayLevel = isFromSuccess = isRewardAvailable = isUpgradeTap = IsPlayTap = false;
        isSignIn = false;
        isshowFullAdAtLevelScreenFromService = false;
        LeaderboardId = "plovenhart.leaderboard.levels";
        WhichLevel = 1;
        WhichPowerupUseInPlayarea = -1;
        LoadFirstTimeData();
        // Comes last, so tests count only the calls made after the setup.
        platform->clear();
    }

    void TearDown() override {
        bridge::setPlatformChannel(nullptr);
        test::GameTest::TearDown();
    }

    // Runs `scene` as the game's screen and steps its first frame.
    template <class T>
    T* run(engine::Scene* scene) {
        engine::Director::get().runWithScene(scene);
        h.step();
        // Null when the scene has no direct child of type T.
        return layerOf<T>(scene);
    }

    // Searches direct children only and returns the first match; a null parent gives null.
    template <class T>
    static T* layerOf(engine::Node* parent) {
        if (!parent) return nullptr;
        for (engine::Node* child : parent->children()) {
            if (T* layer = dynamic_cast<T*>(child)) return layer;
        }
        return nullptr;
    }

    template <class T>
    T* runningLayer() const {
        return layerOf<T>(engine::Director::get().runningScene());
    }

    // Filters a copy, so the recorder keeps its full list and the result stays in call order.
    std::vector<bridge_test::PlatformCall> callsOf(const std::string& method) const {
        std::vector<bridge_test::PlatformCall> calls = platform->calls();
        std::erase_if(calls, [&](const auto& call) { return call.method != method; });
        return calls;
    }

    int screenReports(const std::string& name) const {
        std::vector<bridge_test::PlatformCall> reports = callsOf("sendScreen");
        return static_cast<int>(std::count_if(reports.begin(), reports.end(), [&](const auto& call) {
            // The report must carry exactly one argument equal to the name, spaces included.
            return call.args == std::vector<bridge::PlatformArg>{name};
        }));
    }

    std::shared_ptr<bridge_test::RecordingPlatform> platform = std::make_shared<bridge_test::RecordingPlatform>();
};

}  // namespace meta_test
