#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <map>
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

// A seeded churn of popups, calls, actions and listeners, made, cancelled, removed and freed
// from inside each other's callbacks over thousands of frames. Every piece of work is a ticket
// in a ledger kept beside the engine: work runs only while its node is alive, in the scene and
// not cancelled, a single call runs at most once, and none of the single calls left on a node
// in the scene is lost.
class Churn : public test::NodeTest {
protected:
    // The nodes report to this fixture as they go: free them while it still exists.
    void TearDown() override { Director::get().reset(); }

    class Churner : public Node {
    public:
        Churn* churn = nullptr;
        int id = 0;
        ~Churner() override { churn->freed(id); }
    };
    enum class Kind { Call, Action, Touch, Key };
    struct Ticket {
        int node;
        Kind kind;
        bool single;  // runs at most once and must run
        std::string key;
        TouchListener* touchListener = nullptr;
        KeyListener* keyListener = nullptr;
        bool cancelled = false;
        int runs = 0;
    };

    std::uint32_t draw(std::uint32_t n) { return random.nextU32() % n; }

    Churner* make() {
        auto* n = create<Churner>();
        n->churn = this;
        n->id = ++lastId;
        alive[n->id] = n;
        return n;
    }
    void freed(int id) {
        alive.erase(id);
        cancelOf(id, [](const Ticket&) { return true; });
    }
    // Marks the node's work that the engine is about to drop (or has dropped) as cancelled.
    template <class Pred>
    void cancelOf(int node, Pred pred) {
        for (int i : byNode[node]) {
            Ticket& t = tickets[static_cast<std::size_t>(i)];
            if (!t.cancelled && pred(t)) t.cancelled = true;
        }
    }
    int issue(Churner* n, Kind kind, bool single, std::string key = {}) {
        tickets.push_back({n->id, kind, single, std::move(key)});
        int t = static_cast<int>(tickets.size()) - 1;
        byNode[n->id].push_back(t);
        return t;
    }
    // Called by every piece of work as it runs.
    void ran(int ticket) {
        Ticket& t = tickets[static_cast<std::size_t>(ticket)];
        auto found = alive.find(t.node);
        if (found == alive.end()) {
            ++faults, note = "work of a freed node ran";
        } else if (!found->second->isAttached()) {
            ++faults, note = "work of a node out of the scene ran";
        } else if (t.cancelled) {
            ++faults, note = "cancelled work ran";
        } else if (t.single && t.runs > 0) {
            ++faults, note = "a single call ran twice";
        }
        ++t.runs;
        if (t.single) t.cancelled = true;  // done: running again would be a fault
        if (!quiet && draw(3) == 0) step();
    }

    Churner* any() {
        if (alive.empty()) return nullptr;
        auto it = alive.begin();
        std::advance(it, draw(static_cast<std::uint32_t>(alive.size())));
        return it->second;
    }
    Node* inScene() {
        std::vector<Node*> attached{node};
        for (auto& [id, n] : alive) {
            if (n->isAttached()) attached.push_back(n);
        }
        return attached[draw(static_cast<std::uint32_t>(attached.size()))];
    }
    float delay() { return static_cast<float>(1 + draw(30)) / 60.0f; }

    void schedule(Churner* n, const std::string& key, std::function<void()> also = {}) {
        cancelOf(n->id, [&](const Ticket& t) { return t.kind == Kind::Call && t.key == key; });
        int t = issue(n, Kind::Call, key != "r", key);
        auto fn = [this, t, also](float) {
            ran(t);
            if (also) also();
        };
        if (key == "r") {
            n->callRepeating(key, 0.1f, fn, 3);
        } else {
            n->callOnce(key, delay(), fn);
        }
    }
    void runAction(Churner* n, std::function<void()> also = {}) {
        int t = issue(n, Kind::Action, true);
        Action* a = n->run(act::sequence(act::wait(delay()), act::call([this, t, also] {
            ran(t);
            if (also) also();
        })));
        a->setTag(1000 + t);
    }
    void addListener(Churner* n, std::function<void()> also = {}) {
        bool touch = draw(2) == 0;
        int t = issue(n, touch ? Kind::Touch : Kind::Key, false);
        if (touch) {
            auto* l = TouchListener::create();
            l->setSwallowing(draw(2) == 0);
            l->began = [this, t, also](const Touch&) {
                ran(t);
                if (also) also();
                return draw(2) == 0;
            };
            l->ended = [this, t](const Touch&) { ran(t); };
            tickets[static_cast<std::size_t>(t)].touchListener = l;
            n->listen(l);
        } else {
            auto* l = KeyListener::create();
            l->pressed = [this, t, also](int) {
                ran(t);
                if (also) also();
            };
            tickets[static_cast<std::size_t>(t)].keyListener = l;
            n->listen(l);
        }
    }
    void removeListener(Ticket& t) {
        t.cancelled = true;
        if (t.touchListener) Director::get().input().remove(t.touchListener);
        if (t.keyListener) Director::get().input().remove(t.keyListener);
    }
    void removeSubtree(Churner* n) {
        std::vector<Node*> todo{n};
        std::vector<int> ids;
        while (!todo.empty()) {
            Node* next = todo.back();
            todo.pop_back();
            if (auto* c = dynamic_cast<Churner*>(next)) ids.push_back(c->id);
            for (Node* child : next->children()) todo.push_back(child);
        }
        for (int id : ids) cancelOf(id, [](const Ticket&) { return true; });
        n->detach();
    }

