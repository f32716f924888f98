#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Time.h"

namespace engine {

class Node;

// Something that changes a node over time. An action runs on one node at a time; running it
// elsewhere needs a copy. `start` runs when the action begins (inside Node::run for a
// top-level action, or when a sequence reaches it) and `stop` runs exactly once, whether the
// action finishes or is stopped early.
class Action : public Ref {
public:
    virtual void start(Node* target);
    virtual void stop();
    // A new action that does the same thing (autoreleased).
    virtual Action* copy() const = 0;

    Node* target() const { return target_; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    bool isActive() const { return active_; }
    bool isDone() const { return done_; }

    // Engine stepping (not for game code). `elapsed` is the time since this action's start.
    // Under an ease it may lie outside [0, duration] and interpolating kinds extrapolate;
    // otherwise they clamp to their end.
    void begin(Node* target, Nanos origin);
    void advance(Nanos elapsed, bool eased = false);
    void end();
    // Offset of this action's start from the start of the top-level action it belongs to.
    Nanos origin() const { return origin_; }

protected:
    Action() = default;
    virtual void step(Nanos elapsed, bool eased) = 0;
    void markDone() { done_ = true; }
    Node* target_ = nullptr;

private:
    friend class ActionManager;
    bool managed_ = false;  // held or running in the action manager
    int tag_ = -1;
    bool active_ = false;
    bool done_ = false;
    Nanos origin_ = 0;
};

// An action with a duration (>= 0, rounded to the nanosecond). Subclasses override `update`,
// which receives the fraction of the duration passed: 0..1, or beyond when eased.
class IntervalAction : public Action {
public:
    bool init(float seconds);
    float duration() const { return seconds_; }
    Nanos durationNanos() const { return nanos_; }

    virtual void update(float t);
    IntervalAction* copy() const override = 0;
    // The action that undoes this one. Kinds without a meaningful reverse log it and copy.
    virtual IntervalAction* reverse() const;

protected:
    void step(Nanos elapsed, bool eased) override;
    // Composites set their exact length from their children's.
    void setDurationNanos(Nanos nanos) { nanos_ = nanos; }

private:
    float seconds_ = 0;
    Nanos nanos_ = 0;
};

// Acts once, in the action step (never inside Node::run).
class InstantAction : public IntervalAction {
public:
    bool init() { return IntervalAction::init(0); }
    virtual void act() = 0;
    void update(float t) final;
    InstantAction* copy() const override = 0;
    IntervalAction* reverse() const override { return copy(); }
    void start(Node* target) override;

private:
    bool fired_ = false;
};

}  // namespace engine
