/*
 * Sends touches and back key presses through the running input system and checks which listeners
 * hear them and in what order. The fixture gives the director a scene with two layers, and their
 * touch listeners write "name:event" into one shared log. A test first changes a listener or node,
 * then plays a gesture through the harness, then compares the whole log, so a call too many fails
 * just like a missing one. The log only grows, so it has to be cleared before a second gesture is
 * judged on its own. The key tests keep a local log instead.
 */
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;

// Two full-screen layers, `bottom` under `top`, each with one listener that writes what it
// hears into a shared log.
class Dispatch : public test::HarnessTest {
protected:
    void SetUp() override {
        scene = Scene::create();
        bottom = Layer::create();
        top = Layer::create();
        scene->add(bottom, 0);
        // The z of 10 against 0 puts `top` above `bottom`, and that is why "top" comes first
        // wherever both are heard.
        scene->add(top, 10);
        Director::get().runWithScene(scene);
        // Both listeners claim and swallow, so by default `bottom` hears nothing. A test that
        // needs it to hear something has to relax or bypass `upper` first.
        lower = listenOn(bottom, "bottom", true, true);
        upper = listenOn(top, "top", true, true);
    }
    // `claim` is what began returns and decides whether the listener gets the rest of the touch;
    // `swallow` decides whether a claimed touch stops here. No cancelled handler is set, and
    // ACancelWithoutHandlerGoesToEnded depends on that.
    TouchListener* listenOn(Node* node, const std::string& name, bool claim, bool swallow) {
        auto* l = TouchListener::create();
        l->setSwallowing(swallow);
        // `name` and `claim` are captured by value because the handler runs long after this call
        // has returned.
        l->began = [this, name, claim](const Touch&) {
            heard.push_back(name + ":began");
            return claim;
        };
        l->moved = [this, name](const Touch&) { heard.push_back(name + ":moved"); };
        l->ended = [this, name](const Touch&) { heard.push_back(name + ":ended"); };
        node->listen(l);
        return l;
    }
    using Log = std::vector<std::string>;
    Scene* scene = nullptr;
    Layer* bottom = nullptr;
    Layer* top = nullptr;
    TouchListener* lower = nullptr;
    TouchListener* upper = nullptr;
    Log heard;
};

TEST_F(Dispatch, ASwallowingClaimHidesTheTouchFromBelow) {
    h.tapAt({10, 10});
    EXPECT_EQ(heard, (Log{"top:began", "top:ended"}));
}

TEST_F(Dispatch, WithoutSwallowingBothClaimantsHearEverything) {
    upper->setSwallowing(false);
    h.drag({{10, 10}, {20, 20}});
    // The order is by event first and by layer second: both hear began before either hears moved.
    // Two drag points give one down, one move and one up.
    EXPECT_EQ(heard, (Log{"top:began", "bottom:began", "top:moved", "bottom:moved", "top:ended", "bottom:ended"}));
}

TEST_F(Dispatch, AListenerThatDoesNotClaimPassesItOnAndHearsNothingMore) {
    // Only the began handler is replaced and `upper` still swallows. That `bottom` hears the touch
    // shows that swallowing takes effect only together with a claim.
    upper->began = [&](const Touch&) {
        heard.push_back("top:began");
        return false;
    };
    h.drag({{10, 10}, {20, 20}});
    EXPECT_EQ(heard, (Log{"top:began", "bottom:began", "bottom:moved", "bottom:ended"}));
}

TEST_F(Dispatch, SwallowTurnedOffInsideBeganLetsThisTouchThrough) {
    upper->began = [&](const Touch&) {
        heard.push_back("top:began");
        // The flag is changed while began is still running, so the dispatcher has to read it after
        // the handler returns and not before.
        upper->setSwallowing(false);
        return true;
    };
    h.touchDown({10, 10});
    EXPECT_EQ(heard, (Log{"top:began", "bottom:began"}));
}

