/*
 * Keeps the scene tree: a node holds a retained child list sorted in drawing order and an index of
 * the same children by tag, and the two must change together. Adding to an attached node attaches
 * the whole subtree; takeOut detaches it, then drops its actions, scheduled calls and listeners.
 * Those live in the Director's services under the node's pointer, so the destructor has to clear
 * them too. Transforms are composed from the node up to its root on each request, with nothing
 * cached.
 */
#include "engine/scene/Node.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Render.h"
#include "engine/schedule/Duration.h"

namespace engine {

namespace {
// Shared by all parents and raised on each add, so a node that is removed and added again goes
// behind no older sibling of equal z: it draws after them.
std::uint64_t nextRank = 0;
}

// Siblings draw by local z, then in the order they were added.
bool Node::drawsBefore(const Node* a, const Node* b) { return a->z_ != b->z_ ? a->z_ < b->z_ : a->rank_ < b->rank_; }

Node* Node::create() { return engine::create<Node>(); }

Node::~Node() {
    Director& director = Director::get();
    director.actions().forget(this);
    director.scheduler().cancelAll(this);
    director.input().removeAll(this);
    for (Node* child : children_) {
        // A child retained elsewhere outlives this node, so its parent pointer must not be left
        // dangling.
        child->parent_ = nullptr;
        child->release();
    }
}

void Node::add(Node* child, int z) {
    if (!child) {
        log("add of a null child");
        return;
    }
    if (child->parent_) {
        log("add of a node that already has a parent; ignored");
        return;
    }
    // Starting at this node also catches adding a node to itself. A cycle would make every walk up
    // the parents endless.
    for (Node* n = this; n; n = n->parent_) {
        if (n == child) {
            log("add of a node to its own subtree; ignored");
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    // Both sort keys must be set before insertChild, which compares them.
    child->z_ = z;
    child->rank_ = ++nextRank;
    insertChild(child);
    indexTag(child);
    // Runs last, so entry hooks find the child already in the list and the tag index.
    if (attached_) child->attachTree();
}

void Node::add(Node* child, int z, int tag) {
    // A child that has a parent keeps its tag: add will refuse it, and its parent's index still
    // files it under that tag.
    if (child && !child->parent_) child->tag_ = tag;
    add(child, z);
}

void Node::add(Node* child, int z, const std::string& name) {
    if (child && !child->parent_) child->name_ = name;
    add(child, z);
}

void Node::insertChild(Node* child) {
    // With siblings at z 0, 0, 1, a new child at z 0 goes in at index 2, after its equals.
    auto at = std::upper_bound(children_.begin(), children_.end(), child, drawsBefore);
    children_.insert(at, child);
}

void Node::indexTag(Node* child) {
    if (!byTag_) byTag_ = std::make_unique<std::unordered_map<int, std::vector<Node*>>>();
    (*byTag_)[child->tag_].push_back(child);
}

// Needs child->tag_ to be the tag it was filed under. Empty buckets are erased, which lets
// childByTag take a minimum without checking for one.
void Node::unindexTag(Node* child) {
    auto bucket = byTag_->find(child->tag_);
    std::erase(bucket->second, child);
    if (bucket->second.empty()) byTag_->erase(bucket);
}

void Node::setTag(int tag) {
    if (tag == tag_) return;
    // Must come before tag_ changes, because the old tag finds the bucket.
    if (parent_) parent_->unindexTag(this);
    tag_ = tag;
    if (parent_) parent_->indexTag(this);
}

void Node::setZ(int z) {
    if (z == z_) return;
    z_ = z;
    if (!parent_) return;
    // The list is briefly out of order because z_ has already changed, so the node is found by
    // pointer, not by binary search. Its rank stays, so among equals it returns to its place by
    // order of adding.
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_->insertChild(this);
}

void Node::remove(Node* child) {
    if (!child || child->parent_ != this) return;
    takeOut(child);
}

void Node::takeOut(Node* child) {
    // Keep the child alive through its exit hooks and cleanup, then hand the parent's reference
    // to the release pool: a node removed inside its own callback stays valid to the frame end.
    children_.erase(std::find(children_.begin(), children_.end(), child));
    unindexTag(child);
    // Cleared before the exit hooks run, so a hook that calls detach() on this child does nothing
    // instead of removing it twice.
    child->parent_ = nullptr;
    if (child->attached_) child->detachTree();
    child->cleanupTree();
    child->autorelease();
}

void Node::removeByTag(int tag) {
    if (Node* child = childByTag(tag)) takeOut(child);
}

// Checks the list afresh on each turn, so exit hooks may remove siblings meanwhile. The child
// drawn last goes first.
void Node::removeAll() {
    while (!children_.empty()) takeOut(children_.back());
}

void Node::detach() {
    if (parent_) parent_->takeOut(this);
}

Node* Node::root() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    return n;
}

Node* Node::childByTag(int tag) const {
    if (!byTag_) return nullptr;
    auto bucket = byTag_->find(tag);
    if (bucket == byTag_->end()) return nullptr;
    // Buckets are in filing order, not drawing order, so the first drawn of the children sharing
    // the tag is searched for.
    return *std::min_element(bucket->second.begin(), bucket->second.end(), drawsBefore);
}

Node* Node::childByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

void Node::attachTree() {
    if (attached_) return;
    // Set before the hook, so that a child added inside onAttach is attached by add at once; the
    // loop below then passes over it, as attachTree returns early.
    attached_ = true;
    Director& director = Director::get();
    director.actions().nodeAttached(this);
    director.scheduler().nodeAttached(this);
    onAttach();
    // The entry hook, or a child's, may take this node out of the scene again (a popup that
    // closes itself as it opens); its remaining children then stay out with it.
    for (Node* child : std::vector<Node*>(children_)) {
        if (!attached_) return;
        // The loop walks a copy, since hooks may change children_; a child moved elsewhere
        // meanwhile is skipped.
        if (child->parent_ == this) child->attachTree();
    }
}

// The reverse of attaching: children leave first, and attached_ is still true while onDetach runs.
void Node::detachTree() {
    if (!attached_) return;
    for (Node* child : std::vector<Node*>(children_)) {
        if (child->parent_ == this) child->detachTree();
    }
    onDetach();
    attached_ = false;
}

// Covers nodes that were never attached too. takeOut calls it after the exit hooks, so whatever a
// hook started on these nodes is dropped as well.
void Node::cleanupTree() {
    Director& director = Director::get();
    director.actions().stopAll(this);
    director.scheduler().cancelAll(this);
    director.input().removeAll(this);
    for (Node* child : std::vector<Node*>(children_)) child->cleanupTree();
}

AffineTransform Node::localTransform() const {
    double radians = static_cast<double>(rotation_) * std::numbers::pi / 180.0;
    float cosR = 1, sinR = 0;
    if (rotation_ != 0) {
        cosR = static_cast<float>(std::cos(radians));
        sinR = static_cast<float>(std::sin(radians));
    }
    AffineTransform t;
    // At rotation 90 and scale 1 this gives a 0, b -1, c 1, d 0, which takes local (1, 0) to (0,
    // -1).
    t.a = cosR * scaleX_;
    t.b = -sinR * scaleX_;
    t.c = sinR * scaleY_;
    t.d = cosR * scaleY_;
    float ax = anchor_.x * size_.width;
    float ay = anchor_.y * size_.height;
    // Puts the anchor point on position_. Size 100 x 50, anchor 0.5, 0.5, scale 2 and position
    // (200, 100) give tx 100 and ty 50, so local (50, 25) lands on (200, 100).
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    // Here position_ places the unscaled, unrotated box's origin instead, while scale and rotation
    // still pivot on the anchor.
    if (!anchorMovesPosition()) {
        t.tx += ax;
        t.ty += ay;
    }
    return t;
}

AffineTransform Node::toWorldTransform() const {
    AffineTransform t = localTransform();
    // Each ancestor goes on the outside, so a point passes through this node's transform first and
    // the root's last.
    for (const Node* n = parent_; n; n = n->parent_) t = n->localTransform().concat(t);
    return t;
}

AffineTransform Node::toLocalTransform() const { return toWorldTransform().inverse(); }

Point Node::toWorld(Point local) const { return toWorldTransform().apply(local); }

Point Node::toLocal(Point world) const { return toLocalTransform().apply(world); }

Rect Node::box() const { return localTransform().applyToRect(Rect(0, 0, size_.width, size_.height)); }

// Tests in the parent's space against box(), so this node's own transform is never inverted, only
// those of its ancestors.
bool Node::isHit(Point world) const {
    Point inParent = parent_ ? parent_->toLocal(world) : world;
    return box().containsPoint(inParent);
}

Action* Node::run(Action* action) {
    if (!action) {
        log("run of a null action");
        return nullptr;
    }
    Director::get().actions().run(this, action);
    return action;
}

void Node::stopActions() { Director::get().actions().stopAll(this); }

void Node::stop(Action* action) { Director::get().actions().stop(this, action); }

void Node::stopByTag(int tag) { Director::get().actions().stopByTag(this, tag); }

Action* Node::actionByTag(int tag) const { return Director::get().actions().byTag(this, tag); }

std::size_t Node::actionCount() const { return Director::get().actions().count(this); }

// The callback holds a bare this, which is why cleanupTree and the destructor cancel the node's
// calls. The flag tells update apart from internalStep, so either can be started or stopped alone.
void Node::startUpdate() {
    Director::get().scheduler().startUpdate(this, false, [this](float dt) { update(dt); });
}

void Node::stopUpdate() { Director::get().scheduler().stopUpdate(this, false); }

void Node::startInternalStep() {
    Director::get().scheduler().startUpdate(this, true, [this](float dt) { internalStep(dt); });
}

void Node::internalStep(float) {}

void Node::update(float) {}

void Node::callRepeating(const std::string& key, float interval, std::function<void(float)> fn,
                         std::uint32_t count, float delay) {
    Director::get().scheduler().schedule(this, key, std::move(fn), durationToNanos(interval), count,
                                         durationToNanos(delay));
}

void Node::callOnce(const std::string& key, float delay, std::function<void(float)> fn) {
    // Interval 0 with a count of 1 leaves the delay as the only wait.
    Director::get().scheduler().schedule(this, key, std::move(fn), 0, 1, durationToNanos(delay));
}

void Node::cancelCall(const std::string& key) { Director::get().scheduler().cancel(this, key); }

void Node::cancelAllCalls() { Director::get().scheduler().cancelAll(this, false); }

bool Node::hasCall(const std::string& key) const { return Director::get().scheduler().isScheduled(this, key); }

void Node::pause() {
    if (paused_) return;
    Director& director = Director::get();
    // Both services are told while paused_ is still false; resume clears the flag before telling
    // them.
    director.actions().nodePaused(this);
    director.scheduler().nodePaused(this);
    paused_ = true;
}

void Node::resume() {
    if (!paused_) return;
    paused_ = false;
    Director& director = Director::get();
    director.actions().nodeResumed(this);
    director.scheduler().nodeResumed(this);
}

void Node::pauseTree() {
    pause();
    for (Node* child : children_) child->pauseTree();
}

void Node::resumeTree() {
    resume();
    for (Node* child : children_) child->resumeTree();
}

std::string Node::className() const {
    // Demangling allocates; the draw pass asks for every node every frame, so keep each answer.
    static std::unordered_map<std::type_index, std::string> names;
    // Dereferencing this yields the dynamic type, so a subclass gets its own entry without
    // overriding anything.
    std::type_index type(typeid(*this));
    auto found = names.find(type);
    if (found != names.end()) return found->second;
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler returns a malloc'd buffer, hence std::free as the deleter. If it fails, the
    // mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    // Drops the 8 characters of the prefix: engine::Label becomes Label.
    if (name.starts_with("engine::")) name.erase(0, 8);
    return names.emplace(type, std::move(name)).first->second;
}

void Node::draw(DrawList&, const AffineTransform&) const {}

void Node::beginChildren(DrawList&, const AffineTransform&) const {}

void Node::endChildren(DrawList&, const AffineTransform&) const {}

void Node::listen(TouchListener* listener) { Director::get().input().add(listener, this); }

void Node::listen(KeyListener* listener) { Director::get().input().add(listener, this); }

}  // namespace engine
