#pragma once

#include <string>
#include <vector>

namespace state_test {

// The salon's design as the game promises it, written out independently of the game code so
// that a wrong number or key in either fails a test.
struct ExpectedActivity {
    int id;
    int unlockLevel;
    int coins;
    float patienceBase;
    const char* stationPrefix;
};

inline const std::vector<ExpectedActivity>& expectedActivities() {
    static const std::vector<ExpectedActivity> rows = {
        {41, 48, 7, 25, "DC_JWChairLevelOf_"},    {42, 45, 7, 24, "DC_JWChairLevelOf_"},
        {43, 13, 6, 20, "DC_JWChairLevelOf_"},    {44, 18, 5, 20, "DC_JWChairLevelOf_"},
        {45, 51, 5, 20, "DC_JWChairLevelOf_"},    {46, 2, 7, 23, "DC_MKChairLevelOf_"},
        {47, 55, 6, 20, "DC_MKChairLevelOf_"},    {48, 22, 7, 25, "DC_MKChairLevelOf_"},
        {49, 38, 6, 20, "DC_MKChairLevelOf_"},    {50, 32, 7, 20, "DC_NLChairLevelOf_"},
        {51, 28, 6, 20, "DC_NLChairLevelOf_"},    {52, 10, 8, 28, "DC_NLChairLevelOf_"},
        {53, 36, 7, 20, "DC_NLChairLevelOf_"},    {54, 53, 6, 20, "DC_NLChairLevelOf_"},
        {55, 4, 8, 29, "DC_NLChairLevelOf_"},     {56, 12, 9, 20, "DC_CLTHChairLevelOf_"},
        {57, 12, 8, 20, "DC_CLTHChairLevelOf_"},  {58, 12, 9, 20, "DC_CLTHChairLevelOf_"},
        {59, 12, 8, 20, "DC_CLTHChairLevelOf_"},  {60, 16, 10, 22, "DC_CLTHChairLevelOf_"},
        {61, 1, 8, 26, "DC_ChangeRoomLevelOf_"},  {62, 3, 9, 27, "DC_HatchairLevelOf_"},
        {63, 30, 11, 26, "DC_CLTHPairLevelOf_"},  {64, 6, 10, 27, "DC_CLTHSelectionLevelOf_"},
        {65, 7, 9, 27, "DC_ChangeRoomLevelOf_"},  {66, 14, 10, 27, "DC_ChangeRoomLevelOf_"},
        {67, 24, 11, 27, "DC_ChangeRoomLevelOf_"}, {68, 8, 11, 30, "DC_ChangeRoomLevelOf_"},
        {69, 20, 12, 30, "DC_ChangeRoomLevelOf_"}, {70, 35, 13, 30, "DC_ChangeRoomLevelOf_"},
    };
    return rows;
}

// One station unit or service set and the game level it opens at. `introPrefix` is the unit
// whose intro flag announces it (the chair for a set), empty when nothing is announced;
// `counted` says whether the opening adds to the all-time unlock count.
struct ExpectedUnit {
    const char* prefix;
    int unit;
    int opensAt;
    const char* introPrefix;
    bool counted;
};

inline const std::vector<ExpectedUnit>& expectedUnits() {
    static const std::vector<ExpectedUnit> rows = {
        {"DC_WaitingChairLevelOf_", 0, 1, "DC_WaitingChairLevelOf_", true},
        {"DC_WaitingChairLevelOf_", 1, 11, "DC_WaitingChairLevelOf_", true},
        {"DC_WaitingChairLevelOf_", 2, 20, "DC_WaitingChairLevelOf_", true},
        {"DC_ChangeRoomLevelOf_", 0, 1, "DC_ChangeRoomLevelOf_", true},
        {"DC_ChangeRoomLevelOf_", 1, 18, "DC_ChangeRoomLevelOf_", true},
        {"DC_MKChairLevelOf_", 0, 2, "DC_MKChairLevelOf_", true},
        {"DC_MKChairLevelOf_", 1, 25, "DC_MKChairLevelOf_", true},
        {"DC_MakeupSetLevelOf", 0, 2, "DC_MKChairLevelOf_", true},
        {"DC_MakeupSetLevelOf", 1, 25, "DC_MKChairLevelOf_", true},
        {"DC_HatchairLevelOf_", 0, 3, "DC_HatchairLevelOf_", true},
        {"DC_NLChairLevelOf_", 0, 4, "DC_NLChairLevelOf_", true},
        {"DC_NLChairLevelOf_", 1, 32, "DC_NLChairLevelOf_", true},
        {"DC_NailSetLevelOf", 0, 4, "DC_NLChairLevelOf_", true},
        {"DC_NailSetLevelOf", 1, 32, "DC_NLChairLevelOf_", true},
        {"DC_CLTHSelectionLevelOf_", 0, 6, "DC_CLTHSelectionLevelOf_", true},
        {"DC_MachineLevelOf", 0, 8, "DC_MachineLevelOf", true},
        {"DC_MachineLevelOf", 1, 40, "DC_MachineLevelOf", true},
        {"DC_CLTHChairLevelOf_", 0, 12, "DC_CLTHChairLevelOf_", true},
        {"DC_CLTHChairLevelOf_", 1, 38, "DC_CLTHChairLevelOf_", true},
        {"DC_ShoesLevelOf", 0, 12, "", false},
        {"DC_JWChairLevelOf_", 0, 13, "DC_JWChairLevelOf_", true},
        {"DC_JWChairLevelOf_", 1, 22, "DC_JWChairLevelOf_", true},
        {"DC_JewellarySetLevelOf", 0, 13, "DC_JWChairLevelOf_", true},
        {"DC_JewellarySetLevelOf", 1, 22, "DC_JWChairLevelOf_", true},
        {"DC_CLTHPairLevelOf_", 0, 30, "DC_CLTHPairLevelOf_", true},
    };
    return rows;
}

// Storage slots 0..4 and the game levels they open at.
inline const std::vector<int>& expectedStorageLevels() {
    static const std::vector<int> levels = {2, 8, 20, 30, 40};
    return levels;
}

}  // namespace state_test
