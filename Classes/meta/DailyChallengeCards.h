#pragma once

// The three daily challenge cards drawn for today, as the level map and the daily challenge
// popup read them.

constexpr int DailyChallengeCardCount = 3;
constexpr int DailyChallengeKindCount = 6;

// The challenge kind of card 0..2. A stored kind outside 0..5 (a damaged save) is logged and
// read as kind 0, so it can never index past the tables.
int DailyChallengeKindOfCard(int card);
// What a kind asks for in a day: 3 videos, 50 customers, 2 power-ups, 5 levels, 1000 coin
// awards, 3 levels without a lost customer.
int DailyChallengeTarget(int kind);
// Today's progress towards the card's target, as counted (it may pass the target).
int DailyChallengeProgress(int card);
bool DailyChallengeClaimed(int card);
// The card has reached its target and its coins have not been claimed.
bool DailyChallengeClaimable(int card);
// Some card of today waits to be claimed: the daily-challenge buttons show their mark.
bool AnyDailyChallengeClaimable();
