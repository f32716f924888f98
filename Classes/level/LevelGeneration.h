#pragma once

#include <array>
#include <string>
#include <vector>

#include "Classes/state/GameGlobals.h"

// The station kind where a service is served: 4 jewellery chair, 5 make-up chair, 6 nail chair,
// 7 cloth showcase, 3 changing room, 8 hat station, 10 cloth-pair desk, 9 cloth cupboard;
// 0 for an id outside 41..70.
int stationKindOfActivity(int activityId);

// The level start popup's generation of a level: from `WhichLevel` and the design data it
// draws the customers' services, chooses the activity target and works out the coin target,
// the time limit and the goal, and writes them into the level globals, the design data and the
// goal messages. Every random draw comes from the director's random source, in a fixed order,
// so a seeded source replays a level exactly.
class LevelGeneration {
public:
    // What one service was asked for, and how often, over the whole level.
    struct ActivityCount {
        int id = 0;
        int count = 0;
    };

    // The whole generation in the popup's order: no hint, the design data brought up to the
    // level, the customers and targets, the customer count, then the goal. The popup shows the
    // texts left in the view members.
    void generateLevel();

    // Planned services and quotas, then the available services; ends with
    // PrepeateAllPatientData.
    void setupLevel();
    // The customer count: the plan, two more with the "More Customer" power-up, and never more
    // than the customers that could be given a service.
    int getLevelTotalPatient();
    // Draws every customer's services and the activity target; ends with
    // generateFinalActivitySteps.
    void PrepeateAllPatientData();
    // The service whose first-use hint is due at this level (customer 0 demonstrates it), or -1.
    int getHintActivity();
    // The number of services the quotas allow for a requested count 1..4.
    int filterActivity(int requested);
    // A service the customer does not have yet and that differs from the previous customer's
    // first one; -1 (after logging the failed check) when no available service passes.
    int getRandomUnlockActivity(std::vector<int> listSoFar);
    // Step lists, coin target and time limit.
    void generateFinalActivitySteps();
    // Whether the last station entry of the list (its last element outside 41..70) is kind.
    static bool checkForSameChair(std::vector<int> steps, int kind);
    // The goal table, the level's goal, its picture and texts, and the goal messages.
    void PrepareGoal();

    int LevelTotalActivity = 0;
    int LevelTotalPatient = 0;
    int MaxOneActCount = 0;
    int MaxTwoActCount = 0;
    int MaxThreeActCount = 0;
    int MaxFourActCount = 0;
    int TwoActUsed = 0;
    int ThreeActUsed = 0;
    int FourActUsed = 0;
    int PrevFirstActivity = 0;
    int TargetActivity = 0;
    std::vector<int> UnlockActivityList;
    std::array<std::vector<int>, MaxCustomersPerLevel> PatientActivityTemp;

    // Set when the draw ran out of services: only this many customers were generated.
    int GeneratedPatientCount = -1;

    // Filled by PrepareGoal for the popup's views.
    std::string GoalPicture;
    std::string GoalText;
    std::string PatientCountText;
    std::string CoinTargetText;
    std::string TimeText;
};
