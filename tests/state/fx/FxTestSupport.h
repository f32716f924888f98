#pragma once

#include <gtest/gtest.h>

#include "engine/base/Time.h"
#include "engine/director/Director.h"
#include "engine/resource/FileUtils.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace fx_test {

// The fit factor of the 1136 x 640 window, worked out by hand: (1136/1024 + 640/768) / 2.
constexpr float Fit = 0.97135417f;
// The window's factors on each axis: 1136/1024 and 640/768.
constexpr float FitX = 1.109375f;
constexpr float FitY = 0.8333333f;

// A running scene on the headless harness, with a clock that counts from the moment the
// effect under test starts.
class FxTest : public test::GameTest {
protected:
    void SetUp() override {
        scene_ = engine::Scene::create();
        engine::Director::get().runWithScene(scene_);
        h.step();
        startClock();
    }

    void startClock() { start_ = h.timeNanos(); }
    double elapsed() const { return engine::nanosToSeconds(h.timeNanos() - start_); }
    // Steps to the first frame at or after `seconds` since startClock.
    void stepTo(double seconds) {
        while (h.timeNanos() - start_ < engine::secondsToNanos(seconds)) h.step();
    }

    engine::Scene* scene_ = nullptr;
    engine::Nanos start_ = 0;
};

}  // namespace fx_test
