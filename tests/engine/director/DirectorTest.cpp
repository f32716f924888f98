/*
 * Steps the Director through simulated frames and checks what happens in which part of a frame:
 * posted work drains first, input follows, and a requested scene change takes effect at the end.
 * Scenes report their life into records held by the test, which can therefore be read after a
 * scene is freed. The harness supplies the clock, the touches and the platform, and keeps lists of
 * what the game asked of them. The remaining tests cover posting from other threads, pixel
 * mapping, application hooks, frames without drawing and the reset between harnesses.
 */
#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;

// A scene that notes when it enters, leaves, updates and is freed.
struct Watched : Scene {
    // Lives outside the scene because freed is set by the scene's destructor and has to be read
    // afterwards.
    struct Record {
        int entered = 0, left = 0, updates = 0;
        bool freed = false;
    };
    Record* record = nullptr;
    // The record has to be set before the scene is run or dropped: the hooks and the destructor
    // write through it without a null check.
    static Watched* make(Record* record) {
        auto* s = engine::create<Watched>();
        s->record = record;
        return s;
    }
    void onAttach() override {
        ++record->entered;
        // Asks for the per-frame update call; without it the updates counter would stay at 0.
        startUpdate();
    }
    void onDetach() override { ++record->left; }
    void update(float) override { ++record->updates; }
    ~Watched() override { record->freed = true; }
};

class SceneChange : public test::HarnessTest {
protected:
    // Each test therefore begins with first already entered and one scene change recorded, but no
    // frame stepped.
    void SetUp() override {
        first = Watched::make(&a);
        Director::get().runWithScene(first);
    }
    Watched::Record a, b, c;
    Watched* first = nullptr;
};

TEST_F(SceneChange, TheFirstSceneEntersAtOnceAndUpdatesFromTheNextFrame) {
    EXPECT_EQ(Director::get().runningScene(), first);
    EXPECT_EQ(a.entered, 1);
    EXPECT_EQ(a.updates, 0);
    h.step();
    EXPECT_EQ(a.updates, 1);
}

TEST_F(SceneChange, AReplacementAskedInACallHappensAtFrameEndAndTheOldSceneIsFreedAfter) {
    Watched* second = Watched::make(&b);
    first->run(act::call([&] {
        Director::get().replaceScene(second);
        // Checked inside the call: the request is only noted, so the scene whose action is running
        // is not freed under it.
        EXPECT_EQ(Director::get().runningScene(), first);
    }));
    h.step();
    EXPECT_EQ(Director::get().runningScene(), second);
    EXPECT_EQ(a.left, 1);
    EXPECT_TRUE(a.freed);
    EXPECT_EQ(b.entered, 1);
    // The new scene enters after this frame's updates are done, so its first one comes with the
    // next step.
    EXPECT_EQ(b.updates, 0);
    // Entry 0 is the scene run in SetUp, entry 1 the replacement made in frame 1.
    ASSERT_EQ(h.sceneChanges().size(), 2u);
    EXPECT_EQ(h.sceneChanges()[1].to, second);
    EXPECT_EQ(h.sceneChanges()[1].frame, 1u);
}

TEST_F(SceneChange, OfTwoRequestsInOneFrameTheLastWinsAndTheOtherNeverEnters) {
    Director::get().replaceScene(Watched::make(&b));
    Director::get().replaceScene(Watched::make(&c));
    h.step();
    EXPECT_EQ(b.entered, 0);
    // A scene whose request is overtaken is released without entering, so its onDetach has nothing
    // to undo.
    EXPECT_TRUE(b.freed);
    EXPECT_EQ(c.entered, 1);
}

TEST_F(SceneChange, DuringATransitionTheIncomingSceneRunsTheOutgoingUpdatesAndInputIsDropped) {
    Watched* second = Watched::make(&b);
    Director::get().replaceScene(second, Transition::fade(0.5f));
    h.step();
    EXPECT_EQ(Director::get().runningScene(), second);
    EXPECT_TRUE(Director::get().isInTransition());
    int touches = 0;
    auto* l = TouchListener::create();
    // Counts the touch and claims it, as the incremented value is above 0.
    l->began = [&](const Touch&) { return ++touches > 0; };
    second->listen(l);
    h.tapAt({5, 5});
    EXPECT_EQ(touches, 0);
    // Read after the tap, so that the ten steps below are the only frames counted.
    int before = a.updates;
    h.step(10);
    EXPECT_EQ(a.updates, before + 10);
    // The outgoing scene stays attached while the transition runs and leaves when it ends.
    EXPECT_EQ(a.left, 0);
    // The frames already stepped used part of the half second, so a further half second is enough
    // to pass the end.
    h.advance(0.5);
    EXPECT_FALSE(Director::get().isInTransition());
    EXPECT_EQ(a.left, 1);
    h.tapAt({5, 5});
    EXPECT_EQ(touches, 1);
}

