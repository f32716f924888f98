#pragma once

#include "tests/support/Harness.h"

class EaringPopup;
class NailPolishPopup;
class PerfumePopup;
class ReadyClothPopup;
class RingPopup;
class ServicePopup;

namespace test {

// The scripted player of the service mini-games. Each solver reads what the customer wants off
// the popup's pictures, as a player would, and wins through real touches at on-screen points.
// With `lastMoveAt` (game seconds) it makes every move but the winning one first, then waits
// until then for the winning one. Each returns the game time of the winning move.

// Plays whichever service game the floor opened, with the solver of its kind, as the scripted
// player of whole levels does; returns the game time of the winning move. A game without a
// solver is a test failure.
double solveServicePopup(Harness& h, ServicePopup& popup);

// Waits until the popup has grown in and its pictures have landed from their opening jump.
void waitForOpening(Harness& h, const ServicePopup& popup);

// Picks the bottle the bubble shows and paints the nails with the brush's tip.
double solveNailPolish(Harness& h, const NailPolishPopup& popup, double lastMoveAt = 0);

// Drags the three chemicals the panel shows onto the bottle, waiting out the pause after each
// pour.
double solvePerfume(Harness& h, const PerfumePopup& popup, double lastMoveAt = 0);

// Taps the earring of each column that matches the outline on the ear, the left one first unless
// told otherwise.
double solveEarrings(Harness& h, const EaringPopup& popup, double lastMoveAt = 0, bool rightFirst = false);

// Taps the ring the bubble shows, then its stone.
double solveRing(Harness& h, const RingPopup& popup, double lastMoveAt = 0);

// Dresses the mannequin: the garment numbered `first` (1 to 3) on the upper rail, or on the lower
// rail with `lowerFirst`, then the garment of the other rail that goes with it.
double solveOutfit(Harness& h, const ReadyClothPopup& popup, double lastMoveAt = 0, int first = 1,
                   bool lowerFirst = false);

}  // namespace test
