// One frame of the desktop window: 500 pictures of the pack at half their size and 50 labels
// at 1136 x 640, timed with the renderer's ways of drawing fast turned off and on, on the SDL
// render driver the window picks, on SDL's software renderer and on GL, in one run.
// Run under a display, e.g.
//   xvfb-run -a -s "-screen 0 1136x640x24 -noreset" build/default/bench/desktop/desktop_bench
// (-noreset: each benchmark opens a window of its own, and a server that resets when the last
// one closes turns the next away).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend/desktop/Desktop.h"
#include "engine/backend/desktop/SdlRenderer.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace {

using engine::Director;

// Picture names of the pack.
std::vector<std::string> pictureNames(std::size_t count) {
    std::vector<std::string> names;
    std::ifstream in(PLOVENHART_ASSETS "/images.tsv");
    std::string line;
    while (names.size() < count && std::getline(in, line)) {
        if (line.empty() || line.front() == '#') continue;
        names.push_back(line.substr(0, line.find('\t')));
    }
    return names;
}

// The render driver: the window's own choice, or one asked for by name.
const char* const kDrivers[] = {nullptr, "software", "opengl"};

// An open window showing an empty scene; null without a display.
std::unique_ptr<engine::DesktopBackend> openWindow(int driver) {
    Director& director = Director::get();
    director.reset();
    director.setAssetRoot(PLOVENHART_ASSETS);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const char* before = std::getenv("SDL_RENDER_DRIVER");
    const std::string kept = before ? before : "";
    if (kDrivers[driver]) setenv("SDL_RENDER_DRIVER", kDrivers[driver], 1);
    std::string whyNot;
    std::unique_ptr<engine::DesktopBackend> backend = engine::DesktopBackend::open(whyNot);
    if (before) {
        setenv("SDL_RENDER_DRIVER", kept.c_str(), 1);
    } else {
        unsetenv("SDL_RENDER_DRIVER");
    }
    if (!backend) return backend;
    backend->install();
    director.createView("Plovenhart");
    director.runWithScene(engine::Scene::create());
    return backend;
}

struct Window {
    std::unique_ptr<engine::DesktopBackend> backend;
    std::vector<engine::Label*> labels;
};

// Argument bits: 1 labels share the pictures' pages, 2 pictures are made at the size shown, 4 the
// software renderer's copies are drawn by several threads.
Window openScene(int tuned, int driver) {
    Window window;
    window.backend = openWindow(driver);
    if (!window.backend) return window;
    window.backend->renderer()->setTuning({(tuned & 1) != 0, (tuned & 2) != 0, (tuned & 4) != 0});

    engine::Scene* scene = engine::Scene::create();
    std::vector<std::string> names = pictureNames(500);
    for (std::size_t i = 0; i < 500; ++i) {
        engine::Sprite* sprite = engine::Sprite::create(names[i % names.size()]);
        sprite->setPosition(static_cast<float>((i * 37) % 1136), static_cast<float>((i * 53) % 640));
        sprite->setScale(0.5f);
        scene->add(sprite);
    }
    for (int i = 0; i < 50; ++i) {
        engine::Label* label = engine::Label::createWithFont("Label " + std::to_string(i), "Montserrat-Bold.otf", 24);
        label->setPosition(static_cast<float>(60 + (i % 10) * 110), static_cast<float>(60 + (i / 10) * 110));
        scene->add(label);
        window.labels.push_back(label);
    }
    Director& director = Director::get();
    director.replaceScene(scene);
    // The first frames fill the caches, and pictures shown at one size for a while settle.
    for (int i = 0; i < 30; ++i) director.stepFrame();
    return window;
}

void closeScene(Window& window) {
    Director::get().reset();
    window.labels.clear();
    window.backend.reset();
}

void BM_DesktopFrame(benchmark::State& state) {
    Window window = openScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!window.backend) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::size_t callsBefore = window.backend->renderer()->drawCalls();
    for (auto _ : state) Director::get().stepFrame();
    state.counters["draw_calls"] = benchmark::Counter(
        static_cast<double>(window.backend->renderer()->drawCalls() - callsBefore), benchmark::Counter::kAvgIterations);
    closeScene(window);
}
// Fixed iterations: every repetition runs as long, so their figures aggregate.
BENCHMARK(BM_DesktopFrame)
    ->ArgNames({"tuned", "driver"})
    ->ArgsProduct({{0, 1, 2, 3, 7}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// A frame with nothing in it: clearing, presenting and the virtual X server's copy, which no
// drawing can save.
void BM_DesktopEmptyFrame(benchmark::State& state) {
    std::unique_ptr<engine::DesktopBackend> backend = openWindow(static_cast<int>(state.range(0)));
    if (!backend) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    Director& director = Director::get();
    for (int i = 0; i < 3; ++i) director.stepFrame();
    for (auto _ : state) director.stepFrame();
    director.reset();
}
BENCHMARK(BM_DesktopEmptyFrame)->ArgName("driver")->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(100)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame with every label's text changed since the last one (a count-up on each).
void BM_DesktopFrameLabelsChanging(benchmark::State& state) {
    Window window = openScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!window.backend) {
        state.SkipWithError("no display: run under xvfb-run");
        return;
    }
    const std::size_t callsBefore = window.backend->renderer()->drawCalls();
    int count = 0;
    for (auto _ : state) {
        ++count;
        for (engine::Label* label : window.labels) label->setText(std::to_string(count));
        Director::get().stepFrame();
    }
    state.counters["draw_calls"] = benchmark::Counter(
        static_cast<double>(window.backend->renderer()->drawCalls() - callsBefore), benchmark::Counter::kAvgIterations);
    closeScene(window);
}
BENCHMARK(BM_DesktopFrameLabelsChanging)
    ->ArgNames({"tuned", "driver"})
    ->ArgsProduct({{0, 7}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
