#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Time.h"

namespace engine {

class Node;

// Per-frame updates and timed calls, keyed by (node, key).
//
// Scheduling a key that is already scheduled replaces it: new interval, count and delay,
// timed from now; there is never a second entry. A call scheduled during frame N fires no
// earlier than frame N + 1. Repeating due times are start + delay + k * interval (no drift),
// where a delay of 0 stands for one interval, so the first call comes after one interval;
// at most one firing per frame, a due time overtaken by a later one is skipped, and dt is the
// time since the previous firing. Within a frame, updates run first (engine-internal ones
// before the game's, then by registration), then the due calls by due time and scheduling
// order, each checked again when its turn comes. Calls of paused or not-yet-attached nodes keep
// their remaining time.
class Scheduler {
public:
    using Callback = std::function<void(float)>;
    static constexpr std::uint32_t kForever = 0xFFFFFFFFu;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void schedule(Node* node, const std::string& key, Callback fn, Nanos interval, std::uint32_t count,
                  Nanos delay);
    void cancel(Node* node, const std::string& key);
    // Timers and the per-frame update; with `internalToo` also the engine's own stepping of
    // the node (particles, skeletons, scroll views), as when the node is cleaned up.
    void cancelAll(Node* node, bool internalToo = true);
    bool isScheduled(const Node* node, const std::string& key) const;
    std::size_t timerCount() const { return index_.size(); }

    void startUpdate(Node* node, bool internal, Callback fn);
    void stopUpdate(Node* node, bool internal);
    bool hasUpdate(const Node* node) const;

    void nodeAttached(Node* node);
    void nodePaused(Node* node);
    void nodeResumed(Node* node);

    // Called by the director each frame with the new game time and frame number.
    void runUpdates(Nanos now, float dt);
    void fireTimers(Nanos now, std::uint64_t frame);

    // The frame the director is in (calls scheduled now fire from the next one on).
    void setFrame(std::uint64_t frame) { frame_ = frame; }
    void clear();

private:
    struct Timer {
        Node* node = nullptr;
        std::string key;
        Callback fn;
        Nanos interval = 0;
        std::uint32_t remaining = 0;  // kForever = endless
        Nanos anchor = 0;             // due time of firing k is anchor + k * interval
        std::uint64_t nextK = 0;
        Nanos previous = 0;           // time of the previous firing (or of scheduling)
        Nanos pausedAt = 0;
        std::uint64_t notBeforeFrame = 0;
        std::uint64_t order = 0;
        bool dead = false;
        Nanos due() const { return anchor + static_cast<Nanos>(nextK) * interval; }
    };
    struct Update {
        Node* node = nullptr;
        Callback fn;
        bool internal = false;
        bool dead = false;
        std::uint64_t order = 0;
    };

    void retire(Timer* timer);
    void compactIfIdle();
    void compact();
    bool isLive(const Node* node) const;
    Nanos now() const;

    std::vector<std::unique_ptr<Timer>> timers_;
    std::map<std::pair<const Node*, std::string>, Timer*> index_;
    std::vector<std::unique_ptr<Update>> updates_;
    std::uint64_t nextOrder_ = 0;
    std::uint64_t frame_ = 0;
    bool firing_ = false;
    bool updating_ = false;
};

}  // namespace engine
