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
    if (listener->node_ && !listener->removed_) {
        log("touch listener registered twice; ignored");
        return;
    }
    bool pending = listener->removed_ && std::any_of(touch_.begin(), touch_.end(), [&](const auto& l) { return l.get() == listener; });
    listener->removed_ = false;
    listener->node_ = node;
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
    if (any) compact();
}

std::size_t InputDispatcher::touchListenerCount() const {
    return static_cast<std::size_t>(
        std::count_if(touch_.begin(), touch_.end(), [](const auto& l) { return !l->removed_; }));
}

void InputDispatcher::compact() {
    if (dispatching_ > 0) return;
    touch_.erase(std::remove_if(touch_.begin(), touch_.end(), [](const auto& l) { return l->removed_; }), touch_.end());
    keys_.erase(std::remove_if(keys_.begin(), keys_.end(), [](const auto& l) { return l->removed_; }), keys_.end());
    for (auto& [id, claim] : claims_) {
        auto& c = claim.claimants;
        c.erase(std::remove_if(c.begin(), c.end(), [](const auto& l) { return l->removed_; }), c.end());
    }
}

bool InputDispatcher::accepts() const {
    Director& director = Director::get();
    return enabled_ && !director.isInTransition() && director.runningScene() != nullptr;
}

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
    if (claims_.contains(id)) finishTouch(id, location, view, true);
    ++dispatching_;
    const std::uint64_t registeredBy = nextOrder_;
    Claim claim{Touch(id, location, view), {}};
    for (const auto& listener : ordered(touch_)) {
        if (!hears(*listener, registeredBy)) continue;
        RefPtr<Node> keep(listener->node_);
        bool claimed = listener->began && listener->began(claim.touch);
        if (!claimed) continue;
        claim.claimants.push_back(listener);
        if (listener->swallow_) break;
    }
    if (!claim.claimants.empty()) claims_[id] = std::move(claim);
    --dispatching_;
    compact();
}

void InputDispatcher::touchMoved(int id, Point location, Point view) {
    if (!accepts()) return;
    auto found = claims_.find(id);
    if (found == claims_.end()) return;
    found->second.touch.moveTo(location, view);
    Touch touch = found->second.touch;
    std::vector<RefPtr<TouchListener>> claimants = found->second.claimants;
    ++dispatching_;
    for (const auto& listener : claimants) {
        if (listener->removed_ || !listener->enabled_ || !listens(listener->node_)) continue;
        RefPtr<Node> keep(listener->node_);
        if (listener->moved) listener->moved(touch);
    }
    --dispatching_;
    compact();
}

void InputDispatcher::touchEnded(int id, Point location, Point view) {
    if (!accepts()) {
        claims_.erase(id);
        return;
    }
    finishTouch(id, location, view, false);
}

void InputDispatcher::touchCancelled(int id, Point location, Point view) {
    if (!accepts()) {
        claims_.erase(id);
        return;
    }
    finishTouch(id, location, view, true);
}

void InputDispatcher::finishTouch(int id, Point location, Point view, bool cancel) {
    auto found = claims_.find(id);
    if (found == claims_.end()) return;
    Claim claim = std::move(found->second);
    claims_.erase(found);
    claim.touch.moveTo(location, view);
    ++dispatching_;
    for (const auto& listener : claim.claimants) {
        if (listener->removed_ || !listener->enabled_ || !listens(listener->node_)) continue;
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
        if (!hears(*listener, registeredBy)) continue;
        RefPtr<Node> keep(listener->node_);
        const auto& handler = pressed ? listener->pressed : listener->released;
        if (handler) handler(keyCode);
    }
    --dispatching_;
    compact();
}

void InputDispatcher::clear() {
    for (auto& l : touch_) l->removed_ = true;
    for (auto& l : keys_) l->removed_ = true;
    claims_.clear();
    touch_.clear();
    keys_.clear();
    enabled_ = true;
}

}  // namespace engine
