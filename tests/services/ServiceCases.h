#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "Classes/services/BoyGirlClothSelection.h"
#include "Classes/services/EaringPopup.h"
#include "Classes/services/EyebrawPopup.h"
#include "Classes/services/HatPopup.h"
#include "Classes/services/LipStickPopup.h"
#include "Classes/services/MeasurementPopup.h"
#include "Classes/services/NailPolishPopup.h"
#include "Classes/services/PerfumePopup.h"
#include "Classes/services/ReadyClothPopup.h"
#include "Classes/services/RingPopup.h"
#include "tests/support/ChoosingSolvers.h"
#include "tests/support/ServiceSolvers.h"

namespace test {

// One popup class as the frame's tests see it: how to make it, how to win it, and what it
// shows of the frame.
struct ServiceCase {
    std::string name;
    std::function<ServicePopup*()> create;
    // Wins the game through touches; the winning move waits until `lastMoveAt` when given.
    std::function<double(Harness&, ServicePopup&, double lastMoveAt)> solve;
    // From the winning move to the success sequence.
    double winDelay;
    // The station kind the floor serves with it.
    int station;
    // How many of the body's pictures jump when the popup opens.
    int jumping;
    // From creation to the opening.
    double opensAfter = 0.1;
};

inline std::ostream& operator<<(std::ostream& out, const ServiceCase& c) { return out << c.name; }

inline std::vector<ServiceCase> serviceCases() {
    return {
        {"NailPolish_HandPopup", [] { return NailPolish_HandPopup::create(); },
         [](Harness& h, ServicePopup& p, double at) { return solveNailPolish(h, dynamic_cast<NailPolishPopup&>(p), at); },
         1.0, 6, 4 + 1 + 5},
        {"NailPolish_LegPopup", [] { return NailPolish_LegPopup::create(); },
         [](Harness& h, ServicePopup& p, double at) { return solveNailPolish(h, dynamic_cast<NailPolishPopup&>(p), at); },
         1.0, 6, 4 + 1 + 5},
        {"PerfumePopup", [] { return PerfumePopup::create(); },
         [](Harness& h, ServicePopup& p, double at) { return solvePerfume(h, dynamic_cast<PerfumePopup&>(p), at); },
         0.85, 6, 3 + 8},
        {"EaringPopup", [] { return EaringPopup::create(); },
         [](Harness& h, ServicePopup& p, double at) { return solveEarrings(h, dynamic_cast<EaringPopup&>(p), at); },
         0, 4, 4 + 4 + 2},
        {"RingPopup", [] { return RingPopup::create(); },
         [](Harness& h, ServicePopup& p, double at) { return solveRing(h, dynamic_cast<RingPopup&>(p), at); }, 0, 4,
         4 + 4},
        {"ReadyClothGirlPopup", [] { return ReadyClothGirlPopup::create(); },
         [](Harness& h, ServicePopup& p, double at) { return solveOutfit(h, dynamic_cast<ReadyClothPopup&>(p), at); },
         0, 10, 3 + 3},
        {"ReadyClothBoyPopup", [] { return ReadyClothBoyPopup::create(); },
         [](Harness& h, ServicePopup& p, double at) { return solveOutfit(h, dynamic_cast<ReadyClothPopup&>(p), at); },
         0, 10, 3 + 3},
        // The floor dresses these two for the customer right after creating them.
        {"BoyGirlClothSelection",
         [] {
             BoyGirlClothSelection* popup = BoyGirlClothSelection::create();
             popup->UpdateValue(2);
             return popup;
         },
         [](Harness& h, ServicePopup& p, double at) {
             return solveClothSelection(h, dynamic_cast<BoyGirlClothSelection&>(p), at);
         },
         0.4, 9, 0, 1.0},
        {"HatPopup",
         [] {
             HatPopup* popup = HatPopup::create();
             popup->UpdateValue(1);
             return popup;
         },
         [](Harness& h, ServicePopup& p, double at) { return solveHat(h, dynamic_cast<HatPopup&>(p), at); }, 0.4, 8, 0,
         1.0},
        {"LipStickPopup", [] { return LipStickPopup::create(); },
         [](Harness& h, ServicePopup& p, double at) { return solveLipstick(h, dynamic_cast<LipStickPopup&>(p), at); },
         1.0, 5, 4 + 1},
        {"EyebrawPopup", [] { return EyebrawPopup::create(); },
         [](Harness& h, ServicePopup& p, double at) { return solveEyebrow(h, dynamic_cast<EyebrawPopup&>(p), at); },
         0.0, 5, 8 + 2},
        {"MeasurementPopup", [] { return MeasurementPopup::create(); },
         [](Harness& h, ServicePopup& p, double at) {
             return solveMeasurement(h, dynamic_cast<MeasurementPopup&>(p), at);
         },
         1.8, 7, 0},
    };
}

}  // namespace test
