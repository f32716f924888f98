#include "engine/schedule/Scheduler.h"

#include <algorithm>

#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace engine {

Nanos Scheduler::now() const { return Director::get().actions().moment(); }

bool Scheduler::isLive(const Node* node) const { return node->isAttached() && !node->isPaused(); }

void Scheduler::schedule(Node* node, const std::string& key, Callback fn, Nanos interval, std::uint32_t count,
                         Nanos delay) {
    if (count == 0) {
        cancel(node, key);
        return;
    }
    auto found = index_.find({node, key});
    if (found != index_.end()) removeTimer(found->second);
    Nanos at = now();
    auto timer = std::make_unique<Timer>();
    timer->node = node;
    timer->key = key;
    timer->fn = std::move(fn);
    timer->interval = std::max<Nanos>(0, interval);
    timer->remaining = count;
    // Without a first delay the first call waits one interval ("every second" starts in a second).
    timer->anchor = at + (delay > 0 ? delay : timer->interval);
    timer->previous = at;
    timer->pausedAt = at;
    timer->notBeforeFrame = frame_ + 1;
    timer->order = ++nextOrder_;
    index_[{node, key}] = timer.get();
    timers_.push_back(std::move(timer));
}

void Scheduler::removeTimer(Timer* timer) {
    if (timer->dead) return;
    timer->dead = true;
    index_.erase({timer->node, timer->key});
    if (!firing_ && !updating_) compact();
}

void Scheduler::cancel(Node* node, const std::string& key) {
    auto found = index_.find({node, key});
    if (found != index_.end()) removeTimer(found->second);
}

void Scheduler::cancelAll(Node* node, bool internalToo) {
    std::vector<Timer*> doomed;
    for (auto it = index_.lower_bound({node, std::string()}); it != index_.end() && it->first.first == node; ++it) {
        doomed.push_back(it->second);
    }
    bool wasFiring = firing_;
    firing_ = true;
    for (Timer* timer : doomed) removeTimer(timer);
    firing_ = wasFiring;
    for (auto& update : updates_) {
        if (update->node == node && (internalToo || !update->internal)) update->dead = true;
    }
    if (!firing_ && !updating_) compact();
}

bool Scheduler::isScheduled(const Node* node, const std::string& key) const {
    return index_.contains({node, key});
}

void Scheduler::startUpdate(Node* node, bool internal, Callback fn) {
    for (auto& update : updates_) {
        if (update->node == node && update->internal == internal && !update->dead) {
            update->fn = std::move(fn);
            return;
        }
    }
    auto update = std::make_unique<Update>();
    update->node = node;
    update->fn = std::move(fn);
    update->internal = internal;
    update->order = ++nextOrder_;
    updates_.push_back(std::move(update));
}

void Scheduler::stopUpdate(Node* node, bool internal) {
    for (auto& update : updates_) {
        if (update->node == node && update->internal == internal) update->dead = true;
    }
    // While timers fire, the frame's list of due calls still points at cancelled ones.
    if (!firing_ && !updating_) compact();
}

bool Scheduler::hasUpdate(const Node* node) const {
    return std::any_of(updates_.begin(), updates_.end(),
                       [&](const auto& u) { return u->node == node && !u->internal && !u->dead; });
}

namespace {
template <class Index, class Fn>
void forNode(Index& index, const Node* node, Fn fn) {
    for (auto it = index.lower_bound({node, std::string()}); it != index.end() && it->first.first == node; ++it) {
        fn(*it->second);
    }
}
}  // namespace

void Scheduler::nodeAttached(Node* node) {
    if (node->isPaused()) return;
    Nanos at = now();
    forNode(index_, node, [&](Timer& t) {
        t.anchor += at - t.pausedAt;
        t.previous += at - t.pausedAt;
        t.pausedAt = at;
    });
}

void Scheduler::nodePaused(Node* node) {
    if (!node->isAttached()) return;
    Nanos at = now();
    forNode(index_, node, [&](Timer& t) { t.pausedAt = at; });
}

void Scheduler::nodeResumed(Node* node) { nodeAttached(node); }

void Scheduler::runUpdates(Nanos, float dt) {
    updating_ = true;
    std::size_t end = updates_.size();
    for (int pass = 0; pass < 2; ++pass) {
        bool internal = pass == 0;
        for (std::size_t i = 0; i < end; ++i) {
            Update* update = updates_[i].get();
            if (update->dead || update->internal != internal || !isLive(update->node)) continue;
            RefPtr<Node> keep(update->node);
            Callback fn = update->fn;
            fn(dt);
        }
    }
    updating_ = false;
    compact();
}

void Scheduler::fireTimers(Nanos now, std::uint64_t frame) {
    std::vector<Timer*> due;
    for (const auto& timer : timers_) {
        Timer* t = timer.get();
        if (!t->dead && frame >= t->notBeforeFrame && isLive(t->node) && now >= t->due()) due.push_back(t);
    }
    std::sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) {
        return a->due() != b->due() ? a->due() < b->due() : a->order < b->order;
    });
    firing_ = true;
    for (Timer* t : due) {
        if (t->dead || !isLive(t->node)) continue;
        float dt = static_cast<float>(nanosToSeconds(now - t->previous));
        t->previous = now;
        if (t->interval > 0) {
            // Skip every due time this firing overtook; the schedule itself never drifts.
            t->nextK = static_cast<std::uint64_t>((now - t->anchor) / t->interval) + 1;
        }
        if (t->remaining != kForever) --t->remaining;
        RefPtr<Node> keep(t->node);
        Callback fn = t->fn;
        if (t->remaining == 0) removeTimer(t);
        fn(dt);
    }
    firing_ = false;
    compact();
}

void Scheduler::compact() {
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }), timers_.end());
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->dead; }),
                   updates_.end());
}

void Scheduler::clear() {
    timers_.clear();
    index_.clear();
    updates_.clear();
    frame_ = 0;
}

}  // namespace engine
