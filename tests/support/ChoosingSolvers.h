#pragma once

#include "tests/support/Harness.h"

class BoyGirlClothSelection;
class EyebrawPopup;
class HatPopup;
class LipStickPopup;
class MeasurementPopup;

namespace test {

// The scripted player of the choosing, measuring, rubbing and shape games, in the manner of the
// solvers in ServiceSolvers.h: each reads what is wanted off the popup's pictures and wins
// through real touches; with `lastMoveAt` it makes every move but the winning one first and
// waits until then for the winning one; each returns the game time of the winning move.

// Taps the outfit the hint hand points at (nothing else shows which one is right).
double solveClothSelection(Harness& h, const BoyGirlClothSelection& popup, double lastMoveAt = 0);

// Taps the swatch of the pattern the hat wears.
double solveHat(Harness& h, const HatPopup& popup, double lastMoveAt = 0);

// Taps Next or Prev until the tag's measurement lies under the arrow.
double solveMeasurement(Harness& h, const MeasurementPopup& popup, double lastMoveAt = 0);

// Picks the lipstick the bubble shows and rubs its tip over the lips, one spot at a time, until
// they are fully coloured.
double solveLipstick(Harness& h, const LipStickPopup& popup, double lastMoveAt = 0);

// Drags the shape the outlines show onto the left outline, then onto the right one.
double solveEyebrow(Harness& h, const EyebrawPopup& popup, double lastMoveAt = 0);

}  // namespace test
