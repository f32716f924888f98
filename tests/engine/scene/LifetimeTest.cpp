#include <cstdint>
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

// A popup built ahead of time, as the floor builds them: out of the scene it already carries
// its own work (a call, a repeat, an action, touch and key listeners), which waits for its
// entry, and its destructor cancels its own call as the game's popups do.
class Popup : public Node {
public:
    static Popup* make(bool& freed, int& work) {
        auto* popup = engine::create<Popup>();
        popup->freed_ = &freed;
        auto count = [&work] { ++work; };
        popup->callOnce("open", 0.1f, [count](float) { count(); });
        popup->callRepeating("tick", 0.1f, [count](float) { count(); });
        popup->run(act::sequence(act::wait(0.1f), act::call(count)));
        auto* touch = TouchListener::create();
        touch->began = [count](const Touch&) {
            count();
            return true;
        };
        popup->listen(touch);
        auto* key = KeyListener::create();
        key->pressed = [count](int) { count(); };
        popup->listen(key);
        return popup;
    }
    ~Popup() override {
        cancelCall("open");
        *freed_ = true;
    }

private:
    bool* freed_ = nullptr;
};

enum class Closure { Call, Repeat, Action, Touch, Key };
enum class Holder { Host, Itself };
enum class Ending { Fire, Cancel, CancelAll, OwnerRemoved, SceneReplaced, DirectorReset };

struct HeldCase {
    Closure closure;
    Holder holder;
    Ending ending;
};

std::string caseName(const ::testing::TestParamInfo<HeldCase>& info) {
    static const char* closures[] = {"Call", "Repeat", "Action", "Touch", "Key"};
    static const char* holders[] = {"OnAHost", "OnItself"};
    static const char* endings[] = {"Fire", "Cancel", "CancelAll", "OwnerRemoved", "SceneReplaced", "DirectorReset"};
    const HeldCase& c = info.param;
    return std::string(closures[static_cast<int>(c.closure)]) + holders[static_cast<int>(c.holder)] +
           endings[static_cast<int>(c.ending)];
}

std::vector<HeldCase> heldCases() {
    std::vector<HeldCase> cases;
    for (Closure closure : {Closure::Call, Closure::Repeat, Closure::Action, Closure::Touch, Closure::Key}) {
        for (Ending ending : {Ending::Fire, Ending::Cancel, Ending::CancelAll, Ending::OwnerRemoved,
                              Ending::SceneReplaced, Ending::DirectorReset}) {
            cases.push_back({closure, Holder::Host, ending});
        }
        // Out of the scene its own closure never fires, and nothing but a cancel or a reset lets
        // go of it.
        for (Ending ending : {Ending::Cancel, Ending::CancelAll, Ending::DirectorReset}) {
            cases.push_back({closure, Holder::Itself, ending});
        }
    }
    return cases;
}

// The popup is held by nothing but one closure: a call, a repeat, an action's call or a
// listener's handler, registered on a host node in the scene or on the popup itself. However
// that closure goes, the popup is freed exactly then, nothing of it runs, and the work of the
// rest of the scene carries on.
class HeldOnlyByAClosure : public test::NodeTest, public ::testing::WithParamInterface<HeldCase> {
protected:
    struct Held {
        Action* action = nullptr;
        TouchListener* touch = nullptr;
        KeyListener* key = nullptr;
    };

    Held hold(Closure closure, Node* owner, RefPtr<Popup> popup) {
        Held held;
        auto keep = [popup, this] { ++keeperRuns; };
        switch (closure) {
        case Closure::Call:
            owner->callOnce("show", 0.5f, [keep](float) { keep(); });
            break;
        case Closure::Repeat:
            owner->callRepeating("show", 0.25f, [keep](float) { keep(); }, 2);
            break;
        case Closure::Action:
            held.action = owner->run(act::sequence(act::wait(0.5f), act::call(keep)));
            break;
        case Closure::Touch: {
            auto* listener = TouchListener::create();
            // Fires once: the handler lets go of its own listener.
            listener->began = [keep, listener](const Touch&) {
                keep();
                Director::get().input().remove(listener);
                return false;
            };
            owner->listen(listener);
            held.touch = listener;
            break;
        }
        case Closure::Key: {
            auto* listener = KeyListener::create();
            listener->pressed = [keep, listener](int) {
                keep();
                Director::get().input().remove(listener);
            };
            owner->listen(listener);
            held.key = listener;
            break;
        }
        }
        return held;
    }

