#pragma once

#include <string>

// Everything the game remembers between runs, as free functions over the director's
// key-value store. No cache: every getter reads the store, every setter writes and flushes.
// Per-view keys take the view from `Running_View`.

// First start and daily work.
void LoadFirstTimeData();
void CommonInit();
void resetAllAchievments();
void setToolPickSpeedOfDoctor(float speed);
float getToolPickSpeedOfDoctor();

// Currencies. No bounds: callers test the balance before they debit.
int getCoin();
void INCCoin(int n);
void DECCoin(int n);
int getDiamond();
void INCDiamond(int n);
void DECDiamond(int n);
int getTools();
void INCTools(int n);
void DECTools(int n);

// Result of the level just played, handed from the floor to the result popups.
void setCurLevel_RemainingTime(int minutes, int seconds);
int getCurLevel_RemainingTimeMin();
int getCurLevel_RemainingTimeSec();
void setCurLevel_GetCoin(int coins);
int getCurLevel_GetCoin();
void setCurLevel_GetCoinTarget(int coins);
int getCurLevel_GetCoinTarget();
void setCurLevel_GetTips(int tips);
int getCurLevel_GetTips();
void setCurLevel_GetStar(int stars);
int getCurLevel_GetStar();
// star 1, 2 or 3; any other star stores nothing.
void setCurLevel_GetPerStarCoin(int star, int coins);
int getCurLevel_GetPerStar1Coin();
int getCurLevel_GetPerStar2Coin();
int getCurLevel_GetPerStar3Coin();
void setCurLevel_TargetCustomer(int customers);
int getCurLevel_TargetCustomer();
void setCurLevel_ServedCustomer(int customers);
int getCurLevel_ServedCustomer();
// By 1-based level number.
void setCurLevel_VideoStatus(int level, bool paid);
bool getCurLevel_VideoStatus(int level);
void setCurLevel_DiamondStatus(int level, bool given);
bool getCurLevel_DiamondStatus(int level);
void setGoalSuccessMSG(const std::string& text);
std::string getGoalSuccessMSG();
void setGoalFailMSG(const std::string& text);
std::string getGoalFailMSG();

// Level map progress. Star keys take the 0-based level index.
void LevelUp(int stars);
int getHowManyStarInPerticularLevelOfShop(int levelIndex);
void setHowManyStarInPerticularLevelOfShop(int levelIndex, int stars);
void incShopStar(int n);
int getShopStar(int view);
void setWhichLevelStarEffect(int levelIndex);
int getWhichLevelStarEffect();
// Number of levels cleared; the argument is not used.
int getLevelReach(int unused);
void setLevelReach(int levels);
// Adds one to the levels won today; the argument is not used.
void incLevelPlayedCount(int unused);

// Power-ups by kind 0..4: owned count, armed for the next level, chosen for use.
int getManagePowerUPInView(int kind);
void SetManagePowerUPInView(int kind, int count);
bool getPowerUP(int kind);
// The stored key of "this service's walk-through is done" in the running view; it is only
// named here, since the tutorial writes several of them under one flush.
std::string HintDoneKey(int activity);
void SetPowerUP(int kind, bool armed);
int getPowerUpGoingToUse();
void setPowerUpGoingToUse(int kind);

// Achievement rows: diamonds claimed, notice shown.
void setAchievmentTaken(int row, bool taken);
bool getAchievmentTaken(int row);
void setAchievmentNotificationShown(int row, bool shown);
bool getAchievmentNotificationShown(int row);

// Daily counters by challenge kind 0..6; the third argument is not used.
void incAchievment(int kind, int amount, int unused);
int getIsAchievmentCompleted(int kind);
