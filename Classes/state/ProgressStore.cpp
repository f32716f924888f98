/*
 * Keeps the player's progress as keyed values in the engine's store: balances, level results,
 * stars, power-ups and daily counters. Most setters go through the put helpers, which write and
 * then call flushProgress, so a caller can group several of them under one ProgressCommit. Many
 * keys contain Running_View, and LevelUp also works on WhichLevel, so both globals must be right
 * before a call. At start-up LoadFirstTimeData fills in a new install and then calls CommonInit
 * for the language and the daily work.
 */
#include "Classes/state/ProgressStore.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressCommit.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace {

engine::Store& store() { return engine::Director::get().store(); }

// Each call asks for a flush of its own, so several in a row cost several flushes unless a
// ProgressCommit is open.
void putInt(const std::string& key, int value) {
    store().setInt(key, value);
    flushProgress();
}

void putBool(const std::string& key, bool value) {
    store().setBool(key, value);
    flushProgress();
}

void putFloat(const std::string& key, float value) {
    store().setFloat(key, value);
    flushProgress();
}

void putString(const std::string& key, const std::string& value) {
    store().setString(key, value);
    flushProgress();
}

// Balances and counters saturate instead of overflowing: a wrapped coin count would turn a
// rich player into a debtor.
int saturatingAdd(int value, long long amount) {
    // The addition is done in long long, so it cannot wrap for int-sized amounts: 2147483647 plus
    // 5 gives 2147483652, which is then cut back to 2147483647.
    long long sum = value + amount;
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    return static_cast<int>(sum);
}

void addToInt(const std::string& key, long long amount) { putInt(key, saturatingAdd(store().getInt(key), amount)); }

constexpr int DailyViews = 3;
constexpr int PowerUpChallengeCounters = 8;
constexpr int DailyCards = 3;
constexpr int LanguageCount = 8;
constexpr int FirstInstallCoins = 1000;
constexpr int FirstInstallDiamonds = 50;
constexpr int FirstInstallStoreUnits = 50;
constexpr float ToolPickSpeed = 0.3f;

// Kinds count from 0 but the key counts from 1: kind 2 in view 1 gives Archiement_3_Count_1, while
// power-up counter 1 has Archiement_3_1_Count_1. The spelling is part of the saved data, and
// changing it would lose existing counters.
std::string dailyCounterKey(int kind, int view) { return engine::format("Archiement_%d_Count_%d", kind + 1, view); }

std::string powerUpChallengeKey(int index, int view) {
    return engine::format("Archiement_3_%d_Count_%d", index, view);
}

int dayOfMonth() { return engine::Director::get().clock().localNow().dayOfMonth; }

void drawDailyChallenges() {
    engine::RandomSource& random = engine::Director::get().random();
    // Each view takes the first three entries of the shuffled list, so its cards differ from one
    // another: an order of 4, 1, 5, 0, 2, 3 gives cards 4, 1 and 5.
    std::vector<int> kinds = {0, 1, 2, 3, 4, 5};
    for (int view = 1; view <= DailyViews; ++view) {
        // The bound is drawn again before every pass; the order carries over between views.
        for (unsigned pass = 0; pass < random.nextU32() % 20; ++pass) random.shuffle(kinds);
        for (int card = 0; card < DailyCards; ++card) {
            // The flag belongs to the card's place, not its kind, so it is cleared whenever a new
            // kind is put there.
            putBool(engine::format("FirstTimeComplet_%d_%d", view, card), false);
            putInt(engine::format("DailyChallenge_%d_%d", view, card), kinds[static_cast<std::size_t>(card)]);
        }
    }
}

}  // namespace

void LoadFirstTimeData() {
    if (store().getInt("DailyReward") >= 2) {
        std::string key = engine::format("DailyReward_%d", dayOfMonth());
        // The day's key is set together with the flag, so a second start on the same day does not
        // raise it again.
        if (!store().getBool(key)) {
            putBool(key, true);
            isRewardAvailable = true;
        }
    }
    if (!store().getBool("FirstInstall")) {
        // The balances are set, not added, so a repeated install still ends at 1000 coins. They
        // bypass the put helpers so that one flush below covers all three.
        store().setInt("GameCoin", FirstInstallCoins);
        store().setInt("GameDiamond", FirstInstallDiamonds);
        store().setInt("GameTools", FirstInstallStoreUnits);
        WhichLevel = 1;
        flushProgress();
        DC_Init();
        putInt("WhichLanguageSelected", 0);
        // Written last, so a start killed half-way through the install redoes all of it.
        putBool("FirstInstall", true);
    }
    // Runs on every start, after the install block has written the language key that it reads.
    CommonInit();
}

