/*
 * Builds a level in one chain: setupLevel plans the numbers and the available services,
 * PrepeateAllPatientData draws the services, and generateFinalActivitySteps turns them into steps,
 * coins and seconds. PrepareGoal runs last, because its texts quote those results.
 * PatientActivityTemp holds the bare service ids per customer, while the global PatientActivity
 * gets the same ids with station kinds put between them. GeneratedPatientCount links the stages:
 * once a draw fails, it caps what getLevelTotalPatient returns to the later loops.
 */
#include "Classes/level/LevelGeneration.h"

#include <algorithm>
#include <cstdint>

#include "Classes/state/DesignData.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace {

constexpr int MoreCustomerPowerUp = 3;
constexpr int MoreCustomerBonus = 2;

// Takes one number from the director's shared source, so an added, dropped or moved call changes
// what a given seed produces from there on.
std::uint32_t draw() { return engine::Director::get().random().nextU32(); }

bool isActivity(int value) { return value >= FirstActivityId && value <= LastActivityId; }

bool contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Goals by level, in groups of five levels: 101, 102, 103, X, 104, where X alternates
// between 105 and 101 (105 in groups 0, 1, 3, 5, 7, 9, 11).
std::vector<int> goalTable() {
    // Twelve groups of five give 60 entries. Level 24 is index 23, the fourth slot of group 4, and
    // gets 101; level 29 has the same slot in group 5 and gets 105.
    std::vector<int> goals;
    for (int group = 0; group < 12; ++group) {
        const bool activityGoal = group < 2 || group % 2 == 1;
        for (int goal : {101, 102, 103, activityGoal ? 105 : 101, 104}) goals.push_back(goal);
    }
    return goals;
}

struct ServiceLook {
    const char* name;
    const char* picture;
};

// How the activity goal names and pictures its service.
ServiceLook serviceLook(int activityId) {
    // Rows are found by id minus FirstActivityId, so their order matters; the assertion below
    // checks the number of rows but not their order. PrepareGoal passes the names to
    // MultiLanguage, so a changed spelling changes what is looked up.
    static const ServiceLook looks[] = {
        {"Ring", "PA_Accessories11.png"},          {"Earring", "PA_Accessories13.png"},
        {"Necklash", "PA_Accessories8.png"},       {"Braclate", "PA_Accessories6.png"},
        {"Braclate", "PA_Accessories12.png"},      {"lipstick", "PA_Accessories7.png"},
        {"Blush", "PA_Accessories1.png"},          {"Eyeliner", "PA_Accessories9.png"},
        {"EyeShadow", "PA_Accessories2.png"},      {"Nail Sharpner", "PA_Accessories10.png"},
        {"Nail Cleaner", "PA_Accessories14.png"},  {"Nail Perfume", "PA_Accessories15.png"},
        {"Nail Cutter", "PA_Accessories5.png"},    {"Nail Twizzer", "PA_Accessories4.png"},
        {"Nail Color", "WC_NailColor.png"},        {"Shoes", "PA_Accessories19.png"},
        {"Shoes", "PA_Accessories20.png"},         {"Shoes", "PA_Accessories21.png"},
        {"Shoes", "PA_Accessories22.png"},         {"Measure Tap", "PA_Accessories3.png"},
        {"Change", "WC_ChangeRoom.png"},           {"Hat", "WC_HateChange.png"},
        {"Cloth Pair", "PA_Think_ClothPairImg.png"},
        {"Cloth Selection", "PA_Think_ClothSelectionImg.png"},
        {"Rile Select", "PA_Accessories16.png"},   {"Rile Select", "PA_Accessories17.png"},
        {"Rile Select", "PA_Accessories18.png"},   {"Cloth Select", "PA_Accessories23.png"},
        {"Cloth Select", "PA_Accessories24.png"},  {"Cloth Select", "PA_Accessories25.png"},
    };
    static_assert(std::size(looks) == LastActivityId - FirstActivityId + 1);
    if (!isActivity(activityId)) return {"Change", "WC_ChangeRoom.png"};
    return looks[activityId - FirstActivityId];
}

std::string minutesText(int seconds) {
    // Ten minutes, 600 seconds, is the first value with two digits of its own: 125 seconds gives
    // "02", and secondsText gives "05" for the rest.
    return engine::format(seconds >= 600 ? "%d" : "0%d", seconds / 60);
}

std::string secondsText(int seconds) {
    const int rest = seconds % 60;
    return engine::format(rest > 9 ? "%d" : "0%d", rest);
}

}  // namespace

