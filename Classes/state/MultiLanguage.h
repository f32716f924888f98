#pragma once

#include <string>

// Every text the game shows is written in English and passes through here on its way to a
// label. The translation is the entry `LanguageID` of the text's array in `towerPositions`; a
// text the table cannot translate is logged and shown as written.
std::string MultiLanguage(const std::string& text);

// Stores the chosen language under "WhichLanguageSelected" and flushes. `LanguageID` is left to
// the caller, which sets it too.
void SetMultilanguage(int id);

// The stored language id, as stored (the start-up clamps it when it loads `LanguageID`).
int GetMultilanguage();