void CommonInit() {
    // Written again at each start, so another value set during play lasts until the next start.
    setToolPickSpeedOfDoctor(ToolPickSpeed);
    LanguageID = store().getInt("WhichLanguageSelected");
    // The index must fit the eight translations: a stored 9 becomes 0 in memory, while the stored
    // value stays as it is.
    if (LanguageID < 0 || LanguageID >= LanguageCount) LanguageID = 0;
    engine::log("LanguageID : %d", LanguageID);
    int day = dayOfMonth();
    engine::log("timeee = %d", day);
    // Each day key is stored only once its work is done, so a start killed in between redoes it.
    if (store().getInt("ResetDailyChallenge") != day) {
        resetAllAchievments();
        putInt("ResetDailyChallenge", day);
    }
    // The draw has its own day key, so a start killed between the reset and the draw repeats just
    // the draw.
    if (store().getInt("ChangeDailyChallenge") != day) {
        drawDailyChallenges();
        putInt("ChangeDailyChallenge", day);
    }
}

// Clears the counters of all three views, whatever Running_View says.
void resetAllAchievments() {
    for (int view = 1; view <= DailyViews; ++view) {
        for (int kind = 0; kind <= 6; ++kind) {
            // Kind 2 is judged by the eight power-up counters, which are cleared below; its plain
            // counter keeps its total across days.
            if (kind != 2) store().setInt(dailyCounterKey(kind, view), 0);
        }
        for (int index = 1; index <= PowerUpChallengeCounters; ++index) {
            store().setInt(powerUpChallengeKey(index, view), 0);
        }
        store().setInt(engine::format("LevelPlayedCount_%d", view), 0);
        // One flush covers the 15 writes of a view: six daily counters, eight power-up counters
        // and the played count.
        flushProgress();
    }
}

void setToolPickSpeedOfDoctor(float speed) { putFloat("ToolPickSpeedOfDoctor", speed); }
float getToolPickSpeedOfDoctor() { return store().getFloat("ToolPickSpeedOfDoctor"); }

int getCoin() { return store().getInt("GameCoin"); }
void INCCoin(int n) { addToInt("GameCoin", n); }
// Widened before the sign changes, because negating the smallest int would overflow. The balance
// is not compared with n, so callers check the price first: 30 coins less 50 would store -20.
void DECCoin(int n) { addToInt("GameCoin", -static_cast<long long>(n)); }
int getDiamond() { return store().getInt("GameDiamond"); }
void INCDiamond(int n) { addToInt("GameDiamond", n); }
void DECDiamond(int n) { addToInt("GameDiamond", -static_cast<long long>(n)); }
int getTools() { return store().getInt("GameTools"); }
void INCTools(int n) { addToInt("GameTools", n); }
void DECTools(int n) { addToInt("GameTools", -static_cast<long long>(n)); }

// The two parts have separate keys and separate flushes; a caller that needs them saved as a pair
// opens a ProgressCommit.
void setCurLevel_RemainingTime(int minutes, int seconds) {
    putInt("Level_Remaining_Min", minutes);
    putInt("Level_Remaining_Sec", seconds);
}
int getCurLevel_RemainingTimeMin() { return store().getInt("Level_Remaining_Min"); }
int getCurLevel_RemainingTimeSec() { return store().getInt("Level_Remaining_Sec"); }
// The keys of this group carry no level number, so each level's result overwrites the one before
// it.
void setCurLevel_GetCoin(int coins) { putInt("_CurrentLevelGetCoin", coins); }
int getCurLevel_GetCoin() { return store().getInt("_CurrentLevelGetCoin"); }
void setCurLevel_GetCoinTarget(int coins) { putInt("_CurrentLevelGetCoinTarget", coins); }
int getCurLevel_GetCoinTarget() { return store().getInt("_CurrentLevelGetCoinTarget"); }
void setCurLevel_GetTips(int tips) { putInt("_CurrentLevelGetTips", tips); }
int getCurLevel_GetTips() { return store().getInt("_CurrentLevelGetTips"); }
void setCurLevel_GetStar(int stars) { putInt("_CurrentLevelGetStar", stars); }
int getCurLevel_GetStar() { return store().getInt("_CurrentLevelGetStar"); }

