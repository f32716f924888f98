#pragma once

#include <string>

#include "Classes/meta/TopPanel.h"
#include "Classes/state/GameGlobals.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/store/SqliteStore.h"
#include "tests/support/Harness.h"

namespace meta_test {

// A level map reduced to what the currency bar needs of it: a layer that holds the bar at z
// 10000 with tag 555. Restarts replace the whole scene, as leaving the map does.
class CurrencyBarTest : public test::GameTest {
protected:
    static constexpr int BarTag = 555;

    void SetUp() override {
        IPAD_ADJUST = 0;
        LanguageID = 0;
        Running_View = 1;
        MinuteCoin = 0;
        SecondCoin = 0;
        setBalances(1000, 50, 50);
    }

    void setBalances(int coins, int diamonds, int units) {
        h.store().setInt("GameCoin", coins);
        h.store().setInt("GameDiamond", diamonds);
        h.store().setInt("GameTools", units);
        h.store().flush();
    }

    // A fresh map with its bar, shown from the next frame on.
    TopPanel* openMap() {
        engine::Scene* scene = engine::Scene::create();
        map = engine::Layer::create();
        scene->add(map);
        bar = TopPanel::create();
        map->add(bar, 10000, BarTag);
        show(scene);
        return bar;
    }

    // Leaves the map for a screen without a bar.
    void leaveMap() {
        show(engine::Scene::create());
        bar = nullptr;
        map = nullptr;
    }

    // The game is killed (what was not flushed is lost) and started again on the map; the
    // countdown globals start from zero as in a new process.
    TopPanel* killAndRestart(std::int64_t secondsDead = 0) {
        leaveMap();
        h.store().kill();
        MinuteCoin = 0;
        SecondCoin = 0;
        h.jumpWallClock(secondsDead);
        return openMap();
    }

    int committedInt(const std::string& key) { return h.store().committedSnapshot()[key].asInt(); }
    bool committedBool(const std::string& key) { return h.store().committedSnapshot()[key].asBool(); }

    std::string clockText() const { return bar->minutesLabel()->text() + ":" + bar->secondsLabel()->text(); }
    std::string countText(int slot) const { return bar->countLabel(slot)->text(); }

    engine::Layer* map = nullptr;
    TopPanel* bar = nullptr;

private:
    void show(engine::Scene* scene) {
        engine::Director& director = engine::Director::get();
        if (director.runningScene()) {
            director.replaceScene(scene);
        } else {
            director.runWithScene(scene);
        }
        h.step();
    }
};

}  // namespace meta_test
