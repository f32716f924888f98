#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "engine/base/Geometry.h"

// The fixed points of the salon floor, in floor design coordinates (origin bottom left): where
// the stylist stands to work or fetch, and where customers walk to and end up. A walk goes by
// tiles to the tile of its target and then steps onto its stand point.
namespace FloorPoints {

using engine::Point;

struct Walk {
    Point target;
    Point stand;
};

// The stylist starts here; it is also where she works the billing computer.
inline constexpr Point StylistStart{1053, 75};
inline constexpr Point StylistAtJewellery{109, 215};
inline constexpr std::array<Point, 2> StylistAtChangingRoom{{{102, 397}, {245, 397}}};
// Also where she fetches a machine's finished item.
inline constexpr std::array<Point, 2> StylistAtMachine{{{445, 428}, {550, 428}}};
inline constexpr Point StylistAtMakeup{839, 414};
inline constexpr Point StylistAtNail{1053, 412};
// Tools 22..24 are the machines' items, fetched at the machine.
inline constexpr std::array<Point, 22> StylistAtTool{{
    {1053, 75}, {1053, 67}, {1053, 65}, {1026, 59}, {971, 59}, {907, 59}, {851, 59}, {792, 59},
    {734, 59},  {668, 59},  {725, 59},  {776, 59},  {776, 59}, {725, 59}, {668, 59}, {397, 409},
    {397, 409}, {397, 409}, {653, 408}, {653, 408}, {653, 408}, {653, 408},
}};
inline constexpr Point StylistAtHat{798, 240};
inline constexpr Point StylistAtCupboard{578, 59};
inline constexpr Point StylistAtPairDesk{661, 242};
inline constexpr std::array<Point, 2> StylistAtShowcase{{{486, 245}, {566, 245}}};

inline constexpr Point Entrance{1, 3};
// The stand point lies past the door, off the floor.
inline constexpr Walk Exit{{1135, 155}, {1190, 155}};
inline constexpr std::array<Walk, 3> WaitingChair{{
    {{237, 16}, {237, 23}}, {{141, 16}, {141, 23}}, {{51, 16}, {51, 23}},
}};
// A customer walking to the counter ends on its place's point.
inline constexpr std::array<Point, 13> CashCounter{{
    {1058, 154}, {998, 154}, {938, 154}, {878, 154}, {818, 154}, {1033, 154}, {1008, 154},
    {983, 154},  {958, 154}, {1020, 154}, {982, 154}, {944, 154}, {906, 154},
}};
inline constexpr std::array<Walk, 2> CustomerAtJewellery{{{{60, 210}, {60, 215}}, {{160, 210}, {160, 215}}}};
inline constexpr std::array<Walk, 2> CustomerAtMakeup{{{{783, 408}, {783, 415}}, {{886, 408}, {886, 415}}}};
inline constexpr std::array<Walk, 2> CustomerAtNail{{{{1005, 409}, {1005, 416}}, {{1108, 409}, {1108, 416}}}};
inline constexpr std::array<Walk, 2> CustomerAtChangingRoom{{{{69, 410}, {69, 410}}, {{214, 410}, {214, 410}}}};
inline constexpr std::array<Walk, 2> CustomerAtShowcase{{{{486, 280}, {486, 280}}, {{566, 280}, {566, 280}}}};
inline constexpr Walk CustomerAtHat{{798, 258}, {798, 258}};
inline constexpr Walk CustomerAtCupboard{{533, 59}, {533, 59}};
inline constexpr Walk CustomerAtPairDesk{{661, 257}, {661, 257}};

// Where the stylist stands to work station unit `unit` of `kind` (3..11, 12 the billing
// computer); the start point for anything else.
constexpr Point stylistPoint(int kind, int unit) {
    const std::size_t u = unit == 1 ? 1 : 0;
    switch (kind) {
        case 3: return StylistAtChangingRoom[u];
        case 4: return StylistAtJewellery;
        case 5: return StylistAtMakeup;
        case 6: return StylistAtNail;
        case 7: return StylistAtShowcase[u];
        case 8: return StylistAtHat;
        case 9: return StylistAtCupboard;
        case 10: return StylistAtPairDesk;
        case 11: return StylistAtMachine[u];
        default: return StylistStart;
    }
}

// Where a customer walks to be served at unit `unit` of `kind` (2..10); the exit for anything else.
constexpr Walk customerWalk(int kind, int unit) {
    const std::size_t u = unit == 1 ? 1 : 0;
    switch (kind) {
        case 2: return WaitingChair[unit >= 0 && unit < 3 ? static_cast<std::size_t>(unit) : 0];
        case 3: return CustomerAtChangingRoom[u];
        case 4: return CustomerAtJewellery[u];
        case 5: return CustomerAtMakeup[u];
        case 6: return CustomerAtNail[u];
        case 7: return CustomerAtShowcase[u];
        case 8: return CustomerAtHat;
        case 9: return CustomerAtCupboard;
        case 10: return CustomerAtPairDesk;
        default: return Exit;
    }
}

// Every point above that lies on the floor (so not the exit's stand point), each once.
inline std::vector<Point> onFloor() {
    std::vector<Point> all = {StylistStart, StylistAtJewellery, StylistAtMakeup, StylistAtNail, StylistAtHat,
                              StylistAtCupboard, StylistAtPairDesk, Entrance, Exit.target};
    auto addPoints = [&all](const auto& points) { all.insert(all.end(), points.begin(), points.end()); };
    auto addWalks = [&all](const auto& walks) {
        for (const Walk& w : walks) all.insert(all.end(), {w.target, w.stand});
    };
    addPoints(StylistAtChangingRoom);
    addPoints(StylistAtMachine);
    addPoints(StylistAtTool);
    addPoints(StylistAtShowcase);
    addPoints(CashCounter);
    addWalks(WaitingChair);
    addWalks(CustomerAtJewellery);
    addWalks(CustomerAtMakeup);
    addWalks(CustomerAtNail);
    addWalks(CustomerAtChangingRoom);
    addWalks(CustomerAtShowcase);
    addWalks(std::array{CustomerAtHat, CustomerAtCupboard, CustomerAtPairDesk});
    std::vector<Point> unique;
    for (Point p : all) {
        bool seen = false;
        for (Point q : unique) seen = seen || q == p;
        if (!seen) unique.push_back(p);
    }
    return unique;
}

}  // namespace FloorPoints
