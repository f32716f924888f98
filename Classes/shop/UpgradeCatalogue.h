#pragma once

#include <string>
#include <vector>

#include "engine/base/Geometry.h"

// What can be upgraded, what each step costs and promises, and what a purchase changes. A
// kind's units each keep a level in the design data: 0 locked, 1 to 3 upgradable, 4 full; the
// kind's level, as shown and priced, is unit 0's.

enum UpgradeTab : int { RecommendedTab = 0, ChairTab = 1, ToolsTab = 2 };

// One card's worth of data.
struct UpgradeRow {
    std::string keyPrefix;
    std::string image;
    float scale = 1;
    std::string title;
    engine::Point imageOffset;
    int price = 0;  // 0: no step on offer
    std::string text1;
    // Kept with the row, not shown; empty on the fully-upgraded face.
    std::string text2;
};

// The rows of each tab, appended in card order. Recommended reads `WhichLevel`.
void AppendChairRows(std::vector<UpgradeRow>& rows);
void AppendToolsRows(std::vector<UpgradeRow>& rows);
void AppendRecommendedRows(std::vector<UpgradeRow>& rows);

// The kind's level as cards show it.
int UpgradeLevel(const std::string& keyPrefix);
// Only the levels 1 to 3 have a next step to buy.
bool IsUpgradeBuyable(int level);
// Raises every unlocked unit of the kind by one; locked units stay locked. Written through the
// progress commit of the caller, so the levels stand or fall with the coins paid for them.
void RaiseUpgradeLevels(const std::string& keyPrefix);
