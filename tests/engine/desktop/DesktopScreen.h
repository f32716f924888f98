#pragma once

// The desktop window as a player sees it: a window under Xvfb whose frames are read back from
// the screen and probed where the scene's positions say things must be.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/backend/desktop/Desktop.h"
#include "engine/backend/desktop/SdlPlatform.h"
#include "engine/backend/desktop/SdlRenderer.h"
#include "engine/director/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace desktop_test {

using engine::Color4B;
using engine::Director;
using engine::Image;

inline const std::string kFixtures = PLOVENHART_SOURCE_DIR "/tests/engine/desktop/fixtures";

inline bool near(Color4B got, Color4B want, int tolerance = 40) {
    return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
           std::abs(got.b - want.b) <= tolerance;
}

inline bool dark(Color4B c) { return c.r + c.g + c.b < 40; }

inline std::string describe(Color4B c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

class CountingApp : public engine::Application {
public:
    bool didLaunch() override { return true; }
    void didEnterBackground() override { ++backgrounds; }
    void willEnterForeground() override { ++foregrounds; }
    int backgrounds = 0;
    int foregrounds = 0;
};

class DesktopScreen : public ::testing::Test {
protected:
    void SetUp() override {
        // The window tests need no sound; SDL's silent device keeps the machine's out of them.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        Director& director = Director::get();
        director.reset();
        director.setAssetRoot(kFixtures);
        std::string whyNot;
        const char* asked = std::getenv("SDL_RENDER_DRIVER");
        const std::string before = asked ? asked : "";
        if (driver()) setenv("SDL_RENDER_DRIVER", driver(), 1);
        backend_ = engine::DesktopBackend::open(whyNot);
        if (asked) {
            setenv("SDL_RENDER_DRIVER", before.c_str(), 1);
        } else {
            unsetenv("SDL_RENDER_DRIVER");
        }
        if (!backend_) {
#ifdef PLOVENHART_XVFB_RUN
            FAIL() << "no window under xvfb-run: " << whyNot;
#else
            GTEST_SKIP() << "xvfb-run is not installed and no display is open: " << whyNot;
#endif
        }
        backend_->install();
        backend_->platform()->setInteractive(false);
        scene_ = engine::Scene::create();
        director.runWithScene(scene_);
    }

    void TearDown() override {
        Director::get().reset();
        backend_.reset();
    }

    // The SDL render driver asked for by name; null: the window's own choice (ctest runs the
    // window tests once so and once on GL).
    virtual const char* driver() const { return nullptr; }

    engine::Sprite* sprite(const std::string& picture, float x, float y) {
        engine::Sprite* s = engine::Sprite::create(picture);
        s->setPosition(x, y);
        scene_->add(s);
        return s;
    }

    // A sprite stretched over the whole window.
    static engine::Sprite* fullScreen(const std::string& picture, engine::Size size) {
        engine::Sprite* s = engine::Sprite::create(picture);
        s->setPosition(568, 320);
        s->setScale(1136 / size.width, 640 / size.height);
        return s;
    }

    engine::ProgressTimer* progress(const std::string& picture, float x, float y, engine::ProgressTimer::Type type,
                                    float percent) {
        engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::create(picture));
        bar->setType(type);
        bar->setPercentage(percent);
        bar->setPosition(x, y);
        scene_->add(bar);
        return bar;
    }

    // Steps a few frames and reads the last one back from the screen.
    Image frame() {
        Director& director = Director::get();
        backend_->pumpEvents();
        director.stepFrame();
        director.stepFrame();
        backend_->renderer()->captureNextFrame();
        director.stepFrame();
        std::optional<Image> image = backend_->renderer()->takeCapture();
        EXPECT_TRUE(image.has_value());
        return image.value_or(Image{});
    }

    void resizeWindow(int width, int height) {
        SDL_SetWindowSize(backend_->window(), width, height);
        for (int tries = 0; tries < 200; ++tries) {
            backend_->pumpEvents();
            int w = 0, h = 0;
            SDL_GetRendererOutputSize(SDL_GetRenderer(backend_->window()), &w, &h);
            if (w == width && h == height) return;
            SDL_Delay(10);
        }
        FAIL() << "the window did not take the size " << width << " x " << height;
    }

    std::unique_ptr<engine::DesktopBackend> backend_;
    engine::Scene* scene_ = nullptr;
};

// The window drawing through GL, which hands runs of quads from one texture over in one call.
class GlDesktopScreen : public DesktopScreen {
protected:
    const char* driver() const override { return "opengl"; }
};

struct Probe {
    const char* what;
    int x, y;  // pixel, origin top-left
    Color4B expected;
    bool expectDark;
};

// Checks each probe's pixel; `yUp` reads the probes' y from the bottom edge instead.
template <std::size_t N>
void expectProbes(const Image& image, const Probe (&probes)[N], int tolerance = 40, bool yUp = false) {
    for (const Probe& probe : probes) {
        Color4B got = image.at(probe.x, yUp ? 640 - probe.y : probe.y);
        if (probe.expectDark) {
            EXPECT_TRUE(dark(got)) << probe.what << ": " << describe(got);
        } else {
            EXPECT_TRUE(near(got, probe.expected, tolerance)) << probe.what << ": " << describe(got);
        }
    }
}

}  // namespace desktop_test