void setCurLevel_GetPerStarCoin(int star, int coins) {
    // The getters below know three star keys, so any other number is dropped without a write.
    if (star < 1 || star > 3) return;
    putInt(engine::format("_CurrentLevelGetStar%dCoin", star), coins);
}
int getCurLevel_GetPerStar1Coin() { return store().getInt("_CurrentLevelGetStar1Coin"); }
int getCurLevel_GetPerStar2Coin() { return store().getInt("_CurrentLevelGetStar2Coin"); }
int getCurLevel_GetPerStar3Coin() { return store().getInt("_CurrentLevelGetStar3Coin"); }

void setCurLevel_TargetCustomer(int customers) { putInt("_CurrentLevelTargetCustomer", customers); }
int getCurLevel_TargetCustomer() { return store().getInt("_CurrentLevelTargetCustomer"); }
void setCurLevel_ServedCustomer(int customers) { putInt("_CurrentLevelServedCustomer", customers); }
int getCurLevel_ServedCustomer() { return store().getInt("_CurrentLevelServedCustomer"); }

// This flag is kept per level number alone, while the diamond status below is kept per view and
// level.
void setCurLevel_VideoStatus(int level, bool paid) {
    putBool(engine::format("%s%d", "_CurrentLevelVideoStatus", level), paid);
}
bool getCurLevel_VideoStatus(int level) {
    return store().getBool(engine::format("%s%d", "_CurrentLevelVideoStatus", level));
}
void setCurLevel_DiamondStatus(int level, bool given) {
    putBool(engine::format("CurrentLevel_DiamondStatus_%d_%d", Running_View, level), given);
}
bool getCurLevel_DiamondStatus(int level) {
    return store().getBool(engine::format("CurrentLevel_DiamondStatus_%d_%d", Running_View, level));
}

void setGoalSuccessMSG(const std::string& text) { putString("GoalSuccessMSGStr", text); }
std::string getGoalSuccessMSG() { return store().getString("GoalSuccessMSGStr"); }
// The key really begins with "set", and the getter must use the same text.
void setGoalFailMSG(const std::string& text) { putString("setGoalFailMSGStr", text); }
std::string getGoalFailMSG() { return store().getString("setGoalFailMSGStr"); }

void LevelUp(int stars) {
    // WhichLevel counts from 1 and the star keys from 0, so level 5 is stored under index 4.
    int levelIndex = WhichLevel - 1;
    int best = getHowManyStarInPerticularLevelOfShop(levelIndex);
    // Replaying a level without beating its best result changes nothing: no stars, no diamond, no
    // new level.
    if (best >= stars) return;
    // Adds just the improvement, so the view's total stays the sum of the best results: going from
    // 1 star to 3 adds 2. The old best has to be read before it is overwritten below.
    incShopStar(stars - best);
    setHowManyStarInPerticularLevelOfShop(levelIndex, stars);
    setWhichLevelStarEffect(levelIndex);
    int reach = getLevelReach(0);
    // True the first time a level beyond the reach is passed. With reach 4 and level 5 the player
    // gets one diamond and the reach becomes 5, so a later, better result on level 5 adds stars
    // but no diamond.
    if (reach < WhichLevel) {
        INCDiamond(1);
        WhichLevel = reach + 1;
        setLevelReach(WhichLevel);
    }
}