TEST_F(SceneChange, AReplacementDuringATransitionCompletesTheFirstAtOnce) {
    Watched* second = Watched::make(&b);
    Director::get().replaceScene(second, Transition::circle(1.0f));
    h.step(5);
    Director::get().replaceScene(Watched::make(&c), Transition::fade(0.1f));
    // This step ends the one-second circle early: first leaves, and second, until now the incoming
    // scene, becomes the outgoing one of the new fade.
    h.step();
    EXPECT_EQ(a.left, 1);
    EXPECT_EQ(b.left, 0);
    EXPECT_EQ(Director::get().outgoingScene(), second);
    h.advance(0.2);
    EXPECT_EQ(b.left, 1);
    EXPECT_EQ(c.entered, 1);
}

TEST_F(SceneChange, APausedLoopFreezesTimeButPostedWorkStillRuns) {
    Director::get().pause();
    Nanos frozen = h.timeNanos();
    int updates = a.updates;
    h.step(10);
    EXPECT_EQ(h.timeNanos(), frozen);
    EXPECT_EQ(a.updates, updates);
    bool resumed = false;
    Director::get().post([&] {
        Director::get().resume();
        resumed = true;
    });
    // post only queues, even when called on the main thread, so nothing has run before the next
    // step.
    EXPECT_FALSE(resumed);
    h.step();
    // The queue drains first in a frame, so the resumed frame advances exactly one frame.
    EXPECT_TRUE(resumed);
    EXPECT_EQ(h.timeNanos(), frozen + kFrameNanos);
    EXPECT_EQ(a.updates, updates + 1);
}

TEST(MainThreadQueue, FourThreadsOfAThousandPostsRunOnTheMainThreadInOrderPerThread) {
    test::Harness h;
    const std::thread::id main = std::this_thread::get_id();
    std::map<int, std::vector<int>> seen;
    // Atomic so that work wrongly run on a posting thread is still counted correctly.
    std::atomic<int> ranOffMain{0};
    std::atomic<int> ran{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                Director::get().post([&, t, i] {
                    if (std::this_thread::get_id() != main) ++ranOffMain;
                    seen[t].push_back(i);
                    ++ran;
                });
            }
        });
    }
    // With the threads joined before the first step, all 4 x 1000 posts are waiting and one drain
    // has to run the lot.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(ran.load(), 0);
    h.step();
    EXPECT_EQ(ran.load(), 4000);
    EXPECT_EQ(ranOffMain.load(), 0);
    // Each thread posts 0 to 999 in rising order, so a sorted list means its order was kept. A
    // thread with no entry at all would be skipped here, but the total of 4000 catches that.
    for (auto& [t, order] : seen) {
        ASSERT_EQ(order.size(), 1000u);
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "thread " << t;
    }
}

// Native callbacks arrive while frames run; none may be lost, doubled or run off the main thread.
TEST(MainThreadQueue, PostsFromFourThreadsWhileFramesRunAllArriveInOrder) {
    test::Harness h;
    const std::thread::id main = std::this_thread::get_id();
    std::map<int, std::vector<int>> seen;
    // Plain ints are enough while the posted work runs on the main thread, which is also where the
    // condition below reads them.
    int ranOffMain = 0;
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 1000; ++i) {
                Director::get().post([&, t, i] {
                    if (std::this_thread::get_id() != main) ++ranOffMain;
                    seen[t].push_back(i);
                    ++ran;
                });
            }
        });
    }
    // The limit turns a lost post into a failure instead of an endless loop. Being an EXPECT, it
    // still lets the joins run, without which destroying the threads would terminate the process.
    EXPECT_TRUE(h.runUntil([&] { return ran == 4000; }, 1'000'000));
    for (auto& thread : threads) thread.join();
    // One more frame gives a post that was queued twice the chance to show up in the count.
    h.step();
    EXPECT_EQ(ran, 4000);
    EXPECT_EQ(ranOffMain, 0);
    for (auto& [t, order] : seen) {
        ASSERT_EQ(order.size(), 1000u);
        EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << "thread " << t;
    }
}

