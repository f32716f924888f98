#include <gtest/gtest.h>

#include "Classes/level/SuccessPopup.h"
#include "Classes/services/EaringPopup.h"
#include "Classes/services/NailPolishPopup.h"
#include "Classes/services/PerfumePopup.h"
#include "Classes/services/ReadyClothPopup.h"
#include "Classes/services/RingPopup.h"
#include "engine/base/Format.h"
#include "tests/level/floor/FloorFixture.h"
#include "tests/support/ScriptedPlayer.h"
#include "tests/support/ServiceSolvers.h"

namespace {

constexpr int Frames = 60;

// Plays the service games the harness has solvers for; the others run out their time.
void solve(test::Harness& h, ServicePopup& popup) {
    test::waitForOpening(h, popup);
    if (auto* p = dynamic_cast<NailPolishPopup*>(&popup)) {
        test::solveNailPolish(h, *p);
    } else if (auto* p = dynamic_cast<PerfumePopup*>(&popup)) {
        test::solvePerfume(h, *p);
    } else if (auto* p = dynamic_cast<EaringPopup*>(&popup)) {
        test::solveEarrings(h, *p);
    } else if (auto* p = dynamic_cast<RingPopup*>(&popup)) {
        test::solveRing(h, *p);
    } else if (auto* p = dynamic_cast<ReadyClothPopup*>(&popup)) {
        test::solveOutfit(h, *p);
    }
}

class Autoplay : public floor_test::FloorTest {
protected:
    // A fresh install's level with its walk-throughs done, played from the floor's opening to
    // the result popup.
    void playLevel(int level) {
        for (int id = FirstActivityId; id <= LastActivityId; ++id) {
            engine::Director::get().store().setBool(engine::format("IsHintDoneForActivity_%d_%d", Running_View, id), true);
        }
        generate(level);
        ASSERT_FALSE(isHintAvailable);
        h.drawOnlyWhenAsked();
        open();
        test::ScriptedPlayer player(floor, {[this](engine::Point p) { h.tapAt(p); }, [this] { return h.time(); }});
        player.setPopupSolver([this](ServicePopup& popup) { solve(h, popup); });
        const int limit = (LevelTotalSeconds + 30) * Frames;
        for (int f = 0; f < limit && !player.levelOver() && !player.failed(); ++f) {
            player.think();
            h.step();
        }
        ASSERT_FALSE(player.failed()) << player.trace();
        ASSERT_TRUE(player.levelOver()) << player.trace();
        served = floor->getCommonTopPanel()->servedCustomer();
        EXPECT_GT(player.taps(), 0);
        trace = player.trace();
    }
    int served = 0;
    std::string trace;
};

TEST_F(Autoplay, TheScriptedPlayerClearsLevelFiveWithAStar) {
    playLevel(5);
    EXPECT_NE(dynamic_cast<const SuccessPopup*>(floor->childByTag(PlayArea::ResultPopupTag)), nullptr) << trace;
    EXPECT_GE(getCurLevel_GetStar(), 1) << trace;
    EXPECT_GT(served, 0);
}

}  // namespace
