/*
 * Reads and writes the salon's progress in the director's store, building a key from a prefix and
 * a number for each value. DC_Init puts the stations, storage slots and tools into their locked
 * state and copies prices and unlock levels out of the activity table. DC_AutoUnlock then compares
 * WhichLevel with the schedule and the stored unlock levels, opens what is due and works out
 * customer patience from the resulting station levels. DC_Init has to come first, because
 * DC_AutoUnlock takes the unlock levels from the store and not from the table.
 */
#include "Classes/state/DesignData.h"

#include <algorithm>
#include <limits>

#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressCommit.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"

namespace {

engine::Store& store() { return engine::Director::get().store(); }

// Flushes after each write, so a loop over this flushes once per value.
void putInt(const std::string& key, int value) {
    store().setInt(key, value);
    flushProgress();
}

// The all-time counters only grow; they stop at the largest int rather than wrapping.
void bumpCounter(const std::string& key) {
    int value = store().getInt(key);
    // The test comes before the increment because overflowing a signed int is undefined behaviour.
    if (value < std::numeric_limits<int>::max()) ++value;
    // Written directly and not through putInt, so a caller that needs the count flushed calls
    // flushProgress itself.
    store().setInt(key, value);
}

// No separator is added, so "DC_MKChairLevelOf_" with 1 gives "DC_MKChairLevelOf_1" and
// "DC_MakeupSetLevelOf" with 0 gives "DC_MakeupSetLevelOf0". Changing a prefix or this format
// would cut the code off from levels already saved.
std::string levelKey(const std::string& prefix, int unit) { return engine::format("%s%d", prefix.c_str(), unit); }

// unlockLevel and coins reach the store through DC_Init, while patienceBase is read again at each
// DC_AutoUnlock. An edited patience therefore takes effect at the next level start, but an edited
// price or unlock level needs DC_Init to run.
struct Activity {
    int id;
    int unlockLevel;
    int coins;
    float patienceBase;
    // The station whose unit 0 level sets the bonus added to patienceBase.
    const char* stationPrefix;
};

// The ids run without a gap from FirstActivityId to LastActivityId. The tool loops use those two
// constants and not this table, so a new row needs the range widened as well, or its tool is not
// opened.
constexpr Activity Activities[] = {
    {41, 48, 7, 25.0f, JewelleryChairPrefix}, {42, 45, 7, 24.0f, JewelleryChairPrefix},
    {43, 13, 6, 20.0f, JewelleryChairPrefix}, {44, 18, 5, 20.0f, JewelleryChairPrefix},
    {45, 51, 5, 20.0f, JewelleryChairPrefix}, {46, 2, 7, 23.0f, MakeupChairPrefix},
    {47, 55, 6, 20.0f, MakeupChairPrefix},    {48, 22, 7, 25.0f, MakeupChairPrefix},
    {49, 38, 6, 20.0f, MakeupChairPrefix},    {50, 32, 7, 20.0f, NailChairPrefix},
    {51, 28, 6, 20.0f, NailChairPrefix},      {52, 10, 8, 28.0f, NailChairPrefix},
    {53, 36, 7, 20.0f, NailChairPrefix},      {54, 53, 6, 20.0f, NailChairPrefix},
    {55, 4, 8, 29.0f, NailChairPrefix},       {56, 12, 9, 20.0f, ClothShowcasePrefix},
    {57, 12, 8, 20.0f, ClothShowcasePrefix},  {58, 12, 9, 20.0f, ClothShowcasePrefix},
    {59, 12, 8, 20.0f, ClothShowcasePrefix},  {60, 16, 10, 22.0f, ClothShowcasePrefix},
    {61, 1, 8, 26.0f, ChangeRoomPrefix},      {62, 3, 9, 27.0f, HatStationPrefix},
    {63, 30, 11, 26.0f, ClothPairDeskPrefix}, {64, 6, 10, 27.0f, ClothCupboardPrefix},
    {65, 7, 9, 27.0f, ChangeRoomPrefix},      {66, 14, 10, 27.0f, ChangeRoomPrefix},
    {67, 24, 11, 27.0f, ChangeRoomPrefix},    {68, 8, 11, 30.0f, ChangeRoomPrefix},
    {69, 20, 12, 30.0f, ChangeRoomPrefix},    {70, 35, 13, 30.0f, ChangeRoomPrefix},
};

// Selects how apply() treats a step: what tells it that the step was already done, whether the
// unlock is counted and whether an intro flag is raised.
enum class Unlock {
    Unit,         // a station unit with its own intro flag
    ChairAndSet,  // a chair and its service set; the chair decides and carries the flag
    StorageSlot,  // unlocked at every run of its step
    ShoeSet,      // level 1, not counted, no intro flag
};

struct UnlockStep {
    // The rows must stay sorted by this level. A row for level 5 placed after the one for level 6
    // would not be reached until level 6.
    int fromLevel;
    Unlock kind;
    const char* prefix;
    // Set for ChairAndSet steps and null for the other kinds.
    const char* setPrefix;
    // For a StorageSlot step this is the slot number and prefix is null. Unit 0 of a prefix must
    // come before its later units, since open() copies the level of unit 0.
    int unit;
};

// Applied in order at every level start, stopping at the first step above the level.
constexpr UnlockStep UnlockSchedule[] = {
    {1, Unlock::Unit, WaitingChairPrefix, nullptr, 0},
    {1, Unlock::Unit, ChangeRoomPrefix, nullptr, 0},
    {2, Unlock::ChairAndSet, MakeupChairPrefix, MakeupSetPrefix, 0},
    {2, Unlock::StorageSlot, nullptr, nullptr, 0},
    {3, Unlock::Unit, HatStationPrefix, nullptr, 0},
    {4, Unlock::ChairAndSet, NailChairPrefix, NailSetPrefix, 0},
    {6, Unlock::Unit, ClothCupboardPrefix, nullptr, 0},
    {8, Unlock::Unit, SewingMachinePrefix, nullptr, 0},
    {8, Unlock::StorageSlot, nullptr, nullptr, 1},
    {11, Unlock::Unit, WaitingChairPrefix, nullptr, 1},
    {12, Unlock::Unit, ClothShowcasePrefix, nullptr, 0},
    {12, Unlock::ShoeSet, ShoeSetPrefix, nullptr, 0},
    {13, Unlock::ChairAndSet, JewelleryChairPrefix, JewellerySetPrefix, 0},
    {18, Unlock::Unit, ChangeRoomPrefix, nullptr, 1},
    {20, Unlock::Unit, WaitingChairPrefix, nullptr, 2},
    {20, Unlock::StorageSlot, nullptr, nullptr, 2},
    {22, Unlock::ChairAndSet, JewelleryChairPrefix, JewellerySetPrefix, 1},
    {25, Unlock::ChairAndSet, MakeupChairPrefix, MakeupSetPrefix, 1},
    {30, Unlock::Unit, ClothPairDeskPrefix, nullptr, 0},
    {30, Unlock::StorageSlot, nullptr, nullptr, 3},
    {32, Unlock::ChairAndSet, NailChairPrefix, NailSetPrefix, 1},
    {38, Unlock::Unit, ClothShowcasePrefix, nullptr, 1},
    {40, Unlock::Unit, SewingMachinePrefix, nullptr, 1},
    {40, Unlock::StorageSlot, nullptr, nullptr, 4},
};

// Moves the flag from IntroNone to IntroNew and leaves other states alone, so an item already at
// IntroShown is not announced again when its step is repeated at the next level start.
void markNew(const std::string& prefix, int index) {
    if (DC_getItemIntro(prefix, index) == IntroNone) DC_setItemIntro(prefix, index, IntroNew);
}

// Unit 0 opens at upgrade level 1; a later unit at the level unit 0 has reached by then.
void open(const char* prefix, int unit) {
    // If the first makeup chair is at level 3 when the second one opens, the second starts at 3
    // too. The lower bound of 1 matters when unit 0 is still at 0, as copying that would leave the
    // new unit locked.
    int level = unit == 0 ? 1 : std::max(1, DC_getLevel(prefix, 0));
    DC_setLevel(prefix, unit, level);
    // Counted per call, so a chair opened with its service set adds two.
    DC_incAllItemUnlockCount();
}

// Can be repeated with the same step: a unit whose level is no longer 0 is left as it is, which
// keeps the player's upgrades and stops the unlock counter from rising twice.
void apply(const UnlockStep& step) {
    switch (step.kind) {
        case Unlock::Unit:
            if (DC_getLevel(step.prefix, step.unit) != 0) return;
            open(step.prefix, step.unit);
            markNew(step.prefix, step.unit);
            return;
        case Unlock::ChairAndSet:
            if (DC_getLevel(step.prefix, step.unit) != 0) return;
            open(step.prefix, step.unit);
            // The set takes its level from set 0 and not from the chair, so a chair may open at 3
            // while its set opens at 2.
            open(step.setPrefix, step.unit);
            markNew(step.prefix, step.unit);
            return;
        case Unlock::StorageSlot:
            // Needs no check first, because storing true again changes nothing and markNew keeps a
            // flag that was already raised.
            DC_setStorageState(step.unit, true);
            markNew(StorageIntroPrefix, step.unit);
            return;
        case Unlock::ShoeSet:
            // Bypasses open(), which would also raise the unlock counter.
            if (DC_getLevel(step.prefix, step.unit) == 0) DC_setLevel(step.prefix, step.unit, 1);
            return;
    }
}

// Pass withIntro as false for prefixes whose steps raise no flag of their own: the service sets
// and the shoe set.
void lock(const char* prefix, int unit, bool withIntro) {
    DC_setLevel(prefix, unit, 0);
    if (withIntro) DC_setItemIntro(prefix, unit, IntroNone);
}

// The caller supplies the number of units, which has to match the units that DC_Init locks and the
// schedule opens.
int countUnlocked(const char* prefix, int units) {
    int count = 0;
    for (int unit = 0; unit < units; ++unit) count += DC_getLevel(prefix, unit) != 0 ? 1 : 0;
    return count;
}

int countFullyUpgraded(const char* prefix, int units) {
    int count = 0;
    // Tests for equality, so a level above FullUpgradeLevel would not be counted.
    for (int unit = 0; unit < units; ++unit) count += DC_getLevel(prefix, unit) == FullUpgradeLevel ? 1 : 0;
    return count;
}

constexpr float ServiceTimeAtLevelOne = 3.0f;
constexpr float TailorMachineSeconds = 9.0f;

}  // namespace