TEST(MainThreadQueue, WorkPostedWhileDrainingRunsNextFrame) {
    test::Harness h;
    int inner = 0;
    // A drain that went on until the queue was empty would run the inner work in the same frame,
    // and work that keeps posting itself would never let the frame finish.
    Director::get().post([&] { Director::get().post([&] { ++inner; }); });
    h.step();
    EXPECT_EQ(inner, 0);
    h.step();
    EXPECT_EQ(inner, 1);
}

TEST(MainThreadQueue, InputComesAfterTheDrainSoWorkItPostsRunsNextFrame) {
    test::Harness h;
    std::vector<std::string> order;
    Director::get().post([&] { order.push_back("posted before"); });
    // The callback given to stepFrame stands for the frame's input and runs after the drain, so
    // what it posts has missed this frame's turn.
    Director::get().stepFrame([&] {
        order.push_back("input");
        Director::get().post([&] { order.push_back("posted by input"); });
    });
    EXPECT_EQ(order, (std::vector<std::string>{"posted before", "input"}));
    Director::get().stepFrame();
    EXPECT_EQ(order.back(), "posted by input");
}

TEST(ExactFit, PixelsMapToDesignPointsOnBothAxes) {
    // The design area is 1136 x 640 with y pointing up, and each axis has its own scale. For a
    // 2272 x 1280 frame, pixel (100, 100) gives x = 100 * 1136 / 2272 = 50 and y = 640 - 100 * 640
    // / 1280 = 590. At 800 x 600 the factors differ, 1.42 across and about 1.07 down, and the
    // centre still maps to the centre.
    struct Case {
        Size frame;
        Point pixel, design;
    } cases[] = {
        {{2272, 1280}, {100, 100}, {50, 590}},
        {{1136, 640}, {100, 100}, {100, 540}},
        {{1136, 640}, {0, 0}, {0, 640}},
        {{800, 600}, {400, 300}, {568, 320}},
    };
    for (const Case& c : cases) {
        View view("Plovenhart", c.frame);
        Point design = view.toDesign(c.pixel);
        EXPECT_FLOAT_EQ(design.x, c.design.x);
        EXPECT_FLOAT_EQ(design.y, c.design.y);
        Point back = view.toPixel(design);
        EXPECT_FLOAT_EQ(back.x, c.pixel.x);
        EXPECT_FLOAT_EQ(back.y, c.pixel.y);
    }
}

struct App : Application {
    std::vector<std::string>* calls;
    explicit App(std::vector<std::string>* c) : calls(c) {}
    ContextAttributes contextAttributes() const override {
        ContextAttributes a;
        a.depth = 16;
        return a;
    }
    bool didLaunch() override {
        calls->push_back("launch");
        return true;
    }
    void didEnterBackground() override { calls->push_back("background"); }
    void willEnterForeground() override { calls->push_back("foreground"); }
};

TEST(Application, HooksRunAndPlatformRequestsAreRecorded) {
    test::Harness h;
    std::vector<std::string> calls;
    Director::get().setApplication(std::make_unique<App>(&calls));
    EXPECT_TRUE(Director::get().launch());
    // The 16 set in contextAttributes has reached the settings by the end of launch, before the
    // view is created.
    EXPECT_EQ(Director::get().settings().context.depth, 16);
    Director::get().createView("Plovenhart");
    EXPECT_EQ(h.platform().viewName(), "Plovenhart");
    EXPECT_EQ(Director::get().windowSize(), Size(1136, 640));
    h.goToBackground();
    h.comeToForeground();
    Director::get().application()->openUrl("https://example.invalid/privacy");
    // The empty second argument is the title, as the last check shows.
    Director::get().messageBox("Purchase done", "");
    EXPECT_EQ(calls, (std::vector<std::string>{"launch", "background", "foreground"}));
    EXPECT_EQ(h.lifecycleCalls(), (std::vector<std::string>{"background", "foreground"}));
    ASSERT_EQ(h.openedUrls().size(), 1u);
    EXPECT_EQ(h.openedUrls()[0].url, "https://example.invalid/privacy");
    ASSERT_EQ(h.messageBoxes().size(), 1u);
    EXPECT_EQ(h.messageBoxes()[0].title, "");
}

