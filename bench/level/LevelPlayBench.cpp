/*
 * Plays generated levels to the end with a scripted player in a headless harness and reports how
 * fast game time runs against the wall clock. Each iteration builds a new harness, sets the
 * globals and saved hint flags, generates the level, and then creates the scene. The timed loop
 * alternates one player decision with one harness step until the level ends, the player fails or a
 * game-time limit passes. Setup, counters and teardown sit between PauseTiming and ResumeTiming.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "Classes/level/LevelGeneration.h"
#include "Classes/level/PlayArea.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/ServiceSolvers.h"

namespace {

using engine::Director;

// A whole level of a new game played by the scripted player, headless and without drawing,
// from the floor's opening to its result popup, every service game solved by the harness's
// solvers. Reported: game seconds per wall second, frames per second, the level's game seconds
// and customers served.
void WholeLevelPlayed(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<test::Harness>();
        Running_View = 1;
        LoadFirstTimeData();
        // The keys contain Running_View, so it must be set first; with 1 the flags are
        // IsHintDoneForActivity_1_<id>, both end ids included.
        for (int id = FirstActivityId; id <= LastActivityId; ++id) {
            Director::get().store().setBool(engine::format("IsHintDoneForActivity_%d_%d", Running_View, id), true);
        }
        WhichLevel = level;
        LevelGeneration().generateLevel();
        isHintAvailable = false;
        engine::Scene* scene = PlayArea::createScene();
        Director::get().runWithScene(scene);
        h->drawOnlyWhenAsked();
        auto* floor = dynamic_cast<PlayArea*>(scene->children().front());
        test::Harness& harness = *h;
        // The callbacks hold a reference to the harness, so the player must not think again once h
        // is reset.
        test::ScriptedPlayer player(floor, {[&harness](engine::Point p) { harness.tapAt(p); },
                                            [&harness] { return harness.time(); }});
        player.setPopupSolver([&harness](ServicePopup& popup) { test::solveServicePopup(harness, popup); });
        // Measured in game time: with LevelTotalSeconds at 120 the loop gives up after 180 game
        // seconds instead of running on.
        const double limit = LevelTotalSeconds + 60;
        const double startTime = h->time();
        const std::uint64_t startFrame = h->frame();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        while (h->time() - startTime < limit && !player.levelOver() && !player.failed()) {
            player.think();
            h->step();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        const double gameSeconds = h->time() - startTime;
        const auto frames = static_cast<double>(h->frame() - startFrame);
        if (!player.levelOver()) {
            std::fprintf(stderr, "level %d did not end:\n%s", level, player.trace().c_str());
            // The loop must be left after SkipWithError.
            state.SkipWithError("the level did not end");
            break;
        }
        state.counters["game_s_per_wall_s"] = gameSeconds / wall;
        state.counters["fps"] = frames / wall;
        state.counters["game_s"] = gameSeconds;
        state.counters["served"] = floor->getCommonTopPanel()->servedCustomer();
        // Destroyed while timing is paused, and after the last read through floor and player.
        h.reset();
        state.ResumeTiming();
    }
}
// Counters are assigned, not summed, so the report shows the last of the three plays.
BENCHMARK(WholeLevelPlayed)->Arg(5)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
