#pragma once

#include <array>
#include <functional>
#include <string_view>

#include "engine/base/Geometry.h"

class TopPanel;

namespace engine {
class Node;
}

// The currency packs on sale, the free video amounts, and the one way a bought pack or a video
// reward reaches the wallet.

// Shop tabs, which are also the currency bar's slots.
enum ShopTab : int { CoinTab = 0, DiamondTab = 1, StoreTab = 2 };

struct ShopPack {
    ShopTab tab;
    int card;  // 0..3 on its tab
    int amount;
    std::string_view productId;  // the store's listing, also the name of its purchase flag
};

// Pack n (1..12, the number `demoClass::getInApp` takes) is entry n - 1.
extern const std::array<ShopPack, 12> ShopPacks;
const ShopPack& ShopPackAt(ShopTab tab, int card);
// What a watched video pays on each tab.
int ShopVideoAmount(ShopTab tab);

// The currency bar of the level map the node is on: the node itself, an ancestor, or the bar an
// ancestor holds. Null away from the map.
TopPanel* NearestCurrencyBar(engine::Node* node);

// Credits `amount` of the tab's currency at once (and flushes): through the bar, whose icons
// fly from `from` in the bar's space, or straight into the store when there is no bar.
void PayShopCurrency(ShopTab tab, int amount, TopPanel* bar, engine::Point from);

// Pays every pack whose purchase flag is set. Each flag is cleared in the same commit as its
// credit, so a kill in between neither loses the pack nor pays it twice. `from` gives each
// flight's start in the bar's space. Returns how many packs were paid.
int CreditBoughtPacks(TopPanel* bar, const std::function<engine::Point(const ShopPack&)>& from);