// The kinds returned lie outside the service ids 41..70, which lets checkForSameChair tell
// stations from services in one mixed list. The result 0 makes generateFinalActivitySteps leave
// the service out.
int stationKindOfActivity(int activityId) {
    if (activityId >= 41 && activityId <= 45) return 4;
    if (activityId >= 46 && activityId <= 49) return 5;
    if (activityId >= 50 && activityId <= 55) return 6;
    if (activityId >= 56 && activityId <= 60) return 7;
    if (activityId == 61) return 3;
    if (activityId == 62) return 8;
    if (activityId == 63) return 10;
    if (activityId == 64) return 9;
    if (activityId >= 65 && activityId <= 70) return 3;
    return 0;
}

void LevelGeneration::generateLevel() {
    // PrepeateAllPatientData sets this flag but does not clear it, so it must be reset before each
    // generation.
    isHintAvailable = false;
    DC_AutoUnlock();
    setupLevel();
    // Read after setupLevel, since the drawing in there may have lowered the customer count.
    LevelTotalPatientCount = getLevelTotalPatient();
    PrepareGoal();
}

void LevelGeneration::setupLevel() {
    const int level = WhichLevel;
    // Number of services planned: 3 at level 1, 9 at level 2, 99 at level 47. From level 48 the
    // formula reaches 101, and a random total from 90 to 100 replaces it, which costs one extra
    // draw.
    int total = level == 1 ? 3 : 2 * level + 5;
    if (level >= 15 && total >= 101) total = 90 + static_cast<int>(draw() % 11u);
    LevelTotalActivity = total;

    if (level < 15) {
        MaxOneActCount = MaxTwoActCount = MaxThreeActCount = MaxFourActCount = 0;
        LevelTotalPatient = total;
    } else if (level < 30) {
        // The quotas split the planned services so that their sum stays the same. Level 15 plans
        // 35 services: d is 5, so 25 customers take one and 5 take two, which makes 30 customers.
        const int d = 15 * total / 100;
        MaxOneActCount = total - 2 * d;
        MaxTwoActCount = d;
        MaxThreeActCount = MaxFourActCount = 0;
        LevelTotalPatient = total - d;
    } else if (level < 45) {
        // Level 30 plans 65 services: d is 6, giving 35 single, 6 double and 6 triple customers,
        // 47 in all. The largest plan comes at level 44 with 66 customers, or 68 with the
        // power-up, and PatientActivityTemp has to hold that many.
        const int d = total / 10;
        MaxOneActCount = total - 5 * d;
        MaxTwoActCount = MaxThreeActCount = d;
        MaxFourActCount = 0;
        LevelTotalPatient = total - 3 * d;
    } else {
        // Level 45 plans 95 services: d is 9, giving 14 single customers and 9 of each larger
        // kind. That is 41 customers, and 14 + 18 + 27 + 36 is 95 again.
        const int d = total / 10;
        MaxOneActCount = total - 9 * d;
        MaxTwoActCount = MaxThreeActCount = MaxFourActCount = d;
        LevelTotalPatient = total - 6 * d;
    }
    engine::log("%d = LevelTotalActivity: %d", level, LevelTotalActivity);
    engine::log("%d = LevelTotalPatient: %d", level, LevelTotalPatient);
    engine::log("%d = MaxOneActCount: %d = %d", level, MaxOneActCount, MaxOneActCount);
    engine::log("%d = MaxTwoActCount: %d = %d", level, MaxTwoActCount, MaxTwoActCount * 2);
    engine::log("%d = MaxThreeActCount: %d = %d", level, MaxThreeActCount, MaxThreeActCount * 3);
    engine::log("%d = MaxFourActCount: %d = %d\n", level, MaxFourActCount, MaxFourActCount * 4);

    UnlockActivityList.clear();
    for (int id = FirstActivityId; id <= LastActivityId; ++id) {
        if (DC_getActivityUnlockLevel(id) > level) continue;
        UnlockActivityList.push_back(id);
        engine::log("UnlockActivityList.at(%d) : %d", static_cast<int>(UnlockActivityList.size() - 1), id);
    }

    // Must come after the list above is filled, because the draws pick from it.
    PrepeateAllPatientData();
}

int LevelGeneration::getLevelTotalPatient() {
    int count = LevelTotalPatient;
    if (getPowerUpGoingToUse() == MoreCustomerPowerUp) count += MoreCustomerBonus;
    // A value of -1 means no cap. Zero is a real cap, left when not even the first customer got a
    // service.
    if (GeneratedPatientCount >= 0) count = std::min(count, GeneratedPatientCount);
    return count;
}

