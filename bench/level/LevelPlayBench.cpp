#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "Classes/level/LevelGeneration.h"
#include "Classes/level/PlayArea.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/backend/headless/Headless.h"
#include "engine/base/Format.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

using engine::Director;

// A whole level of a new game played by the scripted player, headless and without drawing,
// from the floor's opening to its result popup (service games run out their time). Reported:
// game seconds per wall second, frames per second, the level's game seconds and customers
// served.
void WholeLevelPlayed(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Director::get().reset();
        engine::headless::install(PLOVENHART_ASSETS);
        Director::get().setRandom(std::make_unique<engine::SeededRandom>(20240315));
        Running_View = 1;
        LoadFirstTimeData();
        for (int id = FirstActivityId; id <= LastActivityId; ++id) {
            Director::get().store().setBool(engine::format("IsHintDoneForActivity_%d_%d", Running_View, id), true);
        }
        WhichLevel = level;
        LevelGeneration().generateLevel();
        isHintAvailable = false;
        engine::Scene* scene = PlayArea::createScene();
        Director::get().runWithScene(scene);
        Director::get().setDrawing(false);
        auto* floor = dynamic_cast<PlayArea*>(scene->children().front());
        test::ScriptedPlayer player(floor, test::ScriptedPlayer::directorHands());
        const long limit = static_cast<long>(LevelTotalSeconds + 60) * 60;
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        long frames = 0;
        for (; frames < limit && !player.levelOver() && !player.failed(); ++frames) {
            player.think();
            Director::get().stepFrame();
        }
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        if (!player.levelOver()) {
            std::fprintf(stderr, "level %d did not end:\n%s", level, player.trace().c_str());
            state.SkipWithError("the level did not end");
            break;
        }
        state.counters["game_s_per_wall_s"] = (static_cast<double>(frames) / 60.0) / wall;
        state.counters["fps"] = static_cast<double>(frames) / wall;
        state.counters["game_s"] = static_cast<double>(frames) / 60.0;
        state.counters["served"] = floor->getCommonTopPanel()->servedCustomer();
    }
    Director::get().reset();
}
BENCHMARK(WholeLevelPlayed)->Arg(5)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
