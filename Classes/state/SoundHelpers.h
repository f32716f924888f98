#pragma once

#include <string>

// The game's fixed sounds. Each plays its file once as a sound effect and returns at once. None
// of them looks at the `effects` switch: the switch silences them through the effects volume.

// Plays `file` once (no loop, pitch 1, centred, full gain); returns the audio engine's id.
unsigned PlayEffectOnce(const std::string& file);

void ButtonSound();
void Sound_TapSound();
void Sound_ChairTap();
void PopupOpenSFX();
void PopupCloseSFX();
void Sound_CoinAdd();
void Sound_CoinGo();
void Sound_ExtraCoinAdd();
void Sound_StarGoInPanel();
void Sound_StarFill();
// The customer's thanks, spoken about half the time (when a random draw is odd).
void AppriciationOK();
void AppriciationTHANKYOU();
void TapSound();