int LevelGeneration::getHintActivity() {
    if (Running_View != 1) return -1;
    engine::Store& store = engine::Director::get().store();
    for (int id = FirstActivityId; id <= LastActivityId; ++id) {
        // Looks for services that unlock at exactly this level. If two do, the lower id is
        // returned until its key is set in the store, then the other.
        if (DC_getActivityUnlockLevel(id) != WhichLevel) continue;
        if (!store.getBool(HintDoneKey(id))) return id;
    }
    return -1;
}

int LevelGeneration::filterActivity(int requested) {
    // A kind stays open while its counter is at most its quota, so quota + 1 customers can
    // take it; a fallback to the rule of 3 or 4 takes that kind twice when it succeeds.
    const bool twoOpen = TwoActUsed <= MaxTwoActCount;
    const bool threeOpen = ThreeActUsed <= MaxThreeActCount;
    const bool fourOpen = FourActUsed <= MaxFourActCount;
    switch (requested) {
        case 2:
            if (twoOpen) {
                ++TwoActUsed;
                return 2;
            }
            // A quota of 0 still counts as open once. At level 15 the quotas are 5, 0 and 0: after
            // six doubles, a further request for 2 raises ThreeActUsed to 1, finds 3 closed on the
            // second look, does the same with 4, and ends as 1.
            if (threeOpen) {
                ++ThreeActUsed;
                return filterActivity(3);
            }
            if (fourOpen) {
                ++FourActUsed;
                return filterActivity(4);
            }
            return 1;
        case 3:
            if (threeOpen) {
                ++ThreeActUsed;
                return 3;
            }
            if (twoOpen) {
                ++TwoActUsed;
                return 2;
            }
            if (fourOpen) {
                ++FourActUsed;
                return filterActivity(4);
            }
            return 1;
        case 4:
            if (fourOpen) {
                ++FourActUsed;
                return 4;
            }
            if (twoOpen) {
                ++TwoActUsed;
                return 2;
            }
            if (threeOpen) {
                ++ThreeActUsed;
                return 3;
            }
            return 1;
        default:
            // A request for 1 has no quota and passes unchanged.
            return requested;
    }
}

int LevelGeneration::getRandomUnlockActivity(std::vector<int> listSoFar) {
    // With a single available service, ruling out the previous one would leave nothing to draw, so
    // a repeat is allowed then.
    const bool avoidPrevious = UnlockActivityList.size() >= 2;
    auto passes = [&](int id) {
        return !contains(listSoFar, id) && !(avoidPrevious && id == PrevFirstActivity);
    };
    // With too few available services the draw below would never end (or divide by zero).
    if (std::none_of(UnlockActivityList.begin(), UnlockActivityList.end(), passes)) {
        engine::logFailedCheck("no available service left to draw", "getRandomUnlockActivity", __LINE__);
        return -1;
    }
    // Draws again until an id passes. Rejected draws also use up random numbers, so the count of
    // draws depends on the values drawn.
    for (;;) {
        const int id = UnlockActivityList[draw() % static_cast<std::uint32_t>(UnlockActivityList.size())];
        if (passes(id)) return id;
    }
}

