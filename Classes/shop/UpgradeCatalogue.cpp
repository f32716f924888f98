/*
 * Turns the stored unit levels into the cards of the three upgrade tabs and writes raised levels
 * back after a purchase. Constant tables give each kind its key prefix, picture, place and prices.
 * The Append functions look up a kind's level, drop the kinds that don't qualify and let rowAt
 * fill in the price and texts for that level. They add to the caller's vector without clearing it,
 * and rows are plain copies, so after RaiseUpgradeLevels the caller has to clear its rows and
 * build them again to see the new step.
 */
#include "Classes/shop/UpgradeCatalogue.h"

#include <array>

#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "engine/base/Format.h"

namespace {

// A purchase raises units 0 to 4 together, each from its own level, while cards go by unit 0
// alone.
constexpr int UnitsPerKind = 5;
constexpr engine::Point ToolOffset{106, 237};
// Puts the picture 20 lower and 4 further left than ToolOffset.
constexpr engine::Point LaterToolOffset{102, 217};

using Prices = std::array<int, 3>;
constexpr Prices ToolPrices{400, 1000, 1400};

// prices[n - 1] is the cost of the step from level n, so three prices cover levels 1 to 3. The
// image pattern takes one number, the 1 or 2 that rowAt picks.
struct Kind {
    const char* prefix;
    const char* title;
    const char* image;
    float scale;
    engine::Point offset;
    Prices prices;
};

// The waiting chair has to stay first: AppendChairRows recognises it by comparing with entry 0.
// The table's order is also the card order.
constexpr Kind Chairs[] = {
    {"DC_WaitingChairLevelOf_", "Waiting Chair", "UP_WaitingChair_%d.png", 1.0f, {104, 237}, {100, 500, 900}},
    {"DC_JWChairLevelOf_", "Jeweler Chair", "UP_OrnamentsChair_%d.png", 1.2f, {104, 239}, {200, 800, 1200}},
    {"DC_MKChairLevelOf_", "MakeUp Chair", "UP_MakeUpChair_%d.png", 1.2f, {104, 236}, {500, 1200, 1600}},
    {"DC_NLChairLevelOf_", "Nail Chair", "UP_NailChair_%d.png", 1.25f, {107, 234}, {1000, 2000, 2400}},
};

// Some prefixes end in an underscore and some don't. They reach DC_getLevel exactly as written, so
// evening them out would ask for different keys.
constexpr Kind Tools[] = {
    {"DC_ChangeRoomLevelOf_", "Changing Room", "UP_ChangeRoom_%d.png", 1.0f, ToolOffset, ToolPrices},
    {"DC_HatchairLevelOf_", "Hat Selection", "UP_Hat_Tool_%d.png", 1.0f, ToolOffset, ToolPrices},
    {"DC_CLTHChairLevelOf_", "Cloth Showcase", "UP_Cloth_Tool_%d.png", 1.0f, ToolOffset, ToolPrices},
    {"DC_MakeupSetLevelOf", "Makeup Kit", "UP_Makeup_Tool_%d.png", 1.0f, ToolOffset, ToolPrices},
    {"DC_JewellarySetLevelOf", "Jewellery", "UP_Jwell_Tool_%d.png", 1.0f, ToolOffset, ToolPrices},
    {"DC_NailSetLevelOf", "Nail Tools", "UP_Nail_Tool_%d.png", 1.0f, ToolOffset, ToolPrices},
    {"DC_MachineLevelOf", "Sewing Machine", "UP_Machine_Tool_%d.png", 1.0f, ToolOffset, ToolPrices},
    {"DC_ShoesLevelOf", "Footwear", "UP_Shoes_Tool_%d.png", 1.0f, ToolOffset, ToolPrices},
};

// How a kind is suggested after its first step.
enum class Later {
    SameCard,      // each later step, picture where the first had it
    LowerPicture,  // each later step, the picture lower on the card (stations)
    OnceFull,      // the nail chair and set: nothing in between, then their finished card
};

// A recommendation: the kind, and from which map level each of its three suggestions holds.
struct Recommendation {
    Kind kind;
    std::array<int, 3> fromLevel;
    Later later;
};

constexpr engine::Point FullNailOffset{120, 219};

// The level a kind must be at for each of its three suggestions: at most 1, 2 and 3 (a locked
// kind, at 0, fits them all); the nail chair and set at most 1, then at least 4 (full), then at
// least 5, which no level reaches.
struct LevelTest {
    int level;
    bool atLeast;
};
constexpr std::array<LevelTest, 3> UsualTests{{{1, false}, {2, false}, {3, false}}};
constexpr std::array<LevelTest, 3> NailTests{{{1, false}, {4, true}, {5, true}}};

// Tests the kind's level only; the map level is checked by the caller. At level 2 a usual kind
// fails step 0 (2 <= 1) and fits step 1 (2 <= 2), while a nail kind fits no step until level 4.
bool fits(Later later, int step, int level) {
    const LevelTest test = (later == Later::OnceFull ? NailTests : UsualTests)[static_cast<std::size_t>(step)];
    return test.atLeast ? level >= test.level : level <= test.level;
}

// Each entry carries its own full Kind, apart from Chairs and Tools, so a price edited there
// doesn't change here. The popup charges the price of the row that was tapped, whichever table it
// came from.
constexpr Recommendation Recommended[] = {
    {{"DC_JWChairLevelOf_", "Jeweler Chair", "UP_OrnamentsChair_%d.png", 1.2f, ToolOffset, {200, 800, 1200}}, {12, 23, 28}, Later::SameCard},
    {{"DC_WaitingChairLevelOf_", "WaitingChair", "UP_WaitingChair_%d.png", 1.0f, ToolOffset, {100, 500, 900}}, {4, 13, 22}, Later::SameCard},
    {{"DC_MKChairLevelOf_", "Makeup Chair", "UP_MakeUpChair_%d.png", 1.2f, ToolOffset, {500, 1200, 1600}}, {5, 27, 37}, Later::SameCard},
    {{"DC_NLChairLevelOf_", "Nail Chair", "UP_NailChair_%d.png", 1.25f, ToolOffset, {1000, 2000, 2400}}, {7, 35, 38}, Later::OnceFull},
    {{"DC_JewellarySetLevelOf", "Jewellery", "UP_Jwell_Tool_%d.png", 1.0f, ToolOffset, {200, 800, 1200}}, {12, 23, 28}, Later::SameCard},
    {{"DC_MakeupSetLevelOf", "Makeup Kit", "UP_Makeup_Tool_%d.png", 1.0f, ToolOffset, {500, 1200, 1600}}, {5, 27, 37}, Later::SameCard},
    {{"DC_NailSetLevelOf", "Nail Tools", "UP_Nail_Tool_%d.png", 1.0f, ToolOffset, {1000, 2000, 2400}}, {7, 35, 38}, Later::OnceFull},
    {{"DC_HatchairLevelOf_", "Hat Selection", "UP_Hat_Tool_%d.png", 1.0f, ToolOffset, ToolPrices}, {6, 18, 39}, Later::LowerPicture},
    {{"DC_ChangeRoomLevelOf_", "Changing Room", "UP_ChangeRoom_%d.png", 1.0f, ToolOffset, ToolPrices}, {5, 12, 27}, Later::LowerPicture},
    {{"DC_CLTHChairLevelOf_", "Cloth Showcase", "UP_Cloth_Tool_%d.png", 1.0f, ToolOffset, ToolPrices}, {15, 40, 51}, Later::LowerPicture},
    {{"DC_MachineLevelOf", "Sewing Machine", "UP_Machine_Tool_%d.png", 1.0f, ToolOffset, ToolPrices}, {11, 42, 53}, Later::LowerPicture},
    {{"DC_ShoesLevelOf", "Footwear", "UP_Shoes_Tool_%d.png", 1.0f, ToolOffset, ToolPrices}, {11, 42, 53}, Later::LowerPicture},
};

// The row of a kind at level `level`; `firstGain` is the second line at level 1.
UpgradeRow rowAt(const Kind& kind, int level, const char* firstGain) {
    UpgradeRow row;
    row.keyPrefix = kind.prefix;
    // Levels 1 and 2 share picture 1; from level 3 on the card shows picture 2.
    row.image = engine::format(kind.image, level < 3 ? 1 : 2);
    row.scale = kind.scale;
    row.title = MultiLanguage(kind.title);
    row.imageOffset = kind.offset;
    switch (level) {
        case 1:
            row.price = kind.prices[0];
            row.text1 = MultiLanguage("Upgrade To Increase Customer Patience");
            row.text2 = MultiLanguage(firstGain);
            break;
        case 2:
            row.price = kind.prices[1];
            row.text1 = MultiLanguage("Upgrade To Get Extra Coins On Serving");
            row.text2 = MultiLanguage("Customer's Patience Increase");
            break;
        case 3:
            row.price = kind.prices[2];
            row.text1 = MultiLanguage("Upgrade To Get A Better Design");
            row.text2 = MultiLanguage("Customer's Patience Increase");
            break;
        // Price stays 0 and text2 stays empty here. The popup takes the empty text2 as its sign to
        // show the finished face without a price, so a text added here would bring the price panel
        // back.
        default:
            row.text1 = MultiLanguage("Fully Upgraded");
            break;
    }
    return row;
}

}  // namespace

