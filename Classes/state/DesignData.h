#pragma once

#include <string>

// The salon's design data (which station units, sets, storage slots and tools exist and how
// far they are upgraded, and what each service is worth) and the all-time counters the
// achievements read. Free functions over the director's key-value store.

// Key prefixes of the station units and service sets. A unit's level key is the prefix
// followed directly by the unit index; level 0 is locked, 1..4 upgrade levels.
inline constexpr char WaitingChairPrefix[] = "DC_WaitingChairLevelOf_";
inline constexpr char ChangeRoomPrefix[] = "DC_ChangeRoomLevelOf_";
inline constexpr char MakeupChairPrefix[] = "DC_MKChairLevelOf_";
inline constexpr char MakeupSetPrefix[] = "DC_MakeupSetLevelOf";
inline constexpr char HatStationPrefix[] = "DC_HatchairLevelOf_";
inline constexpr char NailChairPrefix[] = "DC_NLChairLevelOf_";
inline constexpr char NailSetPrefix[] = "DC_NailSetLevelOf";
inline constexpr char ClothCupboardPrefix[] = "DC_CLTHSelectionLevelOf_";
inline constexpr char SewingMachinePrefix[] = "DC_MachineLevelOf";
inline constexpr char ClothShowcasePrefix[] = "DC_CLTHChairLevelOf_";
inline constexpr char ShoeSetPrefix[] = "DC_ShoesLevelOf";
inline constexpr char JewelleryChairPrefix[] = "DC_JWChairLevelOf_";
inline constexpr char JewellerySetPrefix[] = "DC_JewellarySetLevelOf";
inline constexpr char ClothPairDeskPrefix[] = "DC_CLTHPairLevelOf_";
// Intro-flag prefixes of the storage slots and of the tools (indexed by activity id).
inline constexpr char StorageIntroPrefix[] = "DC_StorageLevel_";
inline constexpr char ToolIntroPrefix[] = "DC_ToolLevel_";

inline constexpr int FirstActivityId = 41;
inline constexpr int LastActivityId = 70;
inline constexpr int StorageSlotCount = 5;
inline constexpr int FullUpgradeLevel = 4;

// Intro flag states of a unit, slot or tool.
inline constexpr int IntroNone = 0;
inline constexpr int IntroNew = 1;
inline constexpr int IntroShown = 2;

// Level and flag accessors; every setter writes and flushes.
void DC_setLevel(const std::string& prefix, int unit, int level);
int DC_getLevel(const std::string& prefix, int unit);
void DC_setItemIntro(const std::string& prefix, int index, int state);
int DC_getItemIntro(const std::string& prefix, int index);
void DC_setStorageState(int slot, bool unlocked);
bool DC_getIsStorageUnlock(int slot);
void DC_setToolLevel(int activityId, int level);
int DC_getToolLevel(int activityId);
void DC_setActivityUnlockLevel(int activityId, int level);
int DC_getActivityUnlockLevel(int activityId);
void DC_setActivityCoin(int activityId, int coins);
int DC_getActivityCoin(int activityId);
void DC_setActivityPatience(int activityId, float seconds);
float DC_getActivityPatience(int activityId);
// The activity and count of the level's "perform one activity" goal.
void DC_setActivityTarget(int activityId, int count);
int DC_getActivityTargetName();
int DC_getActivityTargetCount();
void DC_setCurrentLevelDoneActivityCount(int activityId, int count);
void DC_IncCurrentLevelDoneActivityCount(int activityId);
int DC_getCurrentLevelDoneActivityCount(int activityId);

// Length of a timed service at the stations of the prefix: 3.0 s over the level of unit 0.
float DC_getChairActivityTime(const std::string& prefix);
// Seconds between two customers at the current `WhichLevel`: 20 early on, down to 14.
float DC_getCustomerEntryInterval();

// First-install values (run once, by the first start).
void DC_Init();
// Unlocks what the current `WhichLevel` brings and recomputes the patience (every level start).
void DC_AutoUnlock();

// All-time counters. The increments are not flushed, except the per-activity one.
void DC_incGlobalCompletePatientCount();
int DC_getGlobalCompletePatientCount();
void DC_incGlobalCompleteActivityCount(int activityId);
int DC_getGlobalCompleteActivityCount(int activityId);
void DC_incGlobalCashComboCount();
int DC_getGlobalCashComboCount();
void DC_incGlobal2ActivityComboCount();
int DC_getGlobal2ActivityComboCount();
void DC_incGlobalLevelWithoutLosingPatientCount();
void DC_setGlobalLevelWithoutLosingPatientCount(int count);
int DC_getGlobalLevelWithoutLosingPatientCount();
void DC_incGlobalLevelPowerUPUse();
int DC_getGlobalLevelPowerUPUse();
void DC_incAllItemUnlockCount();
int DC_getAllItemUnlockCount();

// Counts over the stored levels, for the achievements.
int DC_getGlobalUnlockWaitingChairCount();
int DC_getGlobalUnlockJWChairCount();
int DC_getGlobalUnlockMkchairCount();
int DC_getGlobalUnlockNLchairCount();
int DC_getGlobalUnlockSewingMachineCount();
int DC_getGlobalFullyUpgradeChairCount();
int DC_getGlobalLevelStoargeUnlock();
