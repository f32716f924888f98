#pragma once

#include <vector>

#include "Classes/services/ServicePopup.h"
#include "Classes/state/GameGlobals.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace test {

// Stands in for the salon floor under a service popup: it records every report and every touch
// that gets through to it.
class ServiceHost : public engine::Layer, public ServicePopup::Floor {
public:
    struct Report {
        int station;
        int chair;
        double time;
    };

    static ServiceHost* create() { return engine::create<ServiceHost>(); }

    bool init() override {
        if (!Layer::init()) return false;
        touches_ = engine::TouchListener::create();
        touches_->began = [this](const engine::Touch&) {
            ++touchesReached;
            return true;
        };
        listen(touches_.get());
        return true;
    }

    void ActivityDoneCallBack(int WhichStation, int ChairIndex) override {
        reports.push_back({WhichStation, ChairIndex, engine::nanosToSeconds(engine::Director::get().time())});
    }

    std::vector<Report> reports;
    int touchesReached = 0;

private:
    engine::RefPtr<engine::TouchListener> touches_;
};

// A running scene holding one host; popups are opened on it the way the floor opens them.
class ServiceTest : public GameTest {
protected:
    static constexpr int CustomerTag = 2003;
    static constexpr double Frame = 1.0 / 60;

    void SetUp() override {
        LanguageID = 0;
        towerPositions.clear();
        engine::Scene* scene = engine::Scene::create();
        host = ServiceHost::create();
        scene->add(host);
        engine::Director::get().runWithScene(scene);
        h.step();
    }

    // Opens the popup over the host for the given station and unit, and keeps it alive after it
    // removes itself, so the test can still look at it.
    template <class Popup>
    Popup* open(Popup* popup, int station, int chair) {
        kept.emplace_back(popup);
        ServicePopup::openOn(host, popup, CustomerTag, station, chair);
        return popup;
    }

    // Steps until the popup opens; returns the game time it did.
    double untilOpened(const ServicePopup& popup) {
        EXPECT_TRUE(h.runUntil([&] { return popup.timeBar() != nullptr; }, 120));
        return h.time();
    }

    ServiceHost* host = nullptr;
    std::vector<engine::RefPtr<ServicePopup>> kept;
};

}  // namespace test