// Outside view 1 each kind reads as level 0, which leaves the Chair and Tools tabs empty and
// nothing buyable.
int UpgradeLevel(const std::string& keyPrefix) { return Running_View == 1 ? DC_getLevel(keyPrefix, 0) : 0; }

// This is what keeps levels from passing 4: RaiseUpgradeLevels has no upper limit, so ask here
// before calling it.
bool IsUpgradeBuyable(int level) { return level >= 1 && level <= 3; }

void AppendChairRows(std::vector<UpgradeRow>& rows) {
    for (const Kind& kind : Chairs) {
        const int level = UpgradeLevel(kind.prefix);
        if (level < 1) continue;
        const bool waiting = std::string(kind.prefix) == Chairs[0].prefix;
        rows.push_back(rowAt(kind, level, waiting ? "Comfort Level Increase" : "Get More Coins"));
    }
}

void AppendToolsRows(std::vector<UpgradeRow>& rows) {
    for (const Kind& kind : Tools) {
        const int level = UpgradeLevel(kind.prefix);
        if (level >= 1) rows.push_back(rowAt(kind, level, "Get More Coins"));
    }
}

void AppendRecommendedRows(std::vector<UpgradeRow>& rows) {
    for (const Recommendation& suggestion : Recommended) {
        const int level = UpgradeLevel(suggestion.kind.prefix);
        // Takes the first step that fits both the kind's level and the map level, so a kind gets
        // one card at most. The step decides only where the picture sits; price and texts follow
        // the level. A jeweler chair at level 2 fails step 0 and is suggested by step 1 from map
        // level 23.
        for (int step = 0; step < 3; ++step) {
            const int fromLevel = suggestion.fromLevel[static_cast<std::size_t>(step)];
            if (!fits(suggestion.later, step, level) || WhichLevel < fromLevel) continue;
            // A copy, since the table is constant and the offset may change for this row.
            Kind kind = suggestion.kind;
            if (step > 0 && suggestion.later == Later::LowerPicture) kind.offset = LaterToolOffset;
            if (step > 0 && suggestion.later == Later::OnceFull) kind.offset = FullNailOffset;
            rows.push_back(rowAt(kind, level, "Get More Coins"));
            break;
        }
    }
}

void RaiseUpgradeLevels(const std::string& keyPrefix) {
    for (int unit = 0; unit < UnitsPerKind; ++unit) {
        const int level = DC_getLevel(keyPrefix, unit);
        // Units at 2, 2, 1, 0, 0 become 3, 3, 2, 0, 0: differences between units survive, and a
        // locked unit isn't opened by the purchase.
        if (level >= 1) DC_setLevel(keyPrefix, unit, level + 1);
    }
}
