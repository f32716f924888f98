/*
 * Keeps the registered touch and key listeners and passes input events to those on attached,
 * unpaused nodes of the running scene. A touch is offered in reverse draw order when it begins;
 * the listeners that accept it are stored in a claim under the touch id, and later moves and the
 * end go to that claim alone. Key events keep no such state. Handlers may add or remove listeners
 * freely: a removal only sets a flag, and the entry leaves the lists once the outermost dispatch
 * has finished. Registrations are numbered from one rising counter, which tells a listener's
 * current registration from an earlier one.
 */
#include "engine/input/Input.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Render.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

TouchListener* TouchListener::create() { return engine::create<TouchListener>(); }

KeyListener* KeyListener::create() { return engine::create<KeyListener>(); }

InputDispatcher::~InputDispatcher() { clear(); }

void InputDispatcher::add(TouchListener* listener, Node* node) {
    if (!listener || !node) {
        log("touch listener without a listener or a node");
        return;
    }
    // Removal leaves node_ set, so it is removed_ that lets a listener be registered again.
    if (listener->node_ && !listener->removed_) {
        log("touch listener registered twice; ignored");
        return;
    }
    // A listener removed during a dispatch is still in the list, waiting for compact. Adding it
    // again then revives that entry, since a second one would make it hear each event twice.
    bool pending = listener->removed_ && std::any_of(touch_.begin(), touch_.end(), [&](const auto& l) { return l.get() == listener; });
    listener->removed_ = false;
    listener->node_ = node;
    // The new number also cuts the listener off from touches it claimed under its former
    // registration.
    listener->order_ = ++nextOrder_;
    if (!pending) touch_.emplace_back(listener);
}

void InputDispatcher::add(KeyListener* listener, Node* node) {
    if (!listener || !node) {
        log("key listener without a listener or a node");
        return;
    }
    if (listener->node_ && !listener->removed_) {
        log("key listener registered twice; ignored");
        return;
    }
    bool pending = listener->removed_ && std::any_of(keys_.begin(), keys_.end(), [&](const auto& l) { return l.get() == listener; });
    listener->removed_ = false;
    listener->node_ = node;
    // Touch and key listeners draw from the same counter.
    listener->order_ = ++nextOrder_;
    if (!pending) keys_.emplace_back(listener);
}

void InputDispatcher::remove(TouchListener* listener) {
    if (!listener || listener->removed_ || !listener->node_) return;
    listener->removed_ = true;
    compact();
}

void InputDispatcher::remove(KeyListener* listener) {
    if (!listener || listener->removed_ || !listener->node_) return;
    listener->removed_ = true;
    compact();
}

void InputDispatcher::removeAll(Node* node) {
    bool any = false;
    for (auto& l : touch_) {
        if (l->node_ == node && !l->removed_) l->removed_ = any = true;
    }
    for (auto& l : keys_) {
        if (l->node_ == node && !l->removed_) l->removed_ = any = true;
    }
    // Runs only after both loops, because it erases from the lists they walk.
    if (any) compact();
}

// Skips the flagged entries, which stay in the list while a dispatch is running.
std::size_t InputDispatcher::touchListenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(touch_.begin(), touch_.end(), [](const auto& l) { return !l->removed_; }));
}

namespace {
// Moves the gone items to `out` and closes the gaps; nothing is released here.
template <class Item, class Gone>
void moveOut(std::vector<Item>& list, Gone gone, std::vector<Item>& out) {
    auto kept = list.begin();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (gone(*it)) {
            out.push_back(std::move(*it));
        } else {
            // The check avoids moving an item onto itself while nothing has been taken out yet.
            if (kept != it) *kept = std::move(*it);
            ++kept;
        }
    }
    list.erase(kept, list.end());
}
}  // namespace

void InputDispatcher::compact() {
    // In a nested dispatch the count stays above zero until the outermost one ends, and that one
    // calls compact again.
    if (dispatching_ > 0) return;
    // Releasing a listener can free its node (a popup kept alive by a handler's closure), whose
    // destructor removes its own listeners and so comes back here. The removed ones leave every
    // list first and are released after, when the lists are whole again.
    std::vector<RefPtr<TouchListener>> touches;
    std::vector<RefPtr<KeyListener>> keys;
    std::vector<Claimant> claimants;
    moveOut(touch_, [](const auto& l) { return l->removed_; }, touches);
    moveOut(keys_, [](const auto& l) { return l->removed_; }, keys);
    for (auto& [id, claim] : claims_) moveOut(claim.claimants, [](const Claimant& c) { return !c.current(); }, claimants);
}

void InputDispatcher::dropClaim(int id) {
    // Extracted first, so that a listener released with it finds the claims whole.
    auto claim = claims_.extract(id);
}

// Input is dropped for the whole length of a transition, although the incoming scene already
// counts as running.
bool InputDispatcher::accepts() const {
    Director& director = Director::get();
    return enabled_ && !director.isInTransition() && director.runningScene() != nullptr;
}

// Without a running scene the result is false, as the topmost node found is never null.
bool InputDispatcher::listens(const Node* node) const {
    Scene* scene = Director::get().runningScene();
    if (!node->isAttached() || node->isPaused()) return false;
    const Node* top = node;
    while (top->parent()) top = top->parent();
    return top == scene;
}

template <class L>
bool InputDispatcher::hears(const L& listener, std::uint64_t registeredBy) const {
    // A registration newer than the event's start (a listener removed and added again in a
    // handler included) waits for the next event.
    return !listener.removed_ && listener.enabled_ && listener.order_ <= registeredBy && listens(listener.node_);
}

