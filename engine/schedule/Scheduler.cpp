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
    // The replaced call is released only once its successor is in place: its closure may hold the
    // last reference to a node whose destructor cancels that successor again.
    auto found = index_.find({node, key});
    bool replaces = found != index_.end();
    if (replaces) retire(found->second);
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
    if (replaces) compactIfIdle();
}

void Scheduler::retire(Timer* timer) {
    if (timer->dead) return;
    timer->dead = true;
    index_.erase({timer->node, timer->key});
}

void Scheduler::cancel(Node* node, const std::string& key) {
    auto found = index_.find({node, key});
    if (found == index_.end()) return;
    retire(found->second);
    compactIfIdle();
}

void Scheduler::cancelAll(Node* node, bool internalToo) {
    std::vector<Timer*> doomed;
    for (auto it = index_.lower_bound({node, std::string()}); it != index_.end() && it->first.first == node; ++it) {
        doomed.push_back(it->second);
    }
    for (Timer* timer : doomed) retire(timer);
    bool any = !doomed.empty();
    for (auto& update : updates_) {
        if (update->node == node && !update->dead && (internalToo || !update->internal)) update->dead = any = true;
    }
    if (any) compactIfIdle();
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
    compactIfIdle();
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
    // Each call is checked again when its turn comes: a call before it may have cancelled it,
    // paused or resumed its node, or moved its due time. So every call that could be due is
    // queued, a paused node's too, and one whose due time moved goes back in at the new time.
    struct Due {
        Nanos at;
        std::uint64_t order;
        Timer* timer;
    };
    auto later = [](const Due& a, const Due& b) { return a.at != b.at ? a.at > b.at : a.order > b.order; };
    std::vector<Due> queue;
    for (const auto& timer : timers_) {
        Timer* t = timer.get();
        if (!t->dead && frame >= t->notBeforeFrame && now >= t->due()) queue.push_back({t->due(), t->order, t});
    }
    std::make_heap(queue.begin(), queue.end(), later);
    firing_ = true;
    while (!queue.empty()) {
        std::pop_heap(queue.begin(), queue.end(), later);
        Due next = queue.back();
        queue.pop_back();
        Timer* t = next.timer;
        if (t->dead || !isLive(t->node) || now < t->due()) continue;
        if (t->due() != next.at) {
            queue.push_back({t->due(), t->order, t});
            std::push_heap(queue.begin(), queue.end(), later);
            continue;
        }
        float dt = static_cast<float>(nanosToSeconds(now - t->previous));
        t->previous = now;
        if (t->interval > 0) {
            // Skip every due time this firing overtook; the schedule itself never drifts.
            t->nextK = static_cast<std::uint64_t>((now - t->anchor) / t->interval) + 1;
        }
        if (t->remaining != kForever) --t->remaining;
        RefPtr<Node> keep(t->node);
        Callback fn = t->fn;
        if (t->remaining == 0) retire(t);
        fn(dt);
    }
    firing_ = false;
    compact();
}

void Scheduler::compactIfIdle() {
    // While updates run or calls fire, those loops still point at the entries.
    if (!firing_ && !updating_) compact();
}

namespace {
template <class T>
std::vector<std::unique_ptr<T>> takeDead(std::vector<std::unique_ptr<T>>& list) {
    std::vector<std::unique_ptr<T>> dead;
    for (auto& entry : list) {
        if (entry->dead) dead.push_back(std::move(entry));
    }
    std::erase(list, nullptr);
    return dead;
}
}  // namespace

void Scheduler::compact() {
    // Releasing a closure can free a node (a popup kept alive only by one of its calls) whose
    // destructor cancels its own calls and so comes back here. The dead entries leave the lists
    // first and are released after, when the lists are whole again.
    auto deadTimers = takeDead(timers_);
    auto deadUpdates = takeDead(updates_);
}

void Scheduler::clear() {
    // As in compact: empty the lists and the index before any closure is released. A destructor
    // that schedules again refills them, so go round until nothing is left.
    while (!timers_.empty() || !updates_.empty()) {
        std::vector<std::unique_ptr<Timer>> timers;
        std::vector<std::unique_ptr<Update>> updates;
        timers.swap(timers_);
        updates.swap(updates_);
        index_.clear();
    }
    index_.clear();
    frame_ = 0;
}

}  // namespace engine
