#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/level/Character.h"
#include "Classes/level/CommonPlayAreaTopPanel.h"
#include "Classes/state/GameGlobals.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileMap.h"
#include "tests/level/CharGrid.h"
#include "tests/support/Harness.h"

namespace actor_test {

// A floor that records every arrival. It can remove the arriving actor inside the report, as
// the real floor does with a customer reaching the exit.
class TestFloor : public engine::Layer, public Character::Floor {
public:
    struct Arrival {
        Character* actor;
        int at;
        int index;
        std::uint64_t frame;
    };

    static TestFloor* create() { return engine::create<TestFloor>(); }

    void CharacterReachCallback(Character* actor) override {
        arrivals.push_back({actor, actor->getCharacterAT(), actor->getCharacterChairIndex(),
                            engine::Director::get().frame()});
        if (removeOnArrival) actor->detach();
    }
    CommonPlayAreaTopPanel* getCommonTopPanel() override { return panel; }

    std::vector<Arrival> arrivals;
    bool removeOnArrival = false;
    CommonPlayAreaTopPanel* panel = nullptr;
};

// The centre of a tile of a map of `rows` rows of 8-px tiles.
inline engine::Point tileCentre(int column, int row, int rows) {
    return {static_cast<float>(column * 8 + 4), static_cast<float>(rows * 8 - row * 8 - 4)};
}

// A running scene holding a test floor with a small map: a corridor that winds from the top
// left to the bottom left, a closed-off room at the right and an open strip at the bottom.
//
//   row 0  ############
//   row 1  #.......####
//   row 2  #######.####
//   row 3  #.......#.##   <- (9, 3) is free but walled in
//   row 4  ############
//   row 5  ............
class ActorTest : public test::GameTest {
protected:
    static std::vector<std::string> floorRows() {
        return {"############", "#.......####", "#######.####", "#.......#.##", "############", "............"};
    }
    static constexpr int Rows = 6;

    void SetUp() override {
        isHintAvailable = false;
        Running_View = 1;
        scene_ = engine::Scene::create();
        engine::Director::get().runWithScene(scene_);
        h.step();
        floor_ = TestFloor::create();
        scene_->add(floor_);
        CharGrid grid(floorRows());
        map_ = engine::TileMap::create(grid.tiles().map());
        floor_->add(map_, 0);
        h.clearLogs();
    }

    void TearDown() override {
        for (const std::string& line : h.logs()) {
            for (const char* fault : {"has no animation", "no picture and no manifest", "skeleton ", "particle file",
                                      "no sound file", "function:"}) {
                EXPECT_EQ(line.find(fault), std::string::npos) << line;
            }
        }
        isHintAvailable = false;
        GameTest::TearDown();
    }

    // An actor on the floor, standing at (and last walked to) `at`.
    Character* addActor(int kind, const std::vector<int>& steps, engine::Point at) {
        Character* actor = Character::createWithScene(map_, map_->layer("Background"), kind, steps);
        floor_->add(actor, 1);
        actor->setPosition(at);
        actor->setLastWalkPOS(at);
        return actor;
    }

    engine::Point tile(int column, int row) const { return tileCentre(column, row, Rows); }

    static std::string playing(const engine::SkeletonNode* view) {
        return view ? view->currentAnimation(1) : std::string("<no view>");
    }

    engine::Scene* scene_ = nullptr;
    TestFloor* floor_ = nullptr;
    engine::TileMap* map_ = nullptr;
};

}  // namespace actor_test