template <class L>
std::vector<RefPtr<L>> InputDispatcher::ordered(const std::vector<RefPtr<L>>& listeners) const {
    std::vector<RefPtr<L>> out;
    for (const auto& l : listeners) {
        if (!l->removed_ && l->enabled_ && listens(l->node_)) out.push_back(l);
    }
    // Ranking is skipped when nobody listens. A non-empty list also proves that there is a running
    // scene to dereference.
    if (out.empty()) return out;
    DrawPass::rank(*Director::get().runningScene());
    // The node drawn last is asked first; listeners of one node in the order they were added.
    std::stable_sort(out.begin(), out.end(), [](const RefPtr<L>& a, const RefPtr<L>& b) {
        if (a->node_ != b->node_) return a->node_->drawRank_ > b->node_->drawRank_;
        return a->order_ < b->order_;
    });
    return out;
}

void InputDispatcher::touchBegan(int id, Point location, Point view) {
    if (!accepts()) return;
    // A begin for an id that is still claimed first cancels the old touch, so its claimants see it
    // finish before the new one starts.
    if (claims_.contains(id)) finishTouch(id, location, view, true);
    ++dispatching_;
    // With nextOrder_ at 7 here, a listener that a handler removes and adds again gets 8. It is
    // still in the ordered snapshot, but 8 <= 7 fails in hears and it is passed over.
    const std::uint64_t registeredBy = nextOrder_;
    Claim claim{Touch(id, location, view), {}};
    for (const auto& listener : ordered(touch_)) {
        if (!hears(*listener, registeredBy)) continue;
        // Holds the node until the handler returns, even if the handler drops the last other
        // reference to it.
        RefPtr<Node> keep(listener->node_);
        // Read before began runs: if the handler registers its own listener anew, the claim
        // carries the old number and is no longer current.
        std::uint64_t order = listener->order_;
        bool claimed = listener->began && listener->began(claim.touch);
        if (!claimed) continue;
        claim.claimants.push_back({listener, order});
        if (listener->swallow_) break;
    }
    // Stored before compact, which then prunes claimants that were removed during the dispatch.
    if (!claim.claimants.empty()) claims_[id] = std::move(claim);
    --dispatching_;
    compact();
}

void InputDispatcher::touchMoved(int id, Point location, Point view) {
    if (!accepts()) return;
    auto found = claims_.find(id);
    if (found == claims_.end()) return;
    found->second.touch.moveTo(location, view);
    // The touch and its claimants are copied because a handler may end this touch or begin it
    // again, which erases or replaces the map entry.
    Touch touch = found->second.touch;
    std::vector<Claimant> claimants = found->second.claimants;
    ++dispatching_;
    for (const Claimant& claimant : claimants) {
        const auto& listener = claimant.listener;
        if (!claimant.current() || !listener->enabled_ || !listens(listener->node_)) continue;
        RefPtr<Node> keep(listener->node_);
        if (listener->moved) listener->moved(touch);
    }
    --dispatching_;
    compact();
}

void InputDispatcher::touchEnded(int id, Point location, Point view) {
    if (!accepts()) {
        // The claim is forgotten without calling ended or cancelled.
        dropClaim(id);
        return;
    }
    finishTouch(id, location, view, false);
}

void InputDispatcher::touchCancelled(int id, Point location, Point view) {
    if (!accepts()) {
        dropClaim(id);
        return;
    }
    finishTouch(id, location, view, true);
}

void InputDispatcher::finishTouch(int id, Point location, Point view, bool cancel) {
    auto found = claims_.find(id);
    if (found == claims_.end()) return;
    // Taken out of the map before any handler runs, so a nested end or cancel for the same id
    // finds nothing and the touch finishes once.
    Claim claim = std::move(found->second);
    claims_.erase(found);
    claim.touch.moveTo(location, view);
    ++dispatching_;
    for (const Claimant& claimant : claim.claimants) {
        const auto& listener = claimant.listener;
        if (!claimant.current() || !listener->enabled_ || !listens(listener->node_)) continue;
        RefPtr<Node> keep(listener->node_);
        if (cancel && listener->cancelled) {
            listener->cancelled(claim.touch);
        } else if (listener->ended) {
            listener->ended(claim.touch);
        }
    }
    --dispatching_;
    compact();
}

void InputDispatcher::keyPressed(int keyCode) { dispatchKey(keyCode, true); }

void InputDispatcher::keyReleased(int keyCode) { dispatchKey(keyCode, false); }

void InputDispatcher::dispatchKey(int keyCode, bool pressed) {
    if (!accepts()) return;
    ++dispatching_;
    const std::uint64_t registeredBy = nextOrder_;
    for (const auto& listener : ordered(keys_)) {
        // Checked again for each listener, since an earlier handler may have removed, disabled or
        // paused it after the snapshot was made.
        if (!hears(*listener, registeredBy)) continue;
        RefPtr<Node> keep(listener->node_);
        const auto& handler = pressed ? listener->pressed : listener->released;
        if (handler) handler(keyCode);
    }
    --dispatching_;
    compact();
}

void InputDispatcher::clear() {
    // As in compact: empty the lists before any listener is released; go round in case a
    // destructor registers again.
    while (!touch_.empty() || !keys_.empty() || !claims_.empty()) {
        std::vector<RefPtr<TouchListener>> touches;
        std::vector<RefPtr<KeyListener>> keys;
        std::map<int, Claim> claims;
        touches.swap(touch_);
        keys.swap(keys_);
        claims.swap(claims_);
        // The flag makes a remove call from a node's destructor return at once, and allows the
        // listener to be added again later.
        for (auto& l : touches) l->removed_ = true;
        for (auto& l : keys) l->removed_ = true;
    }
    // dispatching_ and nextOrder_ are left alone: a dispatch still under way must balance its own
    // count, and registration numbers must not repeat.
    enabled_ = true;
}

}  // namespace engine