void DC_setLevel(const std::string& prefix, int unit, int level) { putInt(levelKey(prefix, unit), level); }
int DC_getLevel(const std::string& prefix, int unit) { return store().getInt(levelKey(prefix, unit)); }

// The index follows an extra underscore, so a prefix that already ends in one gives a double:
// "Intro_DC_MKChairLevelOf__0".
void DC_setItemIntro(const std::string& prefix, int index, int state) {
    putInt(engine::format("Intro_%s_%d", prefix.c_str(), index), state);
}
int DC_getItemIntro(const std::string& prefix, int index) {
    return store().getInt(engine::format("Intro_%s_%d", prefix.c_str(), index));
}

void DC_setStorageState(int slot, bool unlocked) {
    store().setBool(engine::format("%s%d", "DC_isStorageUnlock_", slot), unlocked);
    flushProgress();
}
bool DC_getIsStorageUnlock(int slot) { return store().getBool(engine::format("%s%d", "DC_isStorageUnlock_", slot)); }

void DC_setToolLevel(int activityId, int level) { putInt(engine::format("DCToolLevelOf_%d", activityId), level); }
int DC_getToolLevel(int activityId) { return store().getInt(engine::format("DCToolLevelOf_%d", activityId)); }

void DC_setActivityUnlockLevel(int activityId, int level) {
    putInt(engine::format("DCACTIVITY_%d_UnlockAt", activityId), level);
}
int DC_getActivityUnlockLevel(int activityId) {
    return store().getInt(engine::format("DCACTIVITY_%d_UnlockAt", activityId));
}
void DC_setActivityCoin(int activityId, int coins) { putInt(engine::format("DCACTIVITY_%d_Coin", activityId), coins); }
int DC_getActivityCoin(int activityId) { return store().getInt(engine::format("DCACTIVITY_%d_Coin", activityId)); }
void DC_setActivityPatience(int activityId, float seconds) {
    store().setFloat(engine::format("DCACTIVITY_%d_Patience", activityId), seconds);
    flushProgress();
}
float DC_getActivityPatience(int activityId) {
    return store().getFloat(engine::format("DCACTIVITY_%d_Patience", activityId));
}

