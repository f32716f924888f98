#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/level/SuccessPopup.h"
#include "Classes/services/BoyGirlClothSelection.h"
#include "Classes/services/EyebrawPopup.h"
#include "Classes/services/HatPopup.h"
#include "Classes/services/LipStickPopup.h"
#include "Classes/services/MeasurementPopup.h"
#include "Classes/state/ProgressStore.h"
#include "tests/level/floor/FloorFixture.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/ServiceSolvers.h"

namespace {

constexpr int Frames = 60;

// One service game the player met: when it first saw it and when its winning move came.
struct Played {
    std::string game;
    bool choosing = false;
    double seen = 0;
    double won = 0;
};

bool isChoosingGame(const ServicePopup& popup) {
    return dynamic_cast<const BoyGirlClothSelection*>(&popup) || dynamic_cast<const HatPopup*>(&popup) ||
           dynamic_cast<const MeasurementPopup*>(&popup) || dynamic_cast<const LipStickPopup*>(&popup) ||
           dynamic_cast<const EyebrawPopup*>(&popup);
}

class Autoplay : public floor_test::FloorTest {
protected:
    // A fresh install's level, with its walk-throughs done unless asked otherwise, played from
    // the floor's opening to the result popup, every service game solved as it opens (or else
    // waited out).
    void playLevel(int level, bool solving = true, bool walkThroughsDone = true) {
        for (int id = FirstActivityId; id <= LastActivityId && walkThroughsDone; ++id) {
            engine::Director::get().store().setBool(HintDoneKey(id), true);
        }
        generateWithWalkThrough(level);
        ASSERT_EQ(isHintAvailable, !walkThroughsDone);
        h.drawOnlyWhenAsked();
        open();
        test::ScriptedPlayer player(floor, {[this](engine::Point p) { h.tapAt(p); }, [this] { return h.time(); }});
        if (solving) {
            player.setPopupSolver([this](ServicePopup& popup) {
                const double seen = h.time();
                const double won = test::solveServicePopup(h, popup);
                played.push_back({popup.className(), isChoosingGame(popup), seen, won});
            });
        }
        const int limit = (LevelTotalSeconds + 30) * Frames;
        for (int f = 0; f < limit && !player.levelOver() && !player.failed(); ++f) {
            player.think();
            if (afterEachLook) afterEachLook(player);
            h.step();
        }
        trace = player.trace();
        ASSERT_FALSE(player.failed()) << trace;
        ASSERT_TRUE(player.levelOver()) << trace;
        served = floor->getCommonTopPanel()->servedCustomer();
        EXPECT_GT(player.taps(), 0);
    }
    // Called after each of the player's looks, before the frame runs.
    std::function<void(const test::ScriptedPlayer&)> afterEachLook;
    int served = 0;
    std::string trace;
    std::vector<Played> played;
};

struct ClearedLevel {
    int level;
    // Every customer is served: level 10's customers need the sewing machines' items, and
    // level 22 loses one when a changing-room visit ending mid-service frees the stylist early.
    bool everyone;
};

class AutoplayClears : public Autoplay, public ::testing::WithParamInterface<ClearedLevel> {};

// From the floor's opening to the success popup with at least one star; each service game is
// won by the player's own moves before its time bar runs out, none waited out.
TEST_P(AutoplayClears, TheLevelWithAStarSolvingEveryServiceGame) {
    const ClearedLevel c = GetParam();
    playLevel(c.level);
    if (HasFatalFailure()) return;
    EXPECT_NE(dynamic_cast<const SuccessPopup*>(floor->childByTag(PlayArea::ResultPopupTag)), nullptr) << trace;
    EXPECT_GE(getCurLevel_GetStar(), 1) << trace;
    EXPECT_GT(served, 0);
    if (c.everyone) {
        EXPECT_EQ(served, LevelTotalPatientCount) << trace;
    }
    ASSERT_FALSE(played.empty()) << "no service game opened";
    int choosing = 0;
    for (const Played& p : played) {
        EXPECT_LT(p.won - p.seen, ServicePopup::TimeBarSeconds - 1) << p.game << " seen at " << p.seen;
        choosing += p.choosing ? 1 : 0;
    }
    // Every level here asks for choosing, measuring, rubbing or shape games.
    EXPECT_GT(choosing, 0);
}

INSTANTIATE_TEST_SUITE_P(Played, AutoplayClears,
                         ::testing::Values(ClearedLevel{5, true}, ClearedLevel{7, true}, ClearedLevel{10, true},
                                           ClearedLevel{22, true}, ClearedLevel{30, true}, ClearedLevel{60, false}),
                         [](const ::testing::TestParamInfo<ClearedLevel>& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

struct EndedLevel {
    int level;
    bool solving;
};

class AutoplayEnds : public Autoplay, public ::testing::WithParamInterface<EndedLevel> {};

// Levels the player may lose but must play to their result without a tap that misses: the
// benchmark and the autoplay demo wait the games out, which shifts every service, and a tool
// fetched in the frame a service uses up another of its kind must still count as fetched; on
// level 45 a unit is tapped for service while it still moves from the last tap, on level 47 a
// tool is fetched twice in a row (a moving picture lets the tap pass), and on level 48 the
// stylist, standing at the billing computer, takes its order in the frame of the tap.
TEST_P(AutoplayEnds, ToItsResultWithEveryTapAnswered) {
    playLevel(GetParam().level, GetParam().solving);
    EXPECT_GT(served, 0);
}

INSTANTIATE_TEST_SUITE_P(Played, AutoplayEnds,
                         ::testing::Values(EndedLevel{60, false}, EndedLevel{45, true}, EndedLevel{47, true},
                                           EndedLevel{48, true}),
                         [](const ::testing::TestParamInfo<EndedLevel>& info) {
                             return "Level" + std::to_string(info.param.level) +
                                    (info.param.solving ? "Solving" : "WaitingOut");
                         });

// With serve-all armed on a new game, the pointer at its button holds the floor for 8 s: the
// player taps nothing while it is up, although customers are already seated, and plays on after.
TEST_F(Autoplay, TheScriptedPlayerWaitsOutTheServeAllPointer) {
    SetPowerUP(4, true);
    int looksUnderPointer = 0;
    int tapsUnderPointer = 0;
    int seatedUnderPointer = 0;
    int tapsBefore = 0;
    afterEachLook = [&](const test::ScriptedPlayer& player) {
        if (test::serveAllPointer(*floor)) {
            ++looksUnderPointer;
            tapsUnderPointer += player.taps() - tapsBefore;
            const Character* first = floor->getCustomer(PlayArea::CustomerTagBase);
            if (first && first->getCharacterAT() == 2 && !first->isWalking() && first->IsReady == 1) {
                ++seatedUnderPointer;
            }
        }
        tapsBefore = player.taps();
    };
    playLevel(5);
    EXPECT_GT(looksUnderPointer, 0) << "the pointer never came up";
    EXPECT_GT(seatedUnderPointer, 0) << "nobody waited to be served while the pointer was up";
    EXPECT_EQ(tapsUnderPointer, 0) << trace;
    EXPECT_TRUE(engine::Director::get().store().getBool("HintForBoosterBtn"));
    EXPECT_NE(dynamic_cast<const SuccessPopup*>(floor->childByTag(PlayArea::ResultPopupTag)), nullptr) << trace;
}

// A new player's first level: the first customer's walk-through, then the rest of the level.
TEST_F(Autoplay, TheScriptedPlayerClearsLevelOneThroughItsWalkThrough) {
    playLevel(1, true, false);
    EXPECT_NE(dynamic_cast<const SuccessPopup*>(floor->childByTag(PlayArea::ResultPopupTag)), nullptr) << trace;
    EXPECT_TRUE(engine::Director::get().store().getBool("IsHintDoneForActivity_1_61"));
    EXPECT_EQ(served, LevelTotalPatientCount) << trace;
}

}  // namespace