    // A popup built ahead and held only by a closure on a node in the scene, which may show it.
    void holdPopup() {
        Churner* popup = make();
        for (int i = 0, work = static_cast<int>(draw(4)); i < work; ++i) {
            std::uint32_t which = draw(3);
            if (which == 0) schedule(popup, "a");
            if (which == 1) runAction(popup);
            if (which == 2) addListener(popup);
        }
        Node* host = inScene();
        auto* hostChurner = dynamic_cast<Churner*>(host);
        RefPtr<Churner> held(popup);
        auto show = [this, held] {
            if (held->parent() || draw(2) == 0) return;
            inScene()->add(held.get());
        };
        if (!hostChurner) {
            // The fixture's own node: a plain call keyed per popup.
            node->callOnce("show" + std::to_string(popup->id), delay(), [show](float) { show(); });
            return;
        }
        std::uint32_t how = draw(3);
        if (how == 0) schedule(hostChurner, "show", show);
        if (how == 1) runAction(hostChurner, show);
        if (how == 2) addListener(hostChurner, show);
    }

    // One random change, from the test or from inside any piece of work.
    void step() {
        Churner* n = any();
        std::uint32_t op = draw(n ? 11 : 1);
        if (alive.size() > 60 && (op < 2 || op == 10)) op = 6;
        static const char* keys[] = {"a", "b", "c", "r"};
        switch (op) {
        case 0: {
            Churner* c = make();
            inScene()->add(c);
            break;
        }
        case 1:
            holdPopup();
            break;
        case 2:
            schedule(n, keys[draw(4)]);
            break;
        case 3:
            runAction(n);
            break;
        case 4:
            addListener(n);
            break;
        case 5: {
            // Cancel one of its pieces of work.
            std::vector<int> live;
            for (int i : byNode[n->id]) {
                if (!tickets[static_cast<std::size_t>(i)].cancelled) live.push_back(i);
            }
            if (live.empty()) break;
            int which = live[draw(static_cast<std::uint32_t>(live.size()))];
            Ticket& t = tickets[static_cast<std::size_t>(which)];
            RefPtr<Churner> keep(n);
            if (t.kind == Kind::Call) {
                t.cancelled = true;
                n->cancelCall(t.key);
            } else if (t.kind == Kind::Action) {
                t.cancelled = true;
                n->stopByTag(1000 + which);
            } else {
                removeListener(t);
            }
            break;
        }
        case 6:
            // Removals thin out a crowded scene and are rarer in a sparse one.
            if (n->parent() && (alive.size() > 30 || draw(4) == 0)) removeSubtree(n);
            break;
        case 7:
            if (n->isPaused()) {
                n->resume();
            } else {
                n->pause();
            }
            break;
        case 8: {
            RefPtr<Churner> keep(n);
            cancelOf(n->id, [](const Ticket& t) { return t.kind == Kind::Call; });
            n->cancelAllCalls();
            break;
        }
        case 9: {
            RefPtr<Churner> keep(n);
            cancelOf(n->id, [](const Ticket& t) { return t.kind == Kind::Action; });
            n->stopActions();
            break;
        }
        default:
            holdPopup();
            break;
        }
    }

    SeededRandom random{20240315};
    std::vector<Ticket> tickets;
    std::map<int, Churner*> alive;
    std::map<int, std::vector<int>> byNode;  // tickets by node id
    int lastId = 0;
    bool quiet = false;
    int faults = 0;
    std::string note;
};

TEST_F(Churn, NothingRunsAfterItsReleaseAndNothingIsLost) {
    for (int frame = 0; frame < 10000; ++frame) {
        step();
        step();
        if (frame % 7 == 0) h.tapAt({568, 320});
        if (frame % 13 == 0) h.pressBack();
        h.step();
    }
    quiet = true;
    for (auto& [id, n] : std::map<int, Churner*>(alive)) n->resume();
    h.advance(1.0);
    EXPECT_EQ(faults, 0) << note;

    int lost = 0, singles = 0, ranSingles = 0;
    for (const Ticket& t : tickets) {
        if (!t.single) continue;
        ++singles;
        if (t.runs > 0) ++ranSingles;
        auto found = alive.find(t.node);
        if (!t.cancelled && t.runs == 0 && found != alive.end() && found->second->isAttached()) ++lost;
    }
    EXPECT_EQ(lost, 0);
    // The churn did what it is for: many popups and calls came and went.
    EXPECT_GT(lastId, 2000);
    EXPECT_GT(ranSingles, 2000);
    EXPECT_GT(singles, ranSingles);

    Director::get().reset();
    EXPECT_TRUE(alive.empty()) << alive.size() << " nodes outlived the reset";
}

}  // namespace
