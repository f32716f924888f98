/*
 * Works out the state of today's cards afresh on each call from stored values and counters. The
 * claimed flag and the kind share a key pattern of Running_View plus card number, and every kind
 * passes through DailyChallengeKindOfCard before it reaches the table.
 */
#include "Classes/meta/DailyChallengeCards.h"

#include <array>

#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/store/Store.h"

namespace {

// Indexed by the stored kind, so reordering the entries would change what cards already drawn ask
// for.
constexpr std::array<int, DailyChallengeKindCount> Targets{3, 50, 2, 5, 1000, 3};

}  // namespace

int DailyChallengeKindOfCard(int card) {
    int kind = engine::Director::get().store().getInt(engine::format("DailyChallenge_%d_%d", Running_View, card));
    if (kind < 0 || kind >= DailyChallengeKindCount) {
        engine::log("Daily challenge card %d holds kind %d; it is shown as kind 0", card, kind);
        return 0;
    }
    return kind;
}

int DailyChallengeTarget(int kind) { return Targets[static_cast<std::size_t>(kind)]; }

int DailyChallengeProgress(int card) { return getIsAchievmentCompleted(DailyChallengeKindOfCard(card)); }

bool DailyChallengeClaimed(int card) {
    return engine::Director::get().store().getBool(engine::format("FirstTimeComplet_%d_%d", Running_View, card));
}

bool DailyChallengeClaimable(int card) {
    // The test is >= because the count may run past the target: 3 of 2 power-ups still waits to be
    // claimed.
    return DailyChallengeProgress(card) >= DailyChallengeTarget(DailyChallengeKindOfCard(card)) &&
           !DailyChallengeClaimed(card);
}

bool AnyDailyChallengeClaimable() {
    for (int card = 0; card < DailyChallengeCardCount; ++card) {
        if (DailyChallengeClaimable(card)) return true;
    }
    return false;
}
