#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "Classes/level/LevelGeneration.h"
#include "Classes/level/PlayArea.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/director/Director.h"
#include "engine/resource/SkeletonData.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

namespace floor_test {

// Frames of the floor's opening (60 a second, counted from the frame the floor is built in).
constexpr int SignOpenFrame = 228;   // 3.8 s
constexpr int SignUpFrame = 270;     // 4.5 s
constexpr int StartViewFrame = 330;  // 5.5 s
constexpr int TouchBackFrame = 360;  // 6.0 s

// A new game's save, a level's globals, and the floor opened as the level start popup opens it.
class FloorTest : public test::GameTest {
protected:
    void SetUp() override {
        Running_View = 1;
        IPAD_ADJUST = 0;
        isIphone5 = true;
        LanguageID = 0;
        towerPositions.clear();
        isHintAvailable = false;
        LoadFirstTimeData();
    }

    // The level generated from its number, as the level start popup does: a walk-through the
    // save has not had yet is due.
    static void generateWithWalkThrough(int level) {
        WhichLevel = level;
        LevelGeneration().generateLevel();
    }
    // The same with no walk-through.
    static void generate(int level) {
        generateWithWalkThrough(level);
        isHintAvailable = false;
    }

    // A fixed small level: three customers, 3:00 and 100 coins.
    static void fixedLevel() {
        WhichLevel = 5;
        LevelTotalSeconds = 180;
        LevelTotalPatientCount = 3;
        LevelCoinTarget = 100;
        LevelGoalSelected = 101;
    }

    PlayArea* open() {
        engine::Scene* scene = PlayArea::createScene();
        if (engine::Director::get().runningScene()) {
            engine::Director::get().replaceScene(scene);
            h.step();
        } else {
            engine::Director::get().runWithScene(scene);
        }
        floor = dynamic_cast<PlayArea*>(scene->children().front());
        return floor;
    }

    // Opens the floor and runs it until play has started and touches are back.
    PlayArea* openForPlay() {
        open();
        h.step(TouchBackFrame);
        return floor;
    }

    // Every station unit at `level` (0 locks them), with no intro marks due.
    static void setEveryStation(int level) {
        struct Units {
            const char* prefix;
            int count;
        };
        for (Units u : {Units{WaitingChairPrefix, 3}, Units{ChangeRoomPrefix, 2}, Units{JewelleryChairPrefix, 2},
                        Units{JewellerySetPrefix, 2}, Units{MakeupChairPrefix, 2}, Units{MakeupSetPrefix, 2},
                        Units{NailChairPrefix, 2}, Units{NailSetPrefix, 2}, Units{ClothShowcasePrefix, 2},
                        Units{HatStationPrefix, 1}, Units{ClothCupboardPrefix, 1}, Units{ClothPairDeskPrefix, 1},
                        Units{SewingMachinePrefix, 2}, Units{ShoeSetPrefix, 1}}) {
            for (int unit = 0; unit < u.count; ++unit) {
                DC_setLevel(u.prefix, unit, level);
                DC_setItemIntro(u.prefix, unit, IntroNone);
            }
        }
    }

    PlayArea* floor = nullptr;
};

// A level played by taps: the given customers come in one by one, every station and tool is
// there at level 1, the storage has five slots and each service pays 20 coins.
class FloorPlay : public FloorTest {
protected:
    void play(const std::vector<std::vector<int>>& customers) {
        prepare(customers);
        openForPlay();
    }
    // The level and the save as play sets them, the floor not opened yet.
    void prepare(const std::vector<std::vector<int>>& customers) {
        fixedLevel();
        LevelTotalSeconds = levelSeconds;
        LevelTotalPatientCount = static_cast<int>(customers.size());
        for (std::size_t i = 0; i < customers.size(); ++i) PatientActivity[i] = customers[i];
        setEveryStation(1);
        for (int id = FirstActivityId; id <= LastActivityId; ++id) {
            DC_setToolLevel(id, 1);
            DC_setActivityCoin(id, 20);
        }
        for (int s = 0; s < PlayArea::SlotCount; ++s) DC_setStorageState(s, true);
    }

    // Customer i (0 the first to come in), once it sits on a waiting chair.
    Character* seated(int i) {
        const int tag = PlayArea::CustomerTagBase + i;
        EXPECT_TRUE(h.runUntil(
            [&] {
                Character* c = floor->getCustomer(tag);
                return c && c->getCharacterAT() == 2 && !c->isWalking() && c->IsReady == 1;
            },
            60 * 60));
        return floor->getCustomer(tag);
    }

    bool arrivedAt(Character* customer, int kind) {
        return h.runUntil([&] { return customer->getCharacterAT() == kind && !customer->isWalking(); }, 60 * 20);
    }

    void tapCustomer(Character* customer) {
        const engine::Node* view = customer->getSittingView()->isVisible() ? customer->getSittingView()
                                                                           : customer->getFrontView();
        ASSERT_TRUE(h.tap(view));
    }
    void tapUnit(int kind, int unit) { ASSERT_TRUE(h.tap(floor->getStation(kind, unit).tapArea())); }
    // A tool tap, then long enough for its pulse to end.
    void tapTool(int tool) {
        ASSERT_TRUE(h.tap(floor->getToolSprite(tool)));
        h.advance(0.25);
    }
    // Waits until the tool has flown into the storage.
    void fetch(int tool) {
        tapTool(tool);
        ASSERT_TRUE(h.runUntil([&] { return floor->isHaveTool(700 + tool); }, 60 * 20));
    }
    // Sends a seated customer to a unit and waits until it sits there.
    void sendTo(Character* customer, int kind, int unit) {
        tapCustomer(customer);
        tapUnit(kind, unit);
        ASSERT_TRUE(arrivedAt(customer, kind));
    }

    int levelSeconds = 180;

    static bool glows(const Character* c) { return c->getSittingView()->findSlot("Glow")->color.a > 0; }
    const CHAIRDETAILS* record(int kind, int unit) const { return floor->getStation(kind, unit).record(); }
};

}  // namespace floor_test