TEST_F(Dispatch, SkippedListenersTable) {
    // A hidden layer keeps taking touches, while a paused node or a disabled listener lets them
    // through. In the order cases, z 20 beats the 10 of `top`, and a global z of 5 wins although
    // the local z of `bottom` is still 0.
    struct Case {
        const char* what;
        std::function<void()> setup;
        Log expected;
    } cases[] = {
        {"hidden overlay still swallows", [this] { top->setVisible(false); }, {"top:began", "top:ended"}},
        {"paused node skipped", [this] { top->pause(); }, {"bottom:began", "bottom:ended"}},
        {"disabled listener skipped", [this] { upper->setEnabled(false); }, {"bottom:began", "bottom:ended"}},
        {"dispatcher off drops all", [] { Director::get().input().setEnabled(false); }, {}},
        {"z reorder changes priority", [this] { bottom->setZ(20); }, {"bottom:began", "bottom:ended"}},
        {"global z beats tree order", [this] { bottom->setGlobalZ(5); }, {"bottom:began", "bottom:ended"}},
    };
    // All cases share one scene, so the lines before setup() undo whatever an earlier case did. A
    // new case that changes something else needs its own reset here, or it leaks into the cases
    // after it.
    for (const Case& c : cases) {
        heard.clear();
        top->resume();
        bottom->setZ(0);
        bottom->setGlobalZ(0);
        top->setVisible(true);
        upper->setEnabled(true);
        Director::get().input().setEnabled(true);
        c.setup();
        h.tapAt({10, 10});
        EXPECT_EQ(heard, c.expected) << c.what;
    }
}

TEST_F(Dispatch, AListenerOnANodeNotYetInTheSceneWaitsForItsEntry) {
    // The test holds its own reference because no parent holds the layer until it is added to the
    // scene.
    RefPtr<Layer> popup = Layer::create();
    listenOn(popup.get(), "popup", true, true);
    h.tapAt({10, 10});
    EXPECT_EQ(heard, (Log{"top:began", "top:ended"}));
    heard.clear();
    // With z 20 the popup lies above `top` at 10, so once it has entered the scene it takes the
    // whole tap.
    scene->add(popup.get(), 20);
    h.tapAt({10, 10});
    EXPECT_EQ(heard, (Log{"popup:began", "popup:ended"}));
}

TEST_F(Dispatch, ACancelWithoutHandlerGoesToEnded) {
    h.touchDown({10, 10});
    h.touchCancel({10, 10});
    EXPECT_EQ(heard, (Log{"top:began", "top:ended"}));
    // Once a cancelled handler exists, it is called in place of ended, not in addition to it.
    upper->cancelled = [&](const Touch&) { heard.push_back("top:cancelled"); };
    heard.clear();
    h.touchDown({10, 10});
    h.touchCancel({10, 10});
    EXPECT_EQ(heard, (Log{"top:began", "top:cancelled"}));
}

TEST_F(Dispatch, AListenerAddedDuringDispatchMissesThatEvent) {
    upper->setSwallowing(false);
    upper->began = [&](const Touch&) {
        heard.push_back("top:began");
        listenOn(bottom, "late", true, false);
        return true;
    };
    // With `upper` not swallowing and `lower` silent, "late" is the only other listener that could
    // hear this touch, so its absence from the log proves the rule.
    lower->setEnabled(false);
    h.touchDown({10, 10});
    EXPECT_EQ(heard, (Log{"top:began"}));
}

// A node moved to another parent inside a handler registers its listener again; that
// registration is new and misses the event in progress, like any listener added meanwhile.
TEST_F(Dispatch, AListenerRemovedAndAddedAgainDuringDispatchMissesThatEvent) {
    upper->setSwallowing(false);
    bool moved = false;
    upper->began = [&](const Touch&) {
        heard.push_back("top:began");
        // std::exchange returns the old value, so the listener is moved only at the first began
        // and the later tap finds a settled registration.
        if (!std::exchange(moved, true)) {
            Director::get().input().remove(lower);
            bottom->listen(lower);
        }
        return true;
    };
    h.touchDown({10, 10});
    EXPECT_EQ(heard, (Log{"top:began"}));
    // Ends the first touch, so that the tap below starts a new one. The "top:ended" it logs is
    // cleared with the rest.
    h.touchUp({10, 10});
    heard.clear();
    h.tapAt({10, 10});
    EXPECT_EQ(heard, (Log{"top:began", "bottom:began", "top:ended", "bottom:ended"}));
}

TEST_F(Dispatch, AKeyListenerAddedDuringAKeyEventMissesIt) {
    Log keys;
    auto* late = KeyListener::create();
    late->pressed = [&](int) { keys.push_back("late"); };
    auto* first = KeyListener::create();
    first->pressed = [&](int) {
        keys.push_back("first");
        // node() is null until the listener is attached, so `late` is added during the first press
        // only.
        if (!late->node()) bottom->listen(late);
    };
    top->listen(first);
    h.pressBack();
    EXPECT_EQ(keys, (Log{"first"}));
    h.pressBack();
    // The log is not cleared between presses: the first entry is from press one, the other two are
    // from press two.
    EXPECT_EQ(keys, (Log{"first", "first", "late"}));
}