// There is one target at a time, and a new call replaces it. Despite its key, the first value is
// the numeric activity id.
void DC_setActivityTarget(int activityId, int count) {
    putInt("DCActivityTargetName", activityId);
    putInt("DCActivityTargetCount", count);
}
int DC_getActivityTargetName() { return store().getInt("DCActivityTargetName"); }
int DC_getActivityTargetCount() { return store().getInt("DCActivityTargetCount"); }

void DC_setCurrentLevelDoneActivityCount(int activityId, int count) {
    putInt(engine::format("DC_CurrentLevelDoneActivityCount_%d", activityId), count);
}
// Shares its key with the setter above, so a count set at 0 goes to 1 here. bumpCounter does not
// flush, hence the explicit call.
void DC_IncCurrentLevelDoneActivityCount(int activityId) {
    std::string key = engine::format("DC_CurrentLevelDoneActivityCount_%d", activityId);
    bumpCounter(key);
    flushProgress();
}
int DC_getCurrentLevelDoneActivityCount(int activityId) {
    return store().getInt(engine::format("DC_CurrentLevelDoneActivityCount_%d", activityId));
}

// Gives 3.0 s at level 1, 1.5 s at level 2, 1.0 s at level 3 and 0.75 s at level 4. Upgrading a
// second unit does not change the result.
float DC_getChairActivityTime(const std::string& prefix) {
    // A locked station has no service time of its own; reading it as level 1 keeps the
    // result finite.
    return ServiceTimeAtLevelOne / static_cast<float>(std::max(1, DC_getLevel(prefix, 0)));
}