void LevelGeneration::PrepeateAllPatientData() {
    // These resets must precede getLevelTotalPatient and the draws below; a cap or counters left
    // from an earlier run would shorten the level or close kinds too early.
    PrevFirstActivity = 0;
    TwoActUsed = ThreeActUsed = FourActUsed = 0;
    GeneratedPatientCount = -1;
    // One for the single kind plus one for each quota above zero. setupLevel fills the quotas in
    // the order two, three, four, so a request runs from 1 to kinds: at level 30 kinds is 3 and
    // the request is 1, 2 or 3.
    const std::uint32_t kinds = 1u + (MaxTwoActCount > 0 ? 1u : 0u) + (MaxThreeActCount > 0 ? 1u : 0u) +
                                (MaxFourActCount > 0 ? 1u : 0u);
    const int hint = getHintActivity();

    const int customers = getLevelTotalPatient();
    for (int i = 0; i < customers; ++i) {
        std::vector<int>& list = PatientActivityTemp[static_cast<std::size_t>(i)];
        list.clear();
        // The hint customer gets just this one service and uses no random draw. Storing it as
        // PrevFirstActivity keeps customer 1 from starting with it when there are two or more
        // services to choose from.
        if (i == 0 && hint != -1) {
            list.push_back(hint);
            PrevFirstActivity = hint;
            isHintAvailable = true;
        } else {
            const int services = filterActivity(static_cast<int>(draw() % kinds) + 1);
            for (int s = 0; s < services; ++s) {
                const int id = getRandomUnlockActivity(list);
                // The customer keeps the services drawn so far, even if that is fewer than the
                // quota counters were charged for.
                if (id == -1) break;
                list.push_back(id);
                // After the first pass this is the customer's own first service, which the list
                // already rules out. So the previous customer's first service is barred only as
                // this customer's first, not as a later one.
                PrevFirstActivity = list.front();
            }
            if (list.empty()) {
                // Nothing could be drawn at all: the level has only the customers made so far.
                GeneratedPatientCount = i;
                break;
            }
        }
        for (std::size_t j = 0; j < list.size(); ++j) {
            engine::log("PatientActivityTemp[%d] - %d : %d", i, static_cast<int>(j), list[j]);
        }
        engine::log("\n");
    }
    if (hint != -1) SelectedHintActivity = hint;

    std::vector<ActivityCount> counts;
    // Asked again because the draw may have set the cap; entries past it can still hold lists from
    // an earlier run.
    const int generated = getLevelTotalPatient();
    for (int i = 0; i < generated; ++i) {
        for (int id : PatientActivityTemp[static_cast<std::size_t>(i)]) {
            auto it = std::find_if(counts.begin(), counts.end(), [&](const ActivityCount& c) { return c.id == id; });
            if (it == counts.end()) {
                counts.push_back({id, 1});
            } else {
                ++it->count;
            }
        }
    }
    ActivityCount target;
    for (const ActivityCount& entry : counts) {
        engine::log("%d : %d", entry.id, entry.count);
        // The strict comparison lets the service met first win a tie: for 41, 43, 43, 41 both
        // counts are 2 and the target is 41. With no services the target stays id 0, count 0.
        if (entry.count > target.count) target = entry;
    }
    engine::log("Max : %d : %d", target.id, target.count);
    TargetActivity = target.id;
    if (Running_View == 1) {
        DC_setActivityTarget(target.id, target.count);
        // The activity goal counts services done in this level only.
        for (int id = FirstActivityId; id <= LastActivityId; ++id) DC_setCurrentLevelDoneActivityCount(id, 0);
    }

    generateFinalActivitySteps();
}

bool LevelGeneration::checkForSameChair(std::vector<int> steps, int kind) {
    // Searches from the back, past the services, to the station the customer is at. An empty list
    // has none, so the first service always gets its station entry.
    const auto station = std::find_if(steps.rbegin(), steps.rend(), [](int step) { return !isActivity(step); });
    return station != steps.rend() && *station == kind;
}

void LevelGeneration::generateFinalActivitySteps() {
    // In other views the steps, the coin target and the time limit keep the values they had.
    if (Running_View != 1) return;
    const int customers = getLevelTotalPatient();
    for (int i = 0; i < customers; ++i) {
        std::vector<int>& steps = PatientActivity[static_cast<std::size_t>(i)];
        steps.clear();
        // A station is entered again only when it differs from the last one: services 41, 42, 46
        // become 4, 41, 42, 5, 46, while 41, 46, 42 become 4, 41, 5, 46, 4, 42.
        for (int id : PatientActivityTemp[static_cast<std::size_t>(i)]) {
            const int kind = stationKindOfActivity(id);
            if (kind == 0) continue;
            if (!checkForSameChair(steps, kind)) steps.push_back(kind);
            steps.push_back(id);
        }
        for (std::size_t j = 0; j < steps.size(); ++j) {
            engine::log("PatientActivity[%d].at(%d) : %d", i, static_cast<int>(j), steps[j]);
        }
    }

    int coins = 0;
    for (int i = 0; i < customers; ++i) {
        for (int id : PatientActivityTemp[static_cast<std::size_t>(i)]) {
            const int c = DC_getActivityCoin(id);
            coins = coins + c;
            // Adds 20 and then 15 percent on top of the service's coins, dropping the fraction
            // after each step. A first service worth 30 goes from 30 to 36 and then, from 40.5, to
            // 40.
            coins = static_cast<int>(coins + c * 20.0 / 100);
            coins = static_cast<int>(coins + c * 15.0 / 100);
        }
    }
    // Takes off 5 percent, itself rounded down: 250 coins lose 12 and leave a target of 238.
    LevelCoinTarget = coins - static_cast<int>(coins * 5 / 100.0);

    int seconds = 0;
    for (int i = 0; i < customers; ++i) {
        for (int id : PatientActivityTemp[static_cast<std::size_t>(i)]) {
            // Each service adds its patience less 6 seconds, and the running sum is cut to whole
            // seconds every time. Two services with patience 20.5 give 14, then 28.
            seconds = static_cast<int>((DC_getActivityPatience(id) - 6.0f) + static_cast<float>(seconds));
            engine::log("LevelTotalSeconds add : %d", seconds);
        }
    }
    const float entry = DC_getCustomerEntryInterval();
    for (int quota : {MaxTwoActCount, MaxThreeActCount, MaxFourActCount}) {
        // Takes one entry interval per customer in the planned quotas, not per customer actually
        // drawn, and cuts the fraction after each quota. With 500 seconds, an interval of 2.5 and
        // a quota of 5, 487 remain.
        seconds = static_cast<int>(static_cast<float>(seconds) - entry * static_cast<float>(quota));
    }
    if (WhichLevel >= 6) seconds -= 60;
    LevelTotalSeconds = seconds;
}

