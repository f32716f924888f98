/*
 * Defines the shared globals with the values they hold until launch code or a screen writes them;
 * nothing here reads or saves the store.
 */
#include "Classes/state/GameGlobals.h"

int music = 1;
int effects = 1;
int Running_View = 1;
int WhichLevel = 0;
int LanguageID = 0;
engine::ValueMap towerPositions;

// Launch turns this to true before it creates the first scene.
bool isIphone5 = false;
int IPAD_ADJUST = 0;
std::string LeaderboardId;

int LevelGoalSelected = 1;
int WhichPowerupUseInPlayarea = -1;
int LevelCoinTarget = 0;
int LevelTotalSeconds = 0;
int LevelTotalPatientCount = 0;
int SelectedHintActivity = 0;
bool isHintAvailable = false;
// The number of slots is fixed, with valid indexes 0 to 99; each slot's list grows by itself.
std::array<std::vector<int>, MaxCustomersPerLevel> PatientActivity;
std::vector<int> LevelGoalType;
int CoinNumber = 0;
int CustomerNumber = 0;
int ActivityNumber = 0;
int TimeNumberinMinute = 0;
int TimeNumberinSecond = 0;

bool isReplayLevel = false;
bool isFromSuccess = false;
bool isUpgradeTap = false;
bool isRewardAvailable = false;
bool IsPlayTap = false;

int MinuteCoin = 0;
int SecondCoin = 0;

bool isSignIn = false;
bool isMoreAppShowFromService = false;
bool isshowFullAdAtLevelScreenFromService = false;
std::string MoreAppPath;
float ScalePixels = 100.0f;