// The first bound above the level wins, so level 4 gives 20, level 5 gives 19, level 10 gives 16
// and level 50 gives 14.
float DC_getCustomerEntryInterval() {
    if (WhichLevel < 5) return 20.0f;
    if (WhichLevel < 10) return 19.0f;
    if (WhichLevel < 40) return 16.0f;
    if (WhichLevel < 50) return 15.0f;
    return 14.0f;
}

// Running this on existing progress would lock the stations and tools again and clear their intro
// flags, while the all-time counters would keep their values.
void DC_Init() {
    for (int unit = 0; unit < 3; ++unit) lock(WaitingChairPrefix, unit, true);
    lock(HatStationPrefix, 0, true);
    lock(ClothPairDeskPrefix, 0, true);
    lock(ClothCupboardPrefix, 0, true);
    lock(ShoeSetPrefix, 0, false);
    for (int unit = 0; unit < 2; ++unit) lock(ChangeRoomPrefix, unit, true);
    for (int unit = 0; unit < 2; ++unit) {
        lock(JewelleryChairPrefix, unit, true);
        lock(JewellerySetPrefix, unit, false);
    }
    for (int unit = 0; unit < 2; ++unit) {
        lock(MakeupChairPrefix, unit, true);
        lock(MakeupSetPrefix, unit, false);
    }
    for (int unit = 0; unit < 2; ++unit) {
        lock(NailChairPrefix, unit, true);
        lock(NailSetPrefix, unit, false);
    }
    for (int unit = 0; unit < 2; ++unit) lock(ClothShowcasePrefix, unit, true);
    for (int slot = 0; slot <= StorageSlotCount; ++slot) {
        DC_setStorageState(slot, false);
        DC_setItemIntro(StorageIntroPrefix, slot, IntroNone);
    }
    for (int unit = 0; unit < 2; ++unit) lock(SewingMachinePrefix, unit, true);
    store().setFloat("TailorMachineSpeed", TailorMachineSeconds);
    for (int id = FirstActivityId; id <= LastActivityId; ++id) {
        // Level 0 is what DC_AutoUnlock looks for to decide that a tool has yet to be opened.
        DC_setToolLevel(id, 0);
        DC_setItemIntro(ToolIntroPrefix, id, IntroNone);
    }
    // Patience is left out because it depends on the station levels; DC_AutoUnlock writes it.
    for (const Activity& activity : Activities) {
        DC_setActivityUnlockLevel(activity.id, activity.unlockLevel);
        DC_setActivityCoin(activity.id, activity.coins);
    }
}

