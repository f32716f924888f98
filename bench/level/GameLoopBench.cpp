#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

#include "Classes/level/PlayArea.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "tests/support/GameRoute.h"
#include "tests/support/Harness.h"

namespace {

// Each of the 60 levels played headless, without drawing, by the scripted player with every
// service game solved: a new game launched, the levels before it marked cleared and the
// walk-throughs seen, then by taps from the title through the map, the power-up screen and PLAY
// onto the floor, and played to its result. Timed: the floor, from PLAY to the result popup.
// Reported: game seconds per wall second, whether the level was won, its stars, its game
// seconds, and `stuck` when the player could not bring it to a result (a tap without effect, or
// no end), so a level the player cannot clear shows as such.
void LevelPlayedFromTheMap(benchmark::State& state) {
    const int level = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        test::Harness h;
        h.drawOnlyWhenAsked();
        test::GameRoute route(h);
        isReplayLevel = isFromSuccess = isRewardAvailable = false;
        WhichPowerupUseInPlayarea = -1;
        bool reached = route.launch() != nullptr;
        if (reached) {
            test::GameRoute::markWalkThroughsSeen();
            test::GameRoute::markCleared(level - 1, 3);
            reached = route.titleToMap() != nullptr;
        }
        PlayArea* floor = reached ? route.mapToFloor(level) : nullptr;
        if (!floor) {
            std::fprintf(stderr, "level %d: the way onto the floor broke: %s\n", level, route.failure().c_str());
            state.SkipWithError("the way onto the floor broke");
            break;
        }
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const bool ended = route.playToResult(floor);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        const bool won = ended && route.successPopup() != nullptr;
        state.counters["game_s_per_wall_s"] = route.floorSeconds() / wall;
        state.counters["game_s"] = route.floorSeconds();
        state.counters["won"] = won ? 1 : 0;
        state.counters["stars"] = ended ? getCurLevel_GetStar() : 0;
        state.counters["stuck"] = ended ? 0 : 1;
        if (!ended) std::fprintf(stderr, "level %d: %s\n%s", level, route.failure().c_str(), route.trace().c_str());
        state.ResumeTiming();
    }
}
BENCHMARK(LevelPlayedFromTheMap)->DenseRange(1, 60)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
