#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/Time.h"

namespace engine {

class Action;
class Node;

struct ActionEntry {
    enum class State { Held, Running, Finished, Stopped };
    RefPtr<Action> action;
    Node* node = nullptr;
    Nanos start = 0;     // game time the action started (shifted by pauses)
    Nanos pausedAt = 0;  // when the node was paused
    State state = State::Held;
};

// Steps every running action once per frame, in the order they were started.
//
// Carry-over: an action started outside the action step starts at the current game time and
// is first advanced by the next step. An action started by a callback inside the step starts
// at that callback's exact moment and is advanced again in the same frame, in further passes
// (at most 64 a frame). So an action of length d started at time t always ends in the first
// frame whose time is >= t + d, however it was chained.
class ActionManager {
public:
    static constexpr int kMaxPasses = 64;

    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void run(Node* node, Action* action);
    void stop(Node* node, Action* action);
    void stopAll(Node* node);
    void stopByTag(Node* node, int tag);
    Action* byTag(const Node* node, int tag) const;
    std::size_t count(const Node* node) const;

    // A node joined the running scene: its held actions start now.
    void nodeAttached(Node* node);
    void nodePaused(Node* node);
    void nodeResumed(Node* node);
    // The node is being destroyed: forget it without touching it.
    void forget(Node* node);

    void step(Nanos now);
    // The exact moment of the callback being run inside the step, or `now` outside it.
    Nanos moment() const;
    // For instants: report the moment they act at (an offset from their top-level start).
    void setMomentOffset(Nanos offset) { moment_ = entryStart_ + offset; }
    // Drops every entry at once (used when the director is reset).
    void clear();

private:
    void compact();
    void finish(ActionEntry& entry, ActionEntry::State state);
    void moveToBack(std::vector<ActionEntry*> moved);

    std::vector<std::unique_ptr<ActionEntry>> entries_;
    bool stepping_ = false;
    bool dirty_ = false;
    Nanos now_ = 0;
    Nanos moment_ = 0;
    Nanos entryStart_ = 0;
};

}  // namespace engine