// The order of the passes matters: stations open first, so the patience computed at the end
// already includes the bonus of a station opened in this same call.
void DC_AutoUnlock() {
    for (const UnlockStep& step : UnlockSchedule) {
        // At level 5 the nail chair step for level 4 is applied and the loop ends at the cupboard
        // step for level 6.
        if (step.fromLevel > WhichLevel) break;
        apply(step);
    }
    for (int id = FirstActivityId; id <= LastActivityId; ++id) {
        // Compares with "at or below", so tools from skipped levels are caught up. On a fresh
        // store at level 2 this opens activity 61, due at 1, and activity 46, due at 2.
        if (DC_getActivityUnlockLevel(id) > WhichLevel || DC_getToolLevel(id) != 0) continue;
        // Bumped before the tool level is set, so the flush inside DC_setToolLevel follows both
        // writes.
        DC_incAllItemUnlockCount();
        DC_setToolLevel(id, 1);
        markNew(ToolIntroPrefix, id);
    }
    for (const Activity& activity : Activities) {
        // A locked station gives no bonus: its customers cannot come yet.
        float patience = activity.patienceBase;
        // Activity 46 has a base of 23, so its patience is 26 s with the makeup chair at level 1
        // and 24.5 s at level 2. The bonus shrinks as the service gets faster.
        if (DC_getLevel(activity.stationPrefix, 0) >= 1) patience += DC_getChairActivityTime(activity.stationPrefix);
        DC_setActivityPatience(activity.id, patience);
    }
}

void DC_incGlobalCompletePatientCount() { bumpCounter("DCTotalCompletePatientCount"); }
int DC_getGlobalCompletePatientCount() { return store().getInt("DCTotalCompletePatientCount"); }
void DC_incGlobalCompleteActivityCount(int activityId) {
    bumpCounter(engine::format("DCTotalCompleteActivityCount_%d", activityId));
    flushProgress();
}
int DC_getGlobalCompleteActivityCount(int activityId) {
    return store().getInt(engine::format("DCTotalCompleteActivityCount_%d", activityId));
}
void DC_incGlobalCashComboCount() { bumpCounter("DCincGlobalCashComboCount"); }
int DC_getGlobalCashComboCount() { return store().getInt("DCincGlobalCashComboCount"); }
void DC_incGlobal2ActivityComboCount() { bumpCounter("DCincGlobal2ActivityComboCount"); }
int DC_getGlobal2ActivityComboCount() { return store().getInt("DCincGlobal2ActivityComboCount"); }
void DC_incGlobalLevelWithoutLosingPatientCount() { bumpCounter("DCincGlobalLevelWithoutLosingPatientCount"); }
// Writes the same key as the increment above, so this counter can be set back, unlike the other
// all-time counters here.
void DC_setGlobalLevelWithoutLosingPatientCount(int count) {
    putInt("DCincGlobalLevelWithoutLosingPatientCount", count);
}
int DC_getGlobalLevelWithoutLosingPatientCount() {
    return store().getInt("DCincGlobalLevelWithoutLosingPatientCount");
}
void DC_incGlobalLevelPowerUPUse() { bumpCounter("DC_GlobalPowerupUse"); }
int DC_getGlobalLevelPowerUPUse() { return store().getInt("DC_GlobalPowerupUse"); }
// The schedule and the tools add 54 by level 55 if nothing else opens them first: 12 single units,
// 6 chairs with 6 sets, and 30 tools.
void DC_incAllItemUnlockCount() { bumpCounter("DCincAllItemUnlockCount"); }
int DC_getAllItemUnlockCount() { return store().getInt("DCincAllItemUnlockCount"); }

// Counted from the stored levels on each call, so there is no separate total to keep in step.
int DC_getGlobalUnlockWaitingChairCount() { return countUnlocked(WaitingChairPrefix, 3); }
int DC_getGlobalUnlockJWChairCount() { return countUnlocked(JewelleryChairPrefix, 2); }
int DC_getGlobalUnlockMkchairCount() { return countUnlocked(MakeupChairPrefix, 2); }
int DC_getGlobalUnlockNLchairCount() { return countUnlocked(NailChairPrefix, 2); }
int DC_getGlobalUnlockSewingMachineCount() { return countUnlocked(SewingMachinePrefix, 2); }

// Reaches 9 at most: three waiting chairs and two of each service chair. Service sets and the
// other stations are not included.
int DC_getGlobalFullyUpgradeChairCount() {
    return countFullyUpgraded(WaitingChairPrefix, 3) + countFullyUpgraded(JewelleryChairPrefix, 2) +
           countFullyUpgraded(MakeupChairPrefix, 2) + countFullyUpgraded(NailChairPrefix, 2);
}

// Reaches 5 at level 40, when the schedule opens slot 4.
int DC_getGlobalLevelStoargeUnlock() {
    int count = 0;
    for (int slot = 0; slot < StorageSlotCount; ++slot) count += DC_getIsStorageUnlock(slot) ? 1 : 0;
    return count;
}
