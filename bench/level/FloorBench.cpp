#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "Classes/level/Character.h"
#include "Classes/level/FloorPoints.h"
#include "Classes/level/LevelGeneration.h"
#include "Classes/level/PlayArea.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/backend/headless/Headless.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TileMap.h"

namespace {

using engine::Director;

// The floor of level 60 with every station, set, tool and storage slot at the top level, open
// for play, and as many customers as the level brings all on the floor at once, each walking
// from fixed point to fixed point without rest (beside the ones the floor lets in itself; these
// take tags of their own, so the floor leaves them be).
class BusyFloor {
public:
    BusyFloor() {
        Director::get().reset();
        engine::headless::install(PLOVENHART_ASSETS);
        Director::get().setRandom(std::make_unique<engine::SeededRandom>(20240315));
        LoadFirstTimeData();
        for (const char* prefix : {WaitingChairPrefix, ChangeRoomPrefix, JewelleryChairPrefix, JewellerySetPrefix,
                                   MakeupChairPrefix, MakeupSetPrefix, NailChairPrefix, NailSetPrefix,
                                   ClothShowcasePrefix, HatStationPrefix, ClothCupboardPrefix, ClothPairDeskPrefix,
                                   SewingMachinePrefix, ShoeSetPrefix}) {
            for (int unit = 0; unit < 3; ++unit) DC_setLevel(prefix, unit, 4);
        }
        for (int id = FirstActivityId; id <= LastActivityId; ++id) DC_setToolLevel(id, 1);
        for (int s = 0; s < PlayArea::SlotCount; ++s) DC_setStorageState(s, true);
        WhichLevel = 60;
        LevelGeneration generation;
        generation.generateLevel();
        isHintAvailable = false;

        engine::Scene* scene = PlayArea::createScene();
        Director::get().runWithScene(scene);
        floor = dynamic_cast<PlayArea*>(scene->children().front());
        for (int f = 0; f < 400; ++f) Director::get().stepFrame();

        points = FloorPoints::onFloor();
        for (int i = 0; i < LevelTotalPatientCount; ++i) {
            Character* customer = Character::createWithScene(floor->getFloorMap(), floor->getFloorMap()->layer("Background"),
                                                             1, PatientActivity[static_cast<std::size_t>(i)]);
            floor->add(customer, 1, 5001 + i);
            const engine::Point start = points[static_cast<std::size_t>(i) % points.size()];
            customer->setPosition(start);
            customer->setLastWalkPOS(start);
            customers.push_back(customer);
        }
        legs.assign(customers.size(), 0);
    }
    ~BusyFloor() { Director::get().reset(); }

    // Sends every customer that stands still on to its next point, then runs one frame.
    void frame() {
        for (std::size_t i = 0; i < customers.size(); ++i) {
            if (customers[i]->isWalking()) continue;
            const engine::Point to = points[(i * 13 + 7 * ++legs[i]) % points.size()];
            customers[i]->moveToward(to, to, 0, 0);
        }
        Director::get().stepFrame();
    }

    PlayArea* floor = nullptr;
    std::vector<engine::Point> points;
    std::vector<Character*> customers;
    std::vector<std::size_t> legs;
};

// One frame of the busy floor per iteration; the median frame is reported in µs, and how many
// times faster than real time (1/60 s a frame) that median runs.
void runFloor(benchmark::State& state, bool drawing) {
    BusyFloor busy;
    Director::get().setDrawing(drawing);
    for (int warm = 0; warm < 120; ++warm) busy.frame();
    std::vector<double> frames;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        busy.frame();
        frames.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    std::nth_element(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(frames.size() / 2), frames.end());
    const double median = frames[frames.size() / 2];
    state.counters["customers"] = static_cast<double>(busy.customers.size());
    state.counters["median_us"] = median;
    state.counters["x_real_time"] = (1e6 / 60.0) / median;
}

void FloorFrameWithoutDrawing(benchmark::State& state) { runFloor(state, false); }
BENCHMARK(FloorFrameWithoutDrawing)->Unit(benchmark::kMicrosecond)->Iterations(3000);

void FloorFrameWithDrawing(benchmark::State& state) { runFloor(state, true); }
BENCHMARK(FloorFrameWithDrawing)->Unit(benchmark::kMicrosecond)->Iterations(3000);

// The whole of level 30 of a new game on the floor, frame by frame without drawing, from the
// opening to the end of its time: the customers the floor lets in come and sit (nobody taps).
// Reported: the level's frames and how many times faster than real time they ran.
void WholeLevel30WithoutDrawing(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Director::get().reset();
        engine::headless::install(PLOVENHART_ASSETS);
        Director::get().setRandom(std::make_unique<engine::SeededRandom>(20240315));
        LoadFirstTimeData();
        WhichLevel = 30;
        LevelGeneration().generateLevel();
        isHintAvailable = false;
        Director::get().runWithScene(PlayArea::createScene());
        Director::get().setDrawing(false);
        const long frames = static_cast<long>(LevelTotalSeconds + 10) * 60;
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        for (long f = 0; f < frames; ++f) Director::get().stepFrame();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.counters["frames"] = static_cast<double>(frames);
        state.counters["x_real_time"] = (static_cast<double>(frames) / 60.0) / seconds;
    }
    Director::get().reset();
}
BENCHMARK(WholeLevel30WithoutDrawing)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