TEST_F(Dispatch, AClaimantDisabledOrRemovedAfterBeganHearsNoMore) {
    upper->setSwallowing(false);
    h.touchDown({10, 10});
    // Both listeners have claimed the touch by now. One then loses it by being disabled, the other
    // by being removed, and neither gets moved or ended.
    upper->setEnabled(false);
    Director::get().input().remove(lower);
    h.touchMove({20, 20});
    h.touchUp({20, 20});
    EXPECT_EQ(heard, (Log{"top:began", "bottom:began"}));
}

// A claimant removed inside a handler and registered again at once keeps no claim on the touch
// in progress, whoever does it; the new registration hears the next touch from its start.
TEST_F(Dispatch, AClaimantRegisteredAgainInsideAHandlerHearsNothingMoreOfThatTouch) {
    upper->setSwallowing(false);
    auto again = [this] {
        Director::get().input().remove(lower);
        bottom->listen(lower);
    };
    struct Case {
        const char* what;
        // The installed handler keeps a reference to `done`, so the flag must live as long as the
        // handler and not just as long as this call.
        std::function<void(bool& done)> arrange;
    } cases[] = {
        {"itself, in its began",
         [&](bool& done) {
             lower->began = [&, again](const Touch&) {
                 heard.push_back("bottom:began");
                 if (!std::exchange(done, true)) again();
                 return true;
             };
         }},
        {"by the claimant above, in its moved",
         [&](bool& done) {
             upper->moved = [&, again](const Touch&) {
                 heard.push_back("top:moved");
                 if (!std::exchange(done, true)) again();
             };
         }},
    };
    bool done[std::size(cases)] = {};  // outlive the loop: the handlers stay installed
    // The handler of the first case is still installed during the second, but its flag is already
    // true, so it only logs and claims.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        cases[i].arrange(done[i]);
        heard.clear();
        h.drag({{10, 10}, {20, 20}});
        // "bottom:began" appears in both cases because the claim is lost after it: during that
        // very call, or in the moved handler of `upper`, which runs before that of `lower`.
        EXPECT_EQ(heard, (Log{"top:began", "bottom:began", "top:moved", "top:ended"}));
        heard.clear();
        h.tapAt({10, 10});
        EXPECT_EQ(heard, (Log{"top:began", "bottom:began", "top:ended", "bottom:ended"}));
    }
}

TEST_F(Dispatch, TouchesCarryPreviousAndStartLocations) {
    Touch last;
    upper->moved = [&](const Touch& t) { last = t; };
    // Three points make two moves, and `last` keeps the second: now at (40, 50), before that at
    // (20, 30), pressed at (10, 10).
    h.drag({{10, 10}, {20, 30}, {40, 50}}, 1, 3);
    EXPECT_EQ(last.id(), 3);
    EXPECT_EQ(last.location(), Point(40, 50));
    EXPECT_EQ(last.previousLocation(), Point(20, 30));
    EXPECT_EQ(last.startLocation(), Point(10, 10));
}

TEST_F(Dispatch, TheBackKeyReachesEveryEnabledKeyListener) {
    Log keys;
    auto addKeys = [&](Node* node, const std::string& name) {
        auto* k = KeyListener::create();
        // `name` is copied because the handler outlives this call, while `keys` lives in the test
        // body.
        k->released = [&keys, name](int code) { keys.push_back(name + ":" + std::to_string(code)); };
        node->listen(k);
        return k;
    };
    addKeys(bottom, "bottom");
    KeyListener* off = addKeys(top, "top");
    addKeys(top, "top2");
    off->setEnabled(false);
    h.pressBack();
    // Keys go from the top layer down and are not used up by the first listener. The disabled one
    // holds back neither its neighbour on the same node nor the layer below.
    EXPECT_EQ(keys, (Log{"top2:6", "bottom:6"}));
}

TEST_F(Dispatch, HarnessReportsANodeUnderAZeroScaleParentAsNotTappable) {
    Node* button = Node::create();
    button->setSize({50, 50});
    top->add(button);
    EXPECT_TRUE(h.tapPoint(button).has_value());
    // Only the parent is scaled, which leaves the button its size but no area on screen. The
    // harness must then refuse the tap and send no touch, or `top` would have logged one.
    top->setScale(0);
    EXPECT_FALSE(h.tapPoint(button).has_value());
    heard.clear();
    EXPECT_FALSE(h.tap(button));
    EXPECT_TRUE(heard.empty());
}

}  // namespace
