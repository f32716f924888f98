// The walk-through of a newly unlocked service: the level's first customer is led through its
// steps while nobody else comes in, the clock stands still and nobody loses patience; and the
// once-ever pointer at the serve-all button.

#include <algorithm>
#include <iterator>

#include "Classes/level/PlayArea.h"
#include "Classes/level/WalkThroughHint.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "engine/action/Actions.h"
#include "engine/director/Director.h"

using namespace engine;

namespace {

// Services simple enough that their first customer comes with no walk-through.
constexpr int NoWalkThrough[] = {44, 45, 47, 49, 50, 51, 53, 54};
constexpr int TutorialZ = 999;
constexpr int BoosterHintZ = 1000;

// How many services after it one walk-through also teaches: the other rail cloths, the other shoes.
int alsoTaught(int activity) {
    if (activity == 65 || activity == 68) return 2;
    if (activity == 56) return 3;
    return 0;
}

}  // namespace

bool PlayArea::hasWalkThrough(int activity) {
    return std::find(std::begin(NoWalkThrough), std::end(NoWalkThrough), activity) == std::end(NoWalkThrough);
}

void PlayArea::tutorialTick() {
    if (isHintAvailable && HintDropped == 0 && !hasWalkThrough(SelectedHintActivity)) {
        HintDropped = 1;
        isHintAvailable = false;
        CommonTopPanel->ActivateTopPanel();
    }
    // The walk-through waits for its customer to be on the floor.
    if (!isHintAvailable || SpawnedCount == 0) return;
    cancelCall("callGenerateCharacter");
    TutorialHint = WalkThroughHint::create();
    add(TutorialHint, TutorialZ, TutorialHintTag);
    TutorialHint->CreateHintFor(PatientActivity[0]);
    TutorialHint->HideHint();
    if (Character* first = getCustomer(NextCustomerTag - 1)) first->pauseProgress();
    stopUpdate();
}

void PlayArea::showTutorialStep() {
    if (isHintAvailable && TutorialHint) TutorialHint->ShowHint();
}

void PlayArea::endTutorial() {
    CommonTopPanel->ActivateTopPanel();
    startUpdate();
    isHintAvailable = false;
    Store& store = Director::get().store();
    // The service and those it also teaches are marked done in one flush.
    for (int k = 0; k <= alsoTaught(SelectedHintActivity); ++k) {
        store.setBool(HintDoneKey(SelectedHintActivity + k), true);
    }
    flushProgress();
    TutorialHint->detach();
    TutorialHint = nullptr;
    callRepeating("callGenerateCharacter", 0.1f, [this](float) { callGenerateCharacter(); });
    showBoosterHint(1.5f);
}

void PlayArea::showBoosterHint(float seconds) {
    Store& store = Director::get().store();
    if (!ServeAllOwned || store.getBool("HintForBoosterBtn")) return;
    store.setBool("HintForBoosterBtn", true);
    flushProgress();
    WalkThroughHint* hint = WalkThroughHint::create();
    add(hint, BoosterHintZ);
    hint->HintForUpgrade();
    hint->HideHint();
    hint->ShowHintForBooster();
    hint->run(act::sequence(act::wait(seconds), act::removeSelf()));
}
