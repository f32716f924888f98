#pragma once

#include <cstdio>
#include <string>

// Scenes that show one piece of the game on its own, for a look at it on the desktop:
// `plovenhart --demo NAME` launches the game as usual and then shows the demo instead.

// Replaces the running scene with the named demo, on a store of its own in memory. `game` picks
// the mini-game of the service demo, `language` (0..7, -1 for the stored one) the language. False, with the known names written to stderr, when there is
// no demo or game of that name.
bool StartDemo(const std::string& name, const std::string& game = "", int language = -1);

// One line per demo: its name and what it shows.
void ListDemos(std::FILE* out);