TEST(Harness, ReportsAssetNamesThePackDoesNotHold) {
    test::Harness h;
    Sprite::create("Splash.png");
    Director::get().audio().playEffect("tornado.mp3");
    EXPECT_TRUE(h.missingAssets().empty());
    Sprite::create("Splahs.png");
    Director::get().audio().playEffect("tornadoo.mp3");
    // Sprites and sounds share one list, in the order they were asked for; a missing name is
    // recorded and the test carries on.
    EXPECT_EQ(h.missingAssets(), (std::vector<std::string>{"Splahs.png", "tornadoo.mp3"}));
}

// With drawing off a frame still runs the game in full; only the draw pass is skipped, and a
// query of what was drawn draws the current state then.
TEST(Drawing, FramesWithoutDrawingStillStepTheGameAndAQueryDrawsTheCurrentState) {
    test::Harness h;
    Scene* scene = Scene::create();
    Director::get().runWithScene(scene);
    Sprite* back = Sprite::create("Splash.png");
    Sprite* front = Sprite::create("Splash.png");
    scene->add(back, 1);
    scene->add(front, 2);
    std::vector<std::string> heard;
    for (auto [node, name] : {std::pair{back, "back"}, std::pair{front, "front"}}) {
        TouchListener* listener = TouchListener::create();
        // Both listeners accept whatever touch they are offered, and swallowing stops it there, so
        // heard shows which one was asked first.
        listener->setSwallowing(true);
        listener->began = [&heard, name](const Touch&) {
            heard.emplace_back(name);
            return true;
        };
        node->listen(listener);
    }
    int updates = 0;
    scene->callRepeating("tick", 0, [&updates](float) { ++updates; });
    front->run(act::moveTo(0.5f, {300, 200}));
    h.step();
    const std::size_t drawnBefore = h.renderer().framesDrawn();

    h.drawOnlyWhenAsked();
    h.step(30);
    EXPECT_EQ(h.renderer().framesDrawn(), drawnBefore);
    // An interval of 0 ticks once a frame: one drawn step and thirty undrawn ones make 31.
    EXPECT_EQ(updates, 31);
    EXPECT_EQ(front->position(), (Point{300, 200}));

    // Touch order follows the tree, not the last picture drawn.
    front->setZ(0);
    h.tapAt({300, 200});
    // At z 0 front now lies below back at z 1, though the last picture drawn still had it on top.
    EXPECT_EQ(heard, std::vector<std::string>{"back"});

    // The query itself draws one frame, and the box centred on x 300 shows the sprite where it is
    // now, not where it was last drawn.
    const auto commands = h.drawnBy(front);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0]->worldBox.midX(), 300);
    EXPECT_EQ(h.renderer().framesDrawn(), drawnBefore + 1);

    h.drawOnlyWhenAsked(false);
    h.step();
    EXPECT_EQ(h.renderer().framesDrawn(), drawnBefore + 2);
}

TEST(Harness, ResetsTheDirectorBetweenTests) {
    {
        // The first harness ends with this block, leaving a running scene, a live timer, a paused
        // loop and drawing switched off for the reset to clear.
        test::Harness h;
        Scene* scene = Scene::create();
        Director::get().runWithScene(scene);
        scene->callRepeating("t", 0.1f, [](float) {});
        h.step(10);
        Director::get().pause();
        h.drawOnlyWhenAsked();
    }
    test::Harness h;
    EXPECT_EQ(Director::get().runningScene(), nullptr);
    EXPECT_EQ(h.frame(), 0u);
    EXPECT_EQ(h.timeNanos(), 0);
    EXPECT_FALSE(Director::get().isPaused());
    EXPECT_TRUE(Director::get().isDrawing());
    EXPECT_EQ(Director::get().scheduler().timerCount(), 0u);
    EXPECT_EQ(Director::get().clock().now(), test::Harness::kStartEpoch);
    // The clock follows simulated time, so a pause left over from the first harness would keep it
    // from moving.
    h.advance(2.0);
    EXPECT_EQ(Director::get().clock().now(), test::Harness::kStartEpoch + 2);
}

}  // namespace
