#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/base/Value.h"

// The game's shared globals. Screens hand the current level, its generated content and a few
// screen flags to one another through these; all live on the main thread.

// Sound switches: 1 on, 0 off. Kept in memory only, so every start plays music and effects.
extern int music;
extern int effects;

// View number inside the per-view store keys. The game has one view, so it stays 1.
extern int Running_View;

// The level being played or about to be played, 1-based.
extern int WhichLevel;

// Language index 0..7 into the translation table's arrays.
extern int LanguageID;

// The translation table: English text -> list of the eight translations. Loaded at launch.
extern engine::ValueMap towerPositions;

// Layout switches set at launch: the tall-screen layout, and the offset added to the y of
// top-anchored elements.
extern bool isIphone5;
extern int IPAD_ADJUST;

// The store's leaderboard identifier, set at launch from configuration.
extern std::string LeaderboardId;

// The generated level: goal code, chosen power-up (-1 none), targets, hint and customers.
extern int LevelGoalSelected;
extern int WhichPowerupUseInPlayarea;
extern int LevelCoinTarget;
extern int LevelTotalSeconds;
extern int LevelTotalPatientCount;
extern int SelectedHintActivity;
extern bool isHintAvailable;
constexpr int MaxCustomersPerLevel = 100;
extern std::array<std::vector<int>, MaxCustomersPerLevel> PatientActivity;
extern std::vector<int> LevelGoalType;

// The last level's result as the floor copied it at its end: coins, served customers, services
// of the target activity done and the time left.
extern int CoinNumber;
extern int CustomerNumber;
extern int ActivityNumber;
extern int TimeNumberinMinute;
extern int TimeNumberinSecond;

// Screen flags that decide what the level map opens next, and whether Play was tapped.
extern bool isReplayLevel;
extern bool isFromSuccess;
extern bool isUpgradeTap;
extern bool isRewardAvailable;
extern bool IsPlayTap;

// Store-unit clock countdown shown on the currency bar.
extern int MinuteCoin;
extern int SecondCoin;

// States reported by the platform layer.
extern bool isSignIn;
extern bool isMoreAppShowFromService;
extern bool isshowFullAdAtLevelScreenFromService;
extern std::string MoreAppPath;
extern float ScalePixels;