void LevelGeneration::PrepareGoal() {
    LevelGoalType = goalTable();
    const int levels = static_cast<int>(LevelGoalType.size());
    int index = WhichLevel - 1;
    if (index < 0 || index >= levels) {
        engine::logFailedCheck("level outside the goal table", "PrepareGoal", __LINE__);
        // Levels past the table use its last entry, 104, and levels below 1 use its first, 101.
        index = std::clamp(index, 0, levels - 1);
    }
    LevelGoalSelected = LevelGoalType[static_cast<std::size_t>(index)];

    const std::string minutes = minutesText(LevelTotalSeconds);
    const std::string seconds = secondsText(LevelTotalSeconds);
    auto messages = [](const char* success, const char* fail) {
        setGoalSuccessMSG(MultiLanguage(success));
        setGoalFailMSG(MultiLanguage(fail));
    };
    switch (LevelGoalSelected) {
        case 101: {
            GoalPicture = "WL_Popup_Coin.png";
            // Translated one by one, in the order they are shown.
            const std::string earn = MultiLanguage("Earn");
            const std::string coinWord = MultiLanguage("Coins");
            // The goal names half the coin target, rounded down, while CoinTargetText below shows
            // the full number: 238 gives 119 here.
            GoalText = engine::format("%s %.0d %s", earn.c_str(), LevelCoinTarget / 2, coinWord.c_str());
            messages("Congrats!! You hit the coin target.", "Sorry!! You Failed To Hit The Coin Target.");
            break;
        }
        case 102:
            GoalPicture = "WL_Popup_userIcon.png";
            GoalText = MultiLanguage("Don't Loose Customer");
            messages("Congrats! You Serve All The Customer.", "Sorry!! You Loose The Customer.");
            break;
        case 103:
            GoalPicture = "WL_Popup_userIcon.png";
            GoalText = MultiLanguage("Don't Remove Tools From Storage");
            messages("Congrats! You Didn't Remove Tool From Storage.", "Sorry!! You Removed The Tool From Storage.");
            break;
        case 104:
            GoalPicture = "WL_Popup_Clock.png";
            GoalText = engine::format("%s %s:%s", MultiLanguage("Finish Within The Time Limit").c_str(),
                                      minutes.c_str(), seconds.c_str());
            messages("Congrats! You Completed The Level Within Time Limit.",
                     "Sorry!! You Failed To Complete The Level Within Time Limit.");
            break;
        case 105:
            // The activity target is set by PrepeateAllPatientData in this view only; elsewhere
            // the picture, the text and the messages stay as they were.
            if (Running_View == 1) {
                const ServiceLook look = serviceLook(DC_getActivityTargetName());
                GoalPicture = look.picture;
                // Translated one by one, in the order they are shown.
                const std::string perform = MultiLanguage("Perform");
                const std::string name = MultiLanguage(look.name);
                const std::string times = MultiLanguage("times");
                GoalText = engine::format("%s %s %d %s", perform.c_str(), name.c_str(), DC_getActivityTargetCount(),
                                          times.c_str());
                messages("Congrats! You Hit The Activity Target.", "Sorry!! You Failed To Hit The Activity Target.");
            }
            break;
    }

    // Set for every goal type, so the popup has the customer, coin and time figures whichever case
    // ran above.
    PatientCountText = engine::format("%d", LevelTotalPatientCount);
    CoinTargetText = engine::format("%d", LevelCoinTarget);
    TimeText = engine::format("%s:%s", minutes.c_str(), seconds.c_str());
}
