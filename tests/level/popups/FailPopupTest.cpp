/*
 * Opens the popup for a lost level on a stored result and checks what it shows, what it leaves
 * alone and where its exits lead. The fixture's play stores the result first; openAndRun then puts
 * the popup on the floor, and later waits count from that moment. One test compares the store
 * before and after to show that a loss records nothing, and the others try the two exits and the
 * back key.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/level/FailPopup.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/level/popups/ResultFixture.h"

namespace result_test {
namespace {

using FailPopupTest = ResultTest;

int stampedStars(FailPopup* popup) {
    int stamped = 0;
    for (int star = 1; star <= 3; ++star) stamped += popup->starFill(star)->scaleX() != 0 ? 1 : 0;
    return stamped;
}

TEST_F(FailPopupTest, ShowsTheResultAndTheGoalsMessageAndWritesNothing) {
    struct Case {
        const char* name;
        Played played;
        std::string message;
        int stamped;
        float bar;
    };
    // The score includes tips and the coins label leaves them out: 80 coins with 5 in tips show as
    // 75 and 80. Against the target of 100 that fills the bar to 80 and stamps two stars, yet no
    // star is stored.
    const Case cases[] = {
        {"no coins", {.coins = 0, .served = 0}, "Sorry!! You failed to earn 1 star.", 0, 0},
        {"goal missed with two stars", {.coins = 80, .tips = 5, .served = 6}, "You Lost A Customer", 2, 80},
        {"no message stored", {.coins = 30, .served = 3}, "", 0, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setGoalFailMSG(c.message);
        play(c.played);
        // Taken after play, which stores the level's result itself, so a later difference comes
        // from the popup.
        const engine::ValueMap before = h.store().committedSnapshot();
        const std::size_t flushes = h.store().flushCount();
        FailPopup* popup = openAndRun<FailPopup>(6.0);
        EXPECT_EQ(popup->messageLabel()->text(),
                  c.message.empty() ? "Sorry!! You Failed To Complete The Level Within Time Limit." : c.message);
        EXPECT_EQ(popup->titleLabel()->text(), "Level Failed");
        EXPECT_EQ(popup->servedLabel()->text(), std::to_string(c.played.served) + "/10");
        EXPECT_EQ(popup->coinsLabel()->text(), std::to_string(c.played.coins - c.played.tips));
        EXPECT_EQ(popup->scoreLabel()->text(), std::to_string(c.played.coins));
        EXPECT_FLOAT_EQ(popup->resultBar()->percentage(), c.bar);
        EXPECT_EQ(stampedStars(popup), c.stamped);
        EXPECT_EQ(h.store().committedSnapshot(), before);
        EXPECT_EQ(h.store().flushCount(), flushes);
        EXPECT_EQ(getHowManyStarInPerticularLevelOfShop(WhichLevel - 1), 0);
        popup->detach();
    }
    EXPECT_EQ(plays("level fail.mp3"), 3u);
}

TEST_F(FailPopupTest, LevelGoesBackToTheMapAndRetryReplaysTheLevel) {
    struct Case {
        const char* name;
        bool retry;
        double leavesAfter;
        float fade;
    };
    for (Case c : {Case{"Level", false, 0.5, 0.1f}, Case{"Retry", true, 0.4, 1.0f}}) {
        SCOPED_TRACE(c.name);
        // Starts at the opposite of the exit under test, so a leftover value can't pass for the
        // button's own work.
        isReplayLevel = !c.retry;
        isFromSuccess = false;
        play({.coins = 20, .served = 2});
        FailPopup* popup = openAndRun<FailPopup>(3.9);
        const std::size_t changes = h.sceneChanges().size();
        EXPECT_FALSE(h.tap(c.retry ? popup->retryButton() : popup->levelButton())) << "no exit before 4 s";
        runTo(4.8);
        ASSERT_TRUE(h.tap(c.retry ? popup->retryButton() : popup->levelButton()));
        // Brackets the exit within 0.1 s: Level must still be here at 0.45 s and gone by 0.55 s.
        h.advance(c.leavesAfter - 0.05);
        EXPECT_EQ(h.sceneChanges().size(), changes);
        h.advance(0.1);
        ASSERT_EQ(h.sceneChanges().size(), changes + 1);
        EXPECT_EQ(h.sceneChanges().back().transition, engine::Transition::circle(c.fade));
        ASSERT_NE(levelMap(), nullptr);
        EXPECT_EQ(mapOpenedPowerUp(), c.retry);
        h.clearLogs();
        EXPECT_EQ(committedBool("isFromRetrySuccess"), c.retry);
        EXPECT_FALSE(isFromSuccess);

        // The exit replaced the running scene with the map, so the next pass needs a floor that is
        // on screen again.
        scene = engine::Scene::create();
        floor = TestFloor::create();
        scene->add(floor);
        engine::Director::get().replaceScene(scene);
        h.step();
    }
}

TEST_F(FailPopupTest, TheBackKeyDoesNothing) {
    play({.coins = 20});
    FailPopup* popup = openAndRun<FailPopup>(5.0);
    const std::size_t changes = h.sceneChanges().size();
    // Checked first, so that a switched-off listener can't be the reason why nothing happens.
    EXPECT_TRUE(popup->keyListener()->isEnabled());
    h.pressBack();
    h.advance(1.5);
    EXPECT_EQ(h.sceneChanges().size(), changes);
    EXPECT_TRUE(popup->isAttached());
}

}  // namespace
}  // namespace result_test
