#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

// One finger. Locations are in design coordinates (origin bottom-left, y up).
class Touch {
public:
    Touch() = default;
    Touch(int id, Point location, Point viewLocation)
        : id_(id), location_(location), previous_(location), start_(location), view_(viewLocation) {}

    int id() const { return id_; }
    Point location() const { return location_; }
    Point previousLocation() const { return previous_; }
    Point startLocation() const { return start_; }
    // Pixels of the view, origin top-left.
    Point viewLocation() const { return view_; }

    void moveTo(Point location, Point viewLocation) {
        previous_ = location_;
        location_ = location;
        view_ = viewLocation;
    }

private:
    int id_ = 0;
    Point location_, previous_, start_, view_;
};

// Asked about one touch at a time. `began` returns whether the listener claims the touch;
// a claiming listener whose swallow flag is set (read after `began` returns) hides the touch
// from everything below it. Moved, ended and cancelled go only to the claimants. Without a
// cancelled handler a cancelled touch goes to `ended`.
class TouchListener : public Ref {
public:
    static TouchListener* create();
    bool init() { return true; }

    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved;
    std::function<void(const Touch&)> ended;
    std::function<void(const Touch&)> cancelled;

    bool isSwallowing() const { return swallow_; }
    void setSwallowing(bool swallow) { swallow_ = swallow; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    Node* node() const { return node_; }

private:
    friend class InputDispatcher;
    bool swallow_ = false;
    bool enabled_ = true;
    bool removed_ = false;
    Node* node_ = nullptr;
    std::uint64_t order_ = 0;
};

// Key codes as the game knows them.
namespace key {
inline constexpr int kBack = 6;
}

// Every enabled key listener in the running scene gets each key event; keys are never swallowed.
class KeyListener : public Ref {
public:
    static KeyListener* create();
    bool init() { return true; }

    std::function<void(int keyCode)> pressed;
    std::function<void(int keyCode)> released;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    Node* node() const { return node_; }

private:
    friend class InputDispatcher;
    bool enabled_ = true;
    bool removed_ = false;
    Node* node_ = nullptr;
    std::uint64_t order_ = 0;
};

// Touch and key dispatch in reverse draw order: the node drawn last is asked first. Listeners
// on hidden nodes still hear events; listeners on paused nodes, on nodes outside the running
// scene, and disabled listeners do not. A listener added during a dispatch misses that event.
class InputDispatcher {
public:
    InputDispatcher() = default;
    ~InputDispatcher();
    InputDispatcher(const InputDispatcher&) = delete;
    InputDispatcher& operator=(const InputDispatcher&) = delete;

    void add(TouchListener* listener, Node* node);
    void add(KeyListener* listener, Node* node);
    void remove(TouchListener* listener);
    void remove(KeyListener* listener);
    void removeAll(Node* node);
    std::size_t touchListenerCount() const;

    // The whole dispatcher: while off, every touch and key event is dropped.
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Events in design coordinates; `view` is the pixel position they came from.
    void touchBegan(int id, Point location, Point view);
    void touchMoved(int id, Point location, Point view);
    void touchEnded(int id, Point location, Point view);
    void touchCancelled(int id, Point location, Point view);
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);

    void clear();

private:
    // A claim belongs to one registration of the listener: removed, or removed and added again,
    // it hears nothing more of that touch.
    struct Claimant {
        RefPtr<TouchListener> listener;
        std::uint64_t order = 0;
        bool current() const { return !listener->removed_ && listener->order_ == order; }
    };
    struct Claim {
        Touch touch;
        std::vector<Claimant> claimants;  // in priority order
    };
    bool accepts() const;
    void dispatchKey(int keyCode, bool pressed);
    bool listens(const Node* node) const;
    template <class L>
    bool hears(const L& listener, std::uint64_t registeredBy) const;
    void finishTouch(int id, Point location, Point view, bool cancel);
    void dropClaim(int id);
    template <class L>
    std::vector<RefPtr<L>> ordered(const std::vector<RefPtr<L>>& listeners) const;
    void compact();

    std::vector<RefPtr<TouchListener>> touch_;
    std::vector<RefPtr<KeyListener>> keys_;
    std::map<int, Claim> claims_;
    std::uint64_t nextOrder_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