    void end(Ending ending, Closure closure, Node* owner, const Held& held) {
        InputDispatcher& input = Director::get().input();
        switch (ending) {
        case Ending::Fire:
            // Timed closures fire as time passes.
            if (closure == Closure::Touch) h.tapAt({10, 10});
            if (closure == Closure::Key) h.pressBack();
            break;
        case Ending::Cancel:
            if (closure == Closure::Call || closure == Closure::Repeat) owner->cancelCall("show");
            if (closure == Closure::Action) owner->stop(held.action);
            if (closure == Closure::Touch) input.remove(held.touch);
            if (closure == Closure::Key) input.remove(held.key);
            break;
        case Ending::CancelAll:
            if (closure == Closure::Call || closure == Closure::Repeat) owner->cancelAllCalls();
            if (closure == Closure::Action) owner->stopActions();
            if (closure == Closure::Touch || closure == Closure::Key) input.removeAll(owner);
            break;
        case Ending::OwnerRemoved:
            owner->detach();
            break;
        case Ending::SceneReplaced:
            Director::get().replaceScene(Scene::create());
            break;
        case Ending::DirectorReset:
            Director::get().reset();
            break;
        }
    }

    int keeperRuns = 0;
};

TEST_P(HeldOnlyByAClosure, IsFreedWhenTheClosureGoesAndNothingOfItRuns) {
    const HeldCase c = GetParam();
    auto* bystander = Node::create();
    scene->add(bystander);
    int bystanderTicks = 0;
    bystander->callRepeating("tick", 0.1f, [&](float) { ++bystanderTicks; });

    bool freed = false;
    int popupWork = 0;
    Popup* popup = Popup::make(freed, popupWork);
    Node* owner = c.holder == Holder::Host ? node : popup;
    Held held = hold(c.closure, owner, RefPtr<Popup>(popup));
    h.step();  // the frame's pool lets go of the popup; from here on only the closure holds it
    ASSERT_FALSE(freed);

    end(c.ending, c.closure, owner, held);
    int ticksBefore = bystanderTicks;
    h.advance(1.0);

    EXPECT_TRUE(freed);
    EXPECT_EQ(popupWork, 0);
    int fires = c.closure == Closure::Repeat ? 2 : 1;
    EXPECT_EQ(keeperRuns, c.ending == Ending::Fire ? fires : 0);
    if (c.ending != Ending::SceneReplaced && c.ending != Ending::DirectorReset) {
        EXPECT_GE(bystanderTicks - ticksBefore, 9);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldOnlyByAClosure, ::testing::ValuesIn(heldCases()), caseName);

// A node whose entry hook runs a given step once (a popup that closes as it opens).
class Hooked : public Node {
public:
    std::function<void(Node* self)> onEntry;

protected:
    void onAttach() override {
        if (onEntry) std::exchange(onEntry, nullptr)(this);
    }
};

using Lifetime = test::NodeTest;

// A popup taken out again as it enters, by its own entry hook or by its first child's, keeps
// its other children out of the scene with it: work given to them meanwhile waits, and when
// the popup is shown for real it counts from that entry.
TEST_F(Lifetime, APopupClosedOnEntryKeepsItsChildrenOutUntilShownAgain) {
    struct Case {
        const char* what;
        bool byChild;
    } cases[] = {{"closes itself", false}, {"closed by its first child", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* popup = create<Hooked>();
        auto* closer = create<Hooked>();
        auto* worker = Node::create();
        popup->add(closer, 0);
        popup->add(worker, 1);
        if (c.byChild) {
            closer->onEntry = [](Node* self) { self->parent()->detach(); };
        } else {
            popup->onEntry = [](Node* self) { self->detach(); };
        }
        RefPtr<Node> keep(popup);
        scene->add(popup);
        EXPECT_EQ(popup->parent(), nullptr);
        EXPECT_FALSE(popup->isAttached());
        EXPECT_FALSE(closer->isAttached());
        EXPECT_FALSE(worker->isAttached());

        std::vector<std::uint64_t> calls, actions;
        worker->callOnce("work", 0.1f, [&](float) { calls.push_back(h.frame()); });
        worker->run(act::sequence(act::wait(0.1f), act::call([&] { actions.push_back(h.frame()); })));
        h.advance(1.0);
        EXPECT_TRUE(calls.empty());
        EXPECT_TRUE(actions.empty());

        scene->add(popup);
        std::uint64_t shown = h.frame();
        EXPECT_TRUE(worker->isAttached());
        h.advance(1.0);
        EXPECT_EQ(calls, std::vector<std::uint64_t>{shown + 6});
        EXPECT_EQ(actions, std::vector<std::uint64_t>{shown + 6});
        popup->detach();
    }
}

}  // namespace
