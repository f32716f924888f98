#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {
class Node;
}  // namespace engine
class Character;
class PlayArea;
class ServicePopup;
class WalkThroughHint;

namespace test {

// The pointer at the armed serve-all button while it is up (any walk-through overlay on the
// floor but the walk-through itself); null when it is not.
const WalkThroughHint* serveAllPointer(const PlayArea& floor);

// A player for whole levels on the salon floor. It looks at the floor only through its public
// queries and acts only by single taps at on-screen points inside its targets' boxes, one tap a
// look, and checks that each tap had its effect. Its policy, in order: bill the customers waiting
// at the counter, serve seated customers whose tool is stored, run the sewing machines for the
// items the changing room needs, fetch the tools they lack, route the customer who has waited
// longest to a free unit. It waits while the floor takes no touches,
// a scene transition runs or a service popup is open (a solver may play the popup instead).
// During a walk-through it taps only inside the overlay's hole, and fails when the tap its
// policy chose lies outside it.
//
// The hands are given: the tests tap through the harness, the autoplay demo through the
// window's input. A tap outside the 1136 x 640 screen, or one without its effect, is a failure,
// kept in the trace of (time, action, target, result).
class ScriptedPlayer {
public:
    struct Hands {
        std::function<void(engine::Point)> tap;
        std::function<double()> now;
    };
    struct Step {
        double time = 0;
        std::string action;
        std::string target;
        std::string result;
    };

    ScriptedPlayer(PlayArea* floor, Hands hands);
    ~ScriptedPlayer();
    // Taps through the director's input, as the window's mouse does, on the director's game time.
    static Hands directorHands();

    // Plays an open service popup; without a solver the player waits for its time to run out.
    void setPopupSolver(std::function<void(ServicePopup&)> solver) { solver_ = std::move(solver); }

    // One look at the floor, once a frame: checks the last tap's effect, then taps at most once.
    void think();

    // The result popup is up.
    bool levelOver() const;
    bool failed() const { return failed_; }
    const std::vector<Step>& steps() const { return steps_; }
    std::string trace() const;
    int taps() const { return taps_; }

private:
    struct Pending {
        std::string action;
        std::string target;
        std::function<bool()> done;
        double deadline = 0;
        std::function<void()> then;
    };

    bool canAct() const;
    bool bill();
    bool serve();
    // The sewing machines: a finished item a customer waits for goes into the storage, and a
    // machine is ordered when the cloth of an item someone needs is stored.
    bool sew();
    bool fetchTools();
    // The tools (ids 700 + index) of the services the seated customers wait for.
    std::vector<int> wantedTools() const;
    // How many more of each item (1 to 3) the customers need than the storage and the machines
    // hold or are making.
    std::array<int, 4> itemsToSew(const std::vector<int>& wanted) const;
    bool route();
    // The selected customer's second tap: onto a free unit of the kind it goes to next.
    void send(int tag, int kind);
    // A tap inside the node's box, away from every customer over it that would take the tap.
    bool tapNode(const engine::Node* node, const std::string& action, const std::string& target,
                 std::function<bool()> done, std::function<void()> then = {});
    bool freeUnit(int kind, int& unit) const;
    // A customer sits at the unit waiting for the stylist's service there.
    bool waitsForService(int kind, int unit) const;
    int toolsHeldOrComing(int toolId) const;
    void record(const std::string& action, const std::string& target, const std::string& result);

    PlayArea* floor_;
    Hands hands_;
    std::function<void(ServicePopup&)> solver_;
    // Held while remembered, so no later popup can be made at its address.
    engine::RefPtr<ServicePopup> solved_;
    std::vector<Pending> pending_;
    std::function<void()> next_;
    // The item each sewing machine was ordered for, 0 when it is not.
    std::array<int, 2> sewing_{};
    std::vector<Step> steps_;
    bool failed_ = false;
    int taps_ = 0;
};

}  // namespace test
