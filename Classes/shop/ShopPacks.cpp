/*
 * Holds the table of twelve packs and turns purchases into currency. CreditBoughtPacks goes
 * through the store's flags, one per product id, and hands what it finds to PayShopCurrency, which
 * pays through a currency bar if there is one and straight into the totals if not.
 * NearestCurrencyBar finds that bar for a node on screen.
 */
#include "Classes/shop/ShopPacks.h"

#include "Classes/bridge/PlatformConfig.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"

namespace {

constexpr int BarTag = 555;
constexpr int CollectCoinsCounter = 4;

// number counts from 1 while the id list counts from 0, so pack 5 takes entry 4.
constexpr ShopPack pack(int number, ShopTab tab, int card, int amount) {
    return {tab, card, amount, bridge::config::kProductIds[static_cast<std::size_t>(number - 1)]};
}

}  // namespace

// The amounts are the game's; the numbers inside the product ids are the store listing's.
const std::array<ShopPack, 12> ShopPacks = {
    pack(1, CoinTab, 0, 1500),     pack(2, CoinTab, 1, 3000),    pack(3, CoinTab, 2, 6000),
    pack(4, CoinTab, 3, 10000),    pack(5, DiamondTab, 0, 20),   pack(6, DiamondTab, 1, 70),
    pack(7, DiamondTab, 2, 140),   pack(8, DiamondTab, 3, 1000), pack(9, StoreTab, 0, 30),
    pack(10, StoreTab, 1, 90),     pack(11, StoreTab, 2, 180),   pack(12, StoreTab, 3, 2000),
};

const ShopPack& ShopPackAt(ShopTab tab, int card) {
    // Works only while the table keeps four packs per tab in card order, and for cards 0..3: store
    // card 1 is 2 * 4 + 1 = 9, the tenth entry.
    return ShopPacks[static_cast<std::size_t>(tab * 4 + card)];
}

int ShopVideoAmount(ShopTab tab) {
    switch (tab) {
        case CoinTab: return 100;
        case DiamondTab: return 5;
        case StoreTab: return 10;
    }
    return 0;
}

TopPanel* NearestCurrencyBar(engine::Node* node) {
    // Climbs from the node to the root, testing at each level the node itself and then its child
    // with the bar's tag, so the closest bar wins.
    for (engine::Node* n = node; n; n = n->parent()) {
        if (auto* bar = dynamic_cast<TopPanel*>(n)) return bar;
        if (auto* bar = dynamic_cast<TopPanel*>(n->childByTag(BarTag))) return bar;
    }
    return nullptr;
}

void PayShopCurrency(ShopTab tab, int amount, TopPanel* bar, engine::Point from) {
    if (amount <= 0) return;
    if (bar) {
        switch (tab) {
            case CoinTab: bar->AddCoinToPanel(amount, from); break;
            case DiamondTab: bar->AddDiamondToPanel(amount, from); break;
            case StoreTab: bar->AddStoreToPanel(amount, from); break;
        }
    } else {
        switch (tab) {
            case CoinTab: INCCoin(amount); break;
            case DiamondTab: INCDiamond(amount); break;
            case StoreTab: INCTools(amount); break;
        }
    }
    // Counts payments, not coins: 1500 coins add one step, as do 100.
    if (tab == CoinTab) incAchievment(CollectCoinsCounter, 1, 0);
}

int CreditBoughtPacks(TopPanel* bar, const std::function<engine::Point(const ShopPack&)>& from) {
    engine::Store& store = engine::Director::get().store();
    int paid = 0;
    for (const ShopPack& bought : ShopPacks) {
        const std::string flag(bought.productId);
        // Most calls find nothing, and a pack without its flag costs one lookup and no commit.
        if (!store.getBool(flag)) continue;
        ProgressCommit commit;
        // The flag is cleared before paying, so the next pass does not credit the same purchase
        // again.
        store.setBool(flag, false);
        engine::log("Pack paid : %s", flag.c_str());
        PayShopCurrency(bought.tab, bought.amount, bar, from(bought));
        ++paid;
    }
    return paid;
}
