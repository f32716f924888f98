/*
 * Runs actions against game time and keeps track of which node each belongs to. An entry is owned
 * by one list in start order and is also listed by raw pointer on its node, so both lists have to
 * be cleaned together. Stopping or finishing changes an entry's state, and compact frees it later,
 * which keeps indexes and pointers valid while callbacks run. Actions on a node outside the
 * running scene are held until it is attached.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>
#include <utility>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {
// A finished entry still counts until compact drops it, whereas live leaves it out; within a step,
// count may therefore be 1 while byTag finds nothing.
bool counts(const ActionEntry* entry) { return entry->state != ActionEntry::State::Stopped; }
bool live(const ActionEntry* entry) {
    return entry->state == ActionEntry::State::Held || entry->state == ActionEntry::State::Running;
}
}  // namespace

ActionManager::~ActionManager() { clear(); }

Nanos ActionManager::moment() const { return stepping_ ? moment_ : now_; }

void ActionManager::run(Node* node, Action* action) {
    if (action->managed_ || action->isActive()) {
        log("the action is already running; run a copy instead");
        return;
    }
    action->managed_ = true;
    auto entry = std::make_unique<ActionEntry>();
    entry->action = action;
    entry->node = node;
    // Inside a step this is the moment of the running callback. If an instant due at 1.00 s fires
    // in the frame at 1.01 s, an action it starts begins at 1.00 s and is 10 ms along in the next
    // pass.
    entry->start = moment();
    entry->pausedAt = entry->start;
    ActionEntry* raw = entry.get();
    entries_.push_back(std::move(entry));
    node->actionEntries_.push_back(raw);
    // Both lists hold the entry before begin runs, so a start that stops its own action can find
    // it.
    if (node->isAttached()) {
        raw->state = ActionEntry::State::Running;
        action->begin(node, 0);
    }
}

void ActionManager::finish(ActionEntry& entry, ActionEntry::State state) {
    bool wasRunning = entry.state == ActionEntry::State::Running;
    // State and managed_ change before end, because stop may run callbacks: they see the entry as
    // gone and may run the action again. A held action was not begun, so it gets no end.
    entry.state = state;
    entry.action->managed_ = false;
    dirty_ = true;
    if (wasRunning) {
        RefPtr<Action> keep = entry.action;
        keep->end();
    }
}

void ActionManager::stop(Node* node, Action* action) {
    // Walks a copy, since finishing an action may change the node's list.
    for (ActionEntry* entry : std::vector<ActionEntry*>(node->actionEntries_)) {
        if (entry->action.get() == action && live(entry)) finish(*entry, ActionEntry::State::Stopped);
    }
}

void ActionManager::stopAll(Node* node) {
    for (ActionEntry* entry : std::vector<ActionEntry*>(node->actionEntries_)) {
        if (live(entry)) finish(*entry, ActionEntry::State::Stopped);
    }
}

void ActionManager::stopByTag(Node* node, int tag) {
    for (ActionEntry* entry : std::vector<ActionEntry*>(node->actionEntries_)) {
        if (live(entry) && entry->action->tag() == tag) finish(*entry, ActionEntry::State::Stopped);
    }
}

Action* ActionManager::byTag(const Node* node, int tag) const {
    for (const ActionEntry* entry : node->actionEntries_) {
        if (live(entry) && entry->action->tag() == tag) return entry->action.get();
    }
    return nullptr;
}

std::size_t ActionManager::count(const Node* node) const {
    return static_cast<std::size_t>(std::count_if(node->actionEntries_.begin(), node->actionEntries_.end(), counts));
}

void ActionManager::nodeAttached(Node* node) {
    Nanos at = moment();
    std::vector<ActionEntry*> begun;
    for (ActionEntry* entry : std::vector<ActionEntry*>(node->actionEntries_)) {
        if (entry->state != ActionEntry::State::Held) continue;
        entry->state = ActionEntry::State::Running;
        entry->start = at;
        entry->pausedAt = at;
        begun.push_back(entry);
        RefPtr<Action> keep = entry->action;
        keep->begin(node, 0);
    }
    if (stepping_ && !begun.empty()) moveToBack(std::move(begun));
}

void ActionManager::moveToBack(std::vector<ActionEntry*> moved) {
    // Entries begun by a callback of the step start at its moment, like newly run ones, so they
    // join the later passes of this frame. The slots they leave hold stopped stand-ins, since the
    // pass in progress walks the list by index.
    std::sort(moved.begin(), moved.end());
    std::vector<std::unique_ptr<ActionEntry>> tail;
    for (auto& slot : entries_) {
        if (!std::binary_search(moved.begin(), moved.end(), slot.get())) continue;
        auto standIn = std::make_unique<ActionEntry>();
        standIn->state = ActionEntry::State::Stopped;
        tail.push_back(std::exchange(slot, std::move(standIn)));
    }
    for (auto& entry : tail) entries_.push_back(std::move(entry));
    dirty_ = true;
}

void ActionManager::nodePaused(Node* node) {
    Nanos at = moment();
    for (ActionEntry* entry : node->actionEntries_) entry->pausedAt = at;
}

void ActionManager::nodeResumed(Node* node) {
    Nanos at = moment();
    for (ActionEntry* entry : node->actionEntries_) {
        // Shifting the start hides the pause: started at 2 s, paused at 5 s and resumed at 9 s,
        // the start becomes 6 s and the elapsed time is still 3 s.
        if (entry->state == ActionEntry::State::Running) entry->start += at - entry->pausedAt;
        entry->pausedAt = at;
    }
}

void ActionManager::forget(Node* node) {
    for (ActionEntry* entry : node->actionEntries_) {
        finish(*entry, ActionEntry::State::Stopped);
        // The entry outlives the node until compact runs, which must not reach into a destroyed
        // node.
        entry->node = nullptr;
    }
    node->actionEntries_.clear();
}

void ActionManager::step(Nanos now) {
    now_ = now;
    stepping_ = true;
    std::size_t begin = 0;
    // Each pass covers what the previous one appended: with 3 entries, the first takes 0 to 2, and
    // two actions started by callbacks take slots 3 and 4 in the second. Entries beyond the pass
    // limit wait for the next step.
    for (int pass = 0; pass < kMaxPasses && begin < entries_.size(); ++pass) {
        std::size_t end = entries_.size();
        for (std::size_t i = begin; i < end; ++i) {
            ActionEntry* entry = entries_[i].get();
            if (entry->state != ActionEntry::State::Running || entry->node->isPaused()) continue;
            // Both stay alive even if a callback removes the node or stops the action.
            RefPtr<Action> action = entry->action;
            RefPtr<Node> node = entry->node;
            entryStart_ = entry->start;
            moment_ = now;
            action->advance(now - entry->start);
            // A callback may have stopped the entry during advance, in which case it is already
            // finished off.
            if (entry->state == ActionEntry::State::Running && action->isDone()) {
                finish(*entry, ActionEntry::State::Finished);
            }
        }
        begin = end;
    }
    stepping_ = false;
    moment_ = now;
    compact();
}

void ActionManager::compact() {
    if (!dirty_) return;
    dirty_ = false;
    std::vector<Node*> touched;
    for (const auto& entry : entries_) {
        if (!live(entry.get()) && entry->node) touched.push_back(entry->node);
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // Nodes drop their raw pointers before entries_ frees what they point to.
    for (Node* node : touched) {
        auto& list = node->actionEntries_;
        list.erase(std::remove_if(list.begin(), list.end(), [](const ActionEntry* e) { return !live(e); }), list.end());
    }
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return !live(e.get()); }),
                   entries_.end());
}

void ActionManager::clear() {
    for (const auto& entry : entries_) {
        if (live(entry.get())) finish(*entry, ActionEntry::State::Stopped);
    }
    // Forces the compaction even when nothing was live.
    dirty_ = true;
    compact();
    now_ = 0;
    moment_ = 0;
}

}  // namespace engine