int getHowManyStarInPerticularLevelOfShop(int levelIndex) {
    return store().getInt(engine::format("HowManyStarGetInLevelOfShop_%d_%d", Running_View, levelIndex));
}
void setHowManyStarInPerticularLevelOfShop(int levelIndex, int stars) {
    putInt(engine::format("HowManyStarGetInLevelOfShop_%d_%d", Running_View, levelIndex), stars);
}
void incShopStar(int n) { addToInt(engine::format("StarInLevelScreenOfShop_%d", Running_View), n); }
// Takes the view from its argument, unlike incShopStar, which adds to the view in Running_View.
int getShopStar(int view) { return store().getInt(engine::format("StarInLevelScreenOfShop_%d", view)); }
void setWhichLevelStarEffect(int levelIndex) {
    putInt(engine::format("setWhichLevelStarEffect_%d", Running_View), levelIndex);
}
int getWhichLevelStarEffect() { return store().getInt(engine::format("setWhichLevelStarEffect_%d", Running_View)); }
// The argument is ignored; the value is that of Running_View, which is why LevelUp can pass 0.
int getLevelReach(int) { return store().getInt(engine::format("LevelReachOfShop_%d", Running_View)); }
void setLevelReach(int levels) { putInt(engine::format("LevelReachOfShop_%d", Running_View), levels); }
void incLevelPlayedCount(int) { addToInt(engine::format("LevelPlayedCount_%d", Running_View), 1); }

// The power-up keys from here on hold the kind but no view, so counts and armed flags are shared
// by all views.
int getManagePowerUPInView(int kind) { return store().getInt(engine::format("PowerUpPopup_%d", kind)); }
void SetManagePowerUPInView(int kind, int count) { putInt(engine::format("PowerUpPopup_%d", kind), count); }
// Gives the key without touching the store; reading or setting the flag is left to the caller.
std::string HintDoneKey(int activity) { return engine::format("IsHintDoneForActivity_%d_%d", Running_View, activity); }
bool getPowerUP(int kind) { return store().getBool(engine::format("%s%d", "Level_PowerUp_", kind)); }
void SetPowerUP(int kind, bool armed) { putBool(engine::format("%s%d", "Level_PowerUp_", kind), armed); }
int getPowerUpGoingToUse() { return store().getInt("PowerUpGoingToUse"); }
void setPowerUpGoingToUse(int kind) { putInt("PowerUpGoingToUse", kind); }

void setAchievmentTaken(int row, bool taken) {
    putBool(engine::format("AchievmentTakenStatus_%d_%d", Running_View, row), taken);
}
bool getAchievmentTaken(int row) {
    return store().getBool(engine::format("AchievmentTakenStatus_%d_%d", Running_View, row));
}
// Separate from the taken flag, so a row can have been announced while its reward is still
// waiting.
void setAchievmentNotificationShown(int row, bool shown) {
    putBool(engine::format("AchievmentTakenNotificationShown_%d_%d", Running_View, row), shown);
}
bool getAchievmentNotificationShown(int row) {
    return store().getBool(engine::format("AchievmentTakenNotificationShown_%d_%d", Running_View, row));
}

void incAchievment(int kind, int amount, int) {
    // An unknown kind is ignored. The view comes from Running_View, not from the unnamed last
    // argument.
    if (kind < 0 || kind > 6) return;
    std::string key = dailyCounterKey(kind, Running_View);
    store().setInt(key, saturatingAdd(store().getInt(key), amount));
    // The power-up challenge reads the eight counters below, which otherwise only the daily
    // reset touches; feeding the first one lets that challenge progress.
    if (kind == 2) {
        // For kind 2 an amount of 1 raises both the plain counter and power-up counter 1, and the
        // single flush below saves them together.
        std::string challenge = powerUpChallengeKey(1, Running_View);
        store().setInt(challenge, saturatingAdd(store().getInt(challenge), amount));
    }
    flushProgress();
}

// Returns the progress count, not a yes or no, so the caller compares it with its own target.
int getIsAchievmentCompleted(int kind) {
    if (kind == 2) {
        // Takes the highest of the eight counters and not their sum: 2, 5 and six zeros give 5.
        int best = store().getInt(powerUpChallengeKey(1, Running_View));
        for (int index = 2; index <= PowerUpChallengeCounters; ++index) {
            best = std::max(best, store().getInt(powerUpChallengeKey(index, Running_View)));
        }
        return best;
    }
    if (kind < 0 || kind > 6) return 0;
    return store().getInt(dailyCounterKey(kind, Running_View));
}
