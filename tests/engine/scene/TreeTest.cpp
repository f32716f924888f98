/*
 * These tests pin how the scene tree behaves: the defaults of new nodes, lookup and order of
 * children, ancestor search, hit testing, conversion between world and local points, and the life
 * of a node that is removed while its own callback runs. The fixture puts a fresh scene under the
 * Director before a test body starts, and the body hangs its nodes below that scene. Tests about
 * properties, lookup or geometry check their results straight after the calls. Tests about
 * actions, timed calls and freeing move time on through the harness `h` and then read local
 * counters and flags, because a detached node may be gone once its frame has ended.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileMap.h"
#include "tests/support/Harness.h"

namespace {

using namespace engine;

class Tree : public test::HarnessTest {
protected:
    void SetUp() override {
        scene = Scene::create();
        Director::get().runWithScene(scene);
    }
    Scene* scene = nullptr;
};

TEST_F(Tree, DefaultsOfANewNode) {
    // The anchor column splits the types in two: the plain node, clipping node and tile map start
    // at the corner (0, 0), the others at their middle. The label row has empty text, so its 100 x
    // 40 can come just from the box passed in.
    struct Case {
        const char* what;
        Node* node;
        Point anchor;
        Size size;
    } cases[] = {
        {"node", Node::create(), {0, 0}, {0, 0}},
        {"empty sprite", Sprite::create(), {0.5f, 0.5f}, {0, 0}},
        {"layer", Layer::create(), {0.5f, 0.5f}, {1136, 640}},
        {"scene", Scene::create(), {0.5f, 0.5f}, {1136, 640}},
        {"label", Label::createWithFont("", "Montserrat-Bold.otf", 30, {100, 40}), {0.5f, 0.5f}, {100, 40}},
        {"progress timer", ProgressTimer::create(Sprite::create()), {0.5f, 0.5f}, {0, 0}},
        {"particle system", ParticleSystem::create(ParticleDefinition{}), {0.5f, 0.5f}, {0, 0}},
        {"skeleton", SkeletonNode::create("Front Girl1"), {0.5f, 0.5f}, {80, 145}},
        {"clipping node", ClippingNode::create(), {0, 0}, {0, 0}},
        {"tile map", TileMap::create(TileMapData{}), {0, 0}, {0, 0}},
    };
    for (const Case& c : cases) {
        // An untagged node carries -1, so a search for tag -1 finds untagged children.
        EXPECT_EQ(c.node->tag(), -1) << c.what;
        EXPECT_EQ(c.node->opacity(), 255) << c.what;
        EXPECT_EQ(c.node->tint(), Color3B::WHITE) << c.what;
        EXPECT_TRUE(c.node->isVisible()) << c.what;
        EXPECT_EQ(c.node->scale(), 1) << c.what;
        EXPECT_EQ(c.node->rotation(), 0) << c.what;
        EXPECT_EQ(c.node->z(), 0) << c.what;
        EXPECT_EQ(c.node->globalZ(), 0) << c.what;
        EXPECT_EQ(c.node->anchor(), c.anchor) << c.what;
        EXPECT_EQ(c.node->size(), c.size) << c.what;
        EXPECT_EQ(c.node->actionCount(), 0u) << c.what;
        EXPECT_EQ(c.node->userObject(), nullptr) << c.what;
    }
    Label* label = Label::createWithFont("Play", "Montserrat-Bold.otf", 30);
    EXPECT_EQ(label->align(), TextAlign::Center);
    EXPECT_EQ(label->valign(), TextVAlign::Center);
    EXPECT_EQ(ParticleSystem::create(ParticleDefinition{})->positioning(), ParticleSystem::Positioning::Free);
}

TEST_F(Tree, ChildByTagFindsTheFirstInDrawOrder) {
    Node* high = Node::create();
    Node* low = Node::create();
    Node* first = Node::create();
    scene->add(high, 5, 7);
    scene->add(low, -1, 7);
    scene->add(first, 0, 7);
    // Draw order here is z -1, 0, 5, so `low` wins although it was added second.
    EXPECT_EQ(scene->childByTag(7), low);
    scene->add(Node::create(), 0, "MainScore");
    EXPECT_EQ(scene->childByName("MainScore")->name(), "MainScore");
    EXPECT_EQ(scene->childByTag(99), nullptr);
}

// The lookup by tag keeps up with a child's tag, z and removal changing after it was added.
TEST_F(Tree, ChildByTagFollowsRetaggingReorderingAndRemoval) {
    Node* a = Node::create();
    Node* b = Node::create();
    scene->add(a, 1, 2001);
    scene->add(b, 2);
    EXPECT_EQ(scene->childByTag(-1), b);
    b->setTag(2001);
    // Both children now carry 2001, and `a` at z 1 comes before `b` at z 2.
    EXPECT_EQ(scene->childByTag(2001), a);
    EXPECT_EQ(scene->childByTag(-1), nullptr);
    // Moving `b` from z 2 to z 0 puts it ahead of `a`, which turns the answer for the shared tag
    // around without any retagging.
    b->setZ(0);
    EXPECT_EQ(scene->childByTag(2001), b);
    b->setTag(2002);
    EXPECT_EQ(scene->childByTag(2001), a);
    EXPECT_EQ(scene->childByTag(2002), b);
    // Takes out `a`, the one child still tagged 2001 after `b` went to 2002.
    scene->removeByTag(2001);
    EXPECT_EQ(scene->childByTag(2001), nullptr);
    EXPECT_EQ(a->parent(), nullptr);
    // Retagging a detached node must not reach its former parent: the scene still answers with
    // `b`.
    a->setTag(2002);
    EXPECT_EQ(scene->childByTag(2002), b);
    // Added without a tag argument, `a` keeps the 2002 it was given while detached, and z -5 puts
    // it before `b` at z 0.
    scene->add(a, -5);
    EXPECT_EQ(scene->childByTag(2002), a);
    scene->removeAll();
    EXPECT_EQ(scene->childByTag(2002), nullptr);
}

TEST_F(Tree, EqualZKeepsInsertionOrderWhenResetEveryFrame) {
    std::vector<Node*> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(Node::create());
        scene->add(rows.back(), 3);
    }
    for (int frame = 0; frame < 3; ++frame) {
        for (Node* n : rows) n->setZ(3);
        // A detour to z 1 and back must not count as a new insertion: the row has to end up
        // between rows[1] and rows[3] again, not behind its equals. The order is not read between
        // the two calls.
        rows[2]->setZ(1);
        rows[2]->setZ(3);
    }
    EXPECT_EQ(scene->children(), rows);
}

TEST_F(Tree, AddingANodeThatHasAParentIsLoggedAndIgnored) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* child = Node::create();
    a->add(child);
    // The first parent keeps the child; the second add changes neither node.
    b->add(child);
    EXPECT_EQ(child->parent(), a);
    EXPECT_EQ(b->childCount(), 0u);
    EXPECT_TRUE(h.logged("already has a parent"));
}

TEST_F(Tree, OpacityAndTintReadBackExactlyAndAreNotInherited) {
    Node* parent = Node::create();
    Node* child = Node::create();
    parent->add(child);
    scene->add(parent);
    for (std::uint8_t v : {std::uint8_t{254}, std::uint8_t{151}, std::uint8_t{150}, std::uint8_t{0}}) {
        parent->setOpacity(v);
        EXPECT_EQ(parent->opacity(), v);
        // The child reports its own value even when the parent is at 0.
        EXPECT_EQ(child->opacity(), 255);
    }
    parent->setTint({254, 254, 254});
    EXPECT_EQ(parent->tint(), (Color3B{254, 254, 254}));
    EXPECT_EQ(child->tint(), Color3B::WHITE);
}

TEST_F(Tree, NearestAncestorAndGrandparentByType) {
    Layer* screen = Layer::create();
    Node* holder = Node::create();
    Sprite* leaf = Sprite::create();
    scene->add(screen);
    screen->add(holder);
    holder->add(leaf);
    // The search climbs past `holder`, a plain node, until the type matches.
    EXPECT_EQ(leaf->nearest<Layer>(), screen);
    EXPECT_EQ(leaf->nearest<Scene>(), scene);
    EXPECT_EQ(leaf->grandparent(), screen);
    // The sprite lies below `screen`, and descendants don't count.
    EXPECT_EQ(screen->nearest<Sprite>(), nullptr);
}

struct HitCase {
    const char* what;
    // Runs after the target is placed in the tree, so a case can alter the scene, the parent or
    // the target just before the hit is tested.
    std::function<void(Scene*, Node* parent, Sprite* target)> setup;
    Point world;
    bool hit;
};

class HitTests : public Tree, public ::testing::WithParamInterface<HitCase> {};

// A 100 x 50 picture-sized node at (300, 200) under a plain parent at the origin.
TEST_P(HitTests, FollowTheOneBoxRule) {
    const HitCase& c = GetParam();
    Node* parent = Node::create();
    Sprite* target = Sprite::create();
    target->setSize({100, 50});
    // With the sprite's middle anchor the untouched box spans x 250 to 350 and y 175 to 225; the
    // table's points are chosen against these edges.
    target->setPosition(300, 200);
    parent->add(target);
    scene->add(parent);
    c.setup(scene, parent, target);
    EXPECT_EQ(target->isHit(c.world), c.hit) << c.what;
}

// Hidden or fully transparent nodes still count as hit, so a caller that cares must check that
// itself. A zero scale on the node or its parent gives no hit, even at the point where the box
// collapses. The scene scales about its middle, y 320: at 0.5 the target's centre moves from 200
// to 260 and its box to 247.5 to 272.5, so y 224 misses. Turned by 90 degrees the box is 50 wide
// and 100 high, reaching y 250, so 240 hits. Points exactly on the edge are inside.
INSTANTIATE_TEST_SUITE_P(
    Table, HitTests,
    ::testing::Values(
        HitCase{"plain", [](Scene*, Node*, Sprite*) {}, {300, 200}, true},
        HitCase{"hidden", [](Scene*, Node*, Sprite* t) { t->setVisible(false); }, {300, 200}, true},
        HitCase{"opacity 0", [](Scene*, Node*, Sprite* t) { t->setOpacity(0); }, {300, 200}, true},
        HitCase{"node scale 0", [](Scene*, Node*, Sprite* t) { t->setScale(0); }, {300, 200}, false},
        HitCase{"parent scale 0", [](Scene*, Node* p, Sprite*) { p->setScale(0); }, {0, 0}, false},
        HitCase{"parent scale y 0", [](Scene*, Node* p, Sprite*) { p->setScaleY(0); }, {300, 0}, false},
        HitCase{"scene squeezed to 0.93, where it is drawn",
                [](Scene* s, Node*, Sprite*) { s->setScaleY(0.93f); }, {300, 320 + (200 - 320) * 0.93f}, true},
        HitCase{"scene squeezed, old place outside", [](Scene* s, Node*, Sprite*) { s->setScaleY(0.5f); },
                {300, 224}, false},
        HitCase{"rotated 90, inside the turned box", [](Scene*, Node*, Sprite* t) { t->setRotation(90); },
                {300, 240}, true},
        HitCase{"mirrored", [](Scene*, Node*, Sprite* t) { t->setScaleX(-1); }, {345, 200}, true},
        HitCase{"on the edge", [](Scene*, Node*, Sprite*) {}, {350, 225}, true},
        HitCase{"just outside", [](Scene*, Node*, Sprite*) {}, {350.5f, 225}, false},
        HitCase{"empty sprite", [](Scene*, Node*, Sprite* t) { t->setSize({0, 0}); }, {300, 200}, false}));

TEST_F(Tree, WorldConversionsGoThroughEveryAncestor) {
    Layer* layer = Layer::create();
    layer->setScale(0.5f);
    Node* inner = Node::create();
    inner->setPosition(100, 100);
    layer->add(inner);
    scene->add(layer);
    Point world = inner->toWorld({0, 0});
    // The layer scales about its middle (568, 320), not its corner: x becomes 568 - 234 = 334 and
    // y becomes 320 - 110 = 210.
    EXPECT_FLOAT_EQ(world.x, 568 + (100 - 568) * 0.5f);
    EXPECT_FLOAT_EQ(world.y, 320 + (100 - 320) * 0.5f);
    Point back = inner->toLocal(world);
    EXPECT_NEAR(back.x, 0, 1e-3);
    EXPECT_NEAR(back.y, 0, 1e-3);
    layer->setScale(0);
    // A zero scale can't be inverted, so the result is a NaN point; callers have to test for it
    // before using the coordinates.
    EXPECT_TRUE(inner->toLocal(world).isNaN());
}

TEST_F(Tree, PictureChangeTakesTheNewSizeAndKeepsTheAnchor) {
    Sprite* sprite = Sprite::create("Splash.png");
    // A copy, so it still holds the first picture's size after the change.
    Size splash = sprite->size();
    sprite->setAnchor({0.5f, 0});
    sprite->setPicture("Ep_Close.png");
    EXPECT_EQ(sprite->anchor(), Point(0.5f, 0));
    EXPECT_EQ(sprite->pictureName(), "Ep_Close.png");
    EXPECT_NE(sprite->size(), splash);
    Sprite* twin = Sprite::createSharing(sprite);
    EXPECT_EQ(twin->texture(), sprite->texture());
}

// Lifetime: what happens to a node removed inside its own callback.
TEST_F(Tree, ACallThatRemovesItsNodeLeavesItValidAndStopsTheRestOfTheSequence) {
    RefPtr<Node> watcher;
    Node* popup = Node::create();
    scene->add(popup);
    bool later = false;
    // An impossible opacity, so the check for 77 also proves that the callback ran.
    float readBack = -1;
    popup->setOpacity(77);
    popup->run(act::sequence(act::call([&] {
                                 popup->detach();
                                 readBack = popup->opacity();  // still valid
                             }),
                             act::call([&] { later = true; })));
    h.step();
    EXPECT_EQ(readBack, 77);
    EXPECT_FALSE(later);
    // More frames show that the second call was dropped, not just put off.
    h.step(3);
    EXPECT_FALSE(later);
}

// A game-style interval action that counts how often it is stopped.
class StopCounter : public IntervalAction {
public:
    bool init(float seconds, int* stops) {
        // The counter belongs to the test and must outlive the action, since `stop` writes through
        // this pointer.
        stops_ = stops;
        return IntervalAction::init(seconds);
    }
    void stop() override {
        ++*stops_;
        IntervalAction::stop();
    }
    // A copy shares the counter, so stops are summed whichever instance ends up running.
    StopCounter* copy() const override { return create<StopCounter>(duration(), stops_); }

private:
    int* stops_ = nullptr;
};

TEST_F(Tree, RemovalInsideACallStopsEveryRunningActionOfTheSubtreeExactlyOnce) {
    int own = 0, nested = 0, child = 0, neverStarted = 0, atRemoval = 0;
    Node* popup = Node::create();
    Node* body = Node::create();
    popup->add(body);
    scene->add(popup);
    popup->run(create<StopCounter>(5.0f, &own));
    popup->run(act::together(create<StopCounter>(5.0f, &nested), act::wait(1.0f)));
    body->run(create<StopCounter>(5.0f, &child));
    popup->run(act::sequence(act::wait(0.1f), act::call([&] {
                                 popup->detach();
                                 // Read right after `detach` returns: the three running actions,
                                 // including the child's and the one nested in `together`, must be
                                 // stopped within that call, not at the end of the frame.
                                 atRemoval = own + nested + child;
                             }),
                             create<StopCounter>(1.0f, &neverStarted)));
    h.step(7);
    EXPECT_EQ(atRemoval, 3);
    for (int frames : {0, 60}) {  // freed at the end of frame 6; no second stop later
        h.step(frames);
        EXPECT_EQ(scene->childCount(), 0u);
        EXPECT_EQ(own, 1);
        EXPECT_EQ(nested, 1);
        EXPECT_EQ(child, 1);
        // Its turn in the sequence comes after the removal, so it is not started and gets no stop
        // either.
        EXPECT_EQ(neverStarted, 0);
    }
}

TEST_F(Tree, TwoEndingsRacingInOneFrameGiveExactlyOneReport) {
    int reports = 0;
    Node* popup = Node::create();
    scene->add(popup);
    auto report = [&] {
        ++reports;
        popup->detach();
    };
    popup->run(act::sequence(act::wait(0.5f), act::call(report)));
    // Due at the same 0.5 s as the action's call. Whichever runs first detaches the popup, which
    // ends its actions and cancels its timed calls, so the other finds nothing left to run.
    popup->callOnce("timeOver", 0.5f, [&](float) { report(); });
    h.advance(1.0);
    EXPECT_EQ(reports, 1);
}

TEST_F(Tree, ARemovedNodeIsFreedOnlyAfterTheFrameEnds) {
    struct Watched : Node {
        bool* freed = nullptr;
        ~Watched() override { *freed = true; }
    };
    bool freed = false;
    auto* node = create<Watched>();
    // Must be set before the node can be destroyed, because the destructor writes through it.
    node->freed = &freed;
    scene->add(node);
    h.step();
    // Starts as true so that the later false proves a callback ran and saw the node still alive.
    bool freedInside = true;
    node->run(act::sequence(act::removeSelf(), act::call([&] { freedInside = freed; })));
    // Removing the node drops the rest of its own sequence, so the scene, which stays, makes the
    // observation in the same frame.
    scene->run(act::call([&] { freedInside = freed; }));
    h.step();
    EXPECT_FALSE(freedInside);
    EXPECT_TRUE(freed);
}

}  // namespace
