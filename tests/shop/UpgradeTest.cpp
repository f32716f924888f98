/*
 * Drives the shop's upgrade popup through the test harness: a test writes unit levels and balances
 * into the store, opens the popup over the map, taps cards, tabs or arrows, and moves the clock
 * forward before it looks again. What the popup offers follows from the stored levels and from the
 * global WhichLevel, so both have to be in place before it is created. Results are read from the
 * popup's rows and cards, and for purchases also from the live and committed store values. The
 * parameterised suites cover card contents, purchases and page counts, while the single tests
 * cover timing, restarts and lists that shrink.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Classes/shop/InsufficentGems.h"
#include "Classes/shop/UpgradePopup.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/meta/CurrencyBarFixture.h"

using meta_test::CurrencyBarTest;

namespace {

using Units = std::array<int, 5>;

constexpr const char* Waiting = "DC_WaitingChairLevelOf_";
constexpr const char* Jeweler = "DC_JWChairLevelOf_";
constexpr const char* MakeUp = "DC_MKChairLevelOf_";
constexpr const char* Nail = "DC_NLChairLevelOf_";
constexpr const char* JewelSet = "DC_JewellarySetLevelOf";
constexpr const char* Hat = "DC_HatchairLevelOf_";

// The order matters because tests pick kinds by index. Entries 0 to 3 are the kinds that fill the
// chair tab and entries 4 to 11 the ones that fill the tools tab, so inserting or moving an entry
// changes which tab the page tests populate.
constexpr const char* AllKinds[] = {Waiting,          Jeweler,          MakeUp,           Nail,
                                    "DC_ChangeRoomLevelOf_", Hat,        "DC_CLTHChairLevelOf_", "DC_MakeupSetLevelOf",
                                    JewelSet,         "DC_NailSetLevelOf", "DC_MachineLevelOf", "DC_ShoesLevelOf"};

class UpgradeTest : public CurrencyBarTest {
protected:
    // These are process-wide globals, so a flag or map level left by an earlier test would
    // otherwise decide how the next popup opens.
    void SetUp() override {
        CurrencyBarTest::SetUp();
        isUpgradeTap = false;
        isFromSuccess = false;
        WhichLevel = 1;
    }

    // Stores one level for each of a kind's five units under the prefix followed by 0 to 4, such
    // as DC_WaitingChairLevelOf_0. Level 0 is a locked unit and 4 a full one. The flush commits
    // the starting levels, so a later flush count or restart sees only what the purchase itself
    // added.
    void setUnits(const std::string& prefix, Units units) {
        for (int j = 0; j < 5; ++j) h.store().setInt(prefix + std::to_string(j), units[static_cast<std::size_t>(j)]);
        h.store().flush();
    }
    // Reads the levels back through the game's own accessor, so a key format that differed from
    // the one in setUnits would show up as a mismatch.
    Units units(const std::string& prefix) {
        Units out{};
        for (int j = 0; j < 5; ++j) out[static_cast<std::size_t>(j)] = DC_getLevel(prefix, j);
        return out;
    }

    // Opened from the map's upgrade button, or after a won level; shown once it has slid in.
    UpgradePopup* openUpgrades(bool afterWin = false) {
        // The map has to exist first, because the popup is added to it as a child. The flag is set
        // before create: with isFromSuccess the popup opens on the recommended tab, with
        // isUpgradeTap on the chairs.
        if (!bar) openMap();
        (afterWin ? isFromSuccess : isUpgradeTap) = true;
        popup = UpgradePopup::create();
        map->add(popup, 1000, UpgradePopup::MapTag);
        h.advance(0.8);
        return popup;
    }

    // Waits 1.1 s because a tab tap within a second of the previous change is ignored. ASSERT
    // macros need a void function, and a failure here leaves only this helper, not the test that
    // called it.
    void showTab(int tab) {
        ASSERT_TRUE(h.tap(popup->tabButton(tab)));
        h.advance(1.1);
        ASSERT_EQ(popup->tabOnScreen(), tab);
    }

    // The index counts through the whole tab, not the current page: with three cards a page, index
    // 3 is the first card of page two. It must be below the tab's card count, as nothing checks it
    // here.
    const UpgradePopup::Card& card(int index) {
        return popup->cards(popup->tabOnScreen())[static_cast<std::size_t>(index)];
    }

    UpgradePopup* popup = nullptr;
};

// One expected card. When listed is false the fields after it are not examined, and when fullFace
// is true the text is not compared, though the row's price still is and must be 0.
struct RowCase {
    const char* name;
    int tab;
    int whichLevel;
    const char* prefix;
    int level;
    bool listed;
    int price;
    const char* text;
    const char* picture;
    bool fullFace;
};

class UpgradeRows : public UpgradeTest, public ::testing::WithParamInterface<RowCase> {};

}  // namespace

// Only unit 0 gets a level, which is enough to determine the row. The recommended tab is reached
// by opening as after a win, the tools tab by tapping it.
TEST_P(UpgradeRows, ACardShowsItsKindsLevelPriceAndPromise) {
    const RowCase& c = GetParam();
    WhichLevel = c.whichLevel;
    setUnits(c.prefix, {c.level, 0, 0, 0, 0});
    openUpgrades(c.tab == RecommendedTab);
    if (c.tab == ToolsTab) showTab(ToolsTab);
    ASSERT_EQ(popup->tabOnScreen(), c.tab);
    const std::vector<UpgradeRow>& rows = popup->rows(c.tab);
    // Searches by prefix because other kinds may be listed too: even a locked kind can appear
    // among the recommendations. If there is no match, the index stops at rows.size(), which is
    // what the listed check relies on. The same index then selects the card, so rows and cards
    // must stay in the same order.
    std::size_t at = 0;
    while (at < rows.size() && rows[at].keyPrefix != c.prefix) ++at;
    ASSERT_EQ(at < rows.size(), c.listed);
    if (!c.listed) return;
    EXPECT_EQ(rows[at].price, c.price);
    const UpgradePopup::Card& shown = card(static_cast<int>(at));
    EXPECT_EQ(shown.picture->pictureName(), c.picture);
    EXPECT_EQ(shown.fullyUpgraded->isVisible(), c.fullFace);
    EXPECT_EQ(shown.pricePanel->isVisible(), !c.fullFace);
    if (!c.fullFace) {
        EXPECT_EQ(shown.text->text(), c.text);
        EXPECT_EQ(shown.price->text(), std::to_string(c.price));
    }
    int lit = 0;
    for (engine::Sprite* dot : shown.dots) lit += dot->pictureName() == "ToolUpgrade_DotCount_2.png";
    // A lit dot stands for a step already taken: level 1 lights none, level 3 lights two and level
    // 4 lights three. The outer max keeps a locked kind at 0 instead of -1.
    EXPECT_EQ(lit, std::max(0, std::min(c.level, 4) - 1));
}

// Neighbouring cases pin the thresholds: the jewellery set is recommended at map level 12 but not
// 11, and the full nail chair at 35 but not 34. The jewellery set's first step costs 400 on the
// tools tab at map level 1 and 200 as a recommendation at level 12.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, UpgradeRows,
    ::testing::Values(
        RowCase{"WaitingChairFirstStep", ChairTab, 1, Waiting, 1, true, 100, "Upgrade To Increase Customer Patience",
                "UP_WaitingChair_1.png", false},
        RowCase{"MakeUpChairSecondStep", ChairTab, 1, MakeUp, 2, true, 1200, "Upgrade To Get Extra Coins On Serving",
                "UP_MakeUpChair_1.png", false},
        RowCase{"NailChairLastStep", ChairTab, 1, Nail, 3, true, 2400, "Upgrade To Get A Better Design",
                "UP_NailChair_2.png", false},
        RowCase{"FullChair", ChairTab, 1, Jeweler, 4, true, 0, "", "UP_OrnamentsChair_2.png", true},
        RowCase{"LockedChairIsNotListed", ChairTab, 1, Jeweler, 0, false, 0, "", "", false},
        RowCase{"JewellerySetAsATool", ToolsTab, 1, JewelSet, 1, true, 400, "Upgrade To Increase Customer Patience",
                "UP_Jwell_Tool_1.png", false},
        RowCase{"JewellerySetRecommended", RecommendedTab, 12, JewelSet, 1, true, 200,
                "Upgrade To Increase Customer Patience", "UP_Jwell_Tool_1.png", false},
        RowCase{"RecommendedBelowItsLevel", RecommendedTab, 11, JewelSet, 1, false, 0, "", "", false},
        RowCase{"LockedKindRecommendedAsFull", RecommendedTab, 12, JewelSet, 0, true, 0, "", "UP_Jwell_Tool_1.png",
                true},
        RowCase{"HatLaterStep", RecommendedTab, 18, Hat, 2, true, 1000, "Upgrade To Get Extra Coins On Serving",
                "UP_Hat_Tool_1.png", false},
        // The nail chair and set are suggested for their first step, then only once full.
        RowCase{"NailChairMiddleStepNotRecommended", RecommendedTab, 40, Nail, 2, false, 0, "", "", false},
        RowCase{"NailSetMiddleStepNotRecommended", RecommendedTab, 40, "DC_NailSetLevelOf", 3, false, 0, "", "",
                false},
        RowCase{"FullNailChairRecommendedAsFinished", RecommendedTab, 35, Nail, 4, true, 0, "", "UP_NailChair_2.png",
                true},
        RowCase{"FullNailChairBelowItsMapLevel", RecommendedTab, 34, Nail, 4, false, 0, "", "", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeTest, AtLevelThreeNothingIsRecommendedAndTheAfterWinPopupTakesItselfAway) {
    WhichLevel = 3;
    for (const char* kind : AllKinds) setUnits(kind, {1, 1, 0, 0, 0});
    openMap();
    isFromSuccess = true;
    popup = UpgradePopup::create();
    map->add(popup, 1000, UpgradePopup::MapTag);
    // The popup removes itself from the map, which could destroy it. This extra reference keeps
    // the object alive so that isAttached can still be asked afterwards.
    engine::RefPtr<UpgradePopup> keep(popup);
    EXPECT_TRUE(popup->rows(RecommendedTab).empty());
    h.advance(0.12);
    EXPECT_FALSE(popup->isAttached());
    EXPECT_FALSE(isFromSuccess);
}

// Levels of the five units before and after one tap. For a refused purchase the two arrays are
// equal.
struct BuyCase {
    const char* name;
    Units before;
    int coins;
    bool bought;
    Units after;
};

class UpgradeBuy : public UpgradeTest, public ::testing::WithParamInterface<BuyCase> {};

TEST_P(UpgradeBuy, APurchaseRaisesEveryUnlockedUnitAndDebitsUnitZerosPrice) {
    const BuyCase& c = GetParam();
    setUnits(Waiting, c.before);
    setBalances(c.coins, 50, 50);
    openUpgrades();
    // Price and flush count are taken before the tap, since the row is rebuilt later with the next
    // step's price and the setup has already flushed.
    const int price = popup->rows(ChairTab)[0].price;
    const std::size_t flushes = h.store().flushCount();
    ASSERT_TRUE(h.tap(card(0).card));
    EXPECT_EQ(units(Waiting), c.after);
    if (c.bought) {
        EXPECT_EQ(committedInt("GameCoin"), c.coins - price);
        // The levels and the coins in one commit.
        EXPECT_EQ(h.store().flushCount(), flushes + 1);
        EXPECT_EQ(committedInt(std::string(Waiting) + "0"), c.after[0]);
    } else {
        EXPECT_EQ(getCoin(), c.coins);
    }
    h.step();
    bool shortage = false;
    for (engine::Node* child : popup->children()) shortage = shortage || dynamic_cast<InsufficentGems*>(child);
    // Two refusals are told apart here: too few coins for a buyable level must bring up the
    // shortage popup, while a full kind must be refused without one.
    EXPECT_EQ(shortage, !c.bought && IsUpgradeBuyable(c.before[0]));
    h.advance(1.3);
    if (c.bought) {
        // The row's picture changes at level 3, so going from 1 to 2 keeps the first picture and
        // going from 2 to 3 switches to the second.
        EXPECT_EQ(popup->rows(ChairTab)[0].image, c.after[0] >= 3 ? "UP_WaitingChair_2.png" : "UP_WaitingChair_1.png");
        EXPECT_EQ(card(0).fullyUpgraded->isVisible(), c.after[0] == 4);
    }
}

// 100 and 99 coins sit on either side of the first step's price. In the mixed case unit 0 is at
// level 2, so 500 coins pay for everything: units 0, 1 and 3 each rise by one and the locked units
// 2 and 4 stay at 0.
INSTANTIATE_TEST_SUITE_P(
    Levels, UpgradeBuy,
    ::testing::Values(BuyCase{"ExactlyThePrice", {1, 1, 0, 0, 0}, 100, true, {2, 2, 0, 0, 0}},
                      BuyCase{"OneCoinShort", {1, 1, 0, 0, 0}, 99, false, {1, 1, 0, 0, 0}},
                      BuyCase{"UnitsAtDifferentLevels", {2, 1, 0, 3, 0}, 500, true, {3, 2, 0, 4, 0}},
                      BuyCase{"LastStepToFull", {3, 3, 3, 3, 3}, 5000, true, {4, 4, 4, 4, 4}},
                      BuyCase{"FullIsNotForSale", {4, 4, 0, 0, 0}, 5000, false, {4, 4, 0, 0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpgradeTest, ACardTappedBeforeTheRefreshIsNotChargedTheOldPrice) {
    setUnits(Waiting, {1, 0, 0, 0, 0});
    setBalances(5000, 50, 50);
    openUpgrades();
    ASSERT_TRUE(h.tap(card(0).card));
    ASSERT_EQ(getCoin(), 4900);
    // The card is idle again after about 1.1 s; the refresh comes at 1.2 s.
    h.advance(1.15);
    // This tap falls at 1.15 s, when the card answers again but still shows the old price of 100.
    // It must change nothing. After the refresh the same card costs 500, taking 4900 to 4400.
    ASSERT_TRUE(h.tap(card(0).card));
    EXPECT_EQ(getCoin(), 4900);
    h.advance(0.2);
    ASSERT_TRUE(h.tap(card(0).card));
    EXPECT_EQ(getCoin(), 4400);
    EXPECT_EQ(DC_getLevel(Waiting, 0), 3);
}

TEST_F(UpgradeTest, AKillAfterAPurchaseKeepsTheLevelsWithTheCoinsPaid) {
    setUnits(MakeUp, {2, 2, 0, 0, 0});
    setBalances(2000, 50, 50);
    openUpgrades();
    ASSERT_TRUE(h.tap(card(0).card));
    // Nothing is flushed by the test after the tap, so whatever survives was committed by the
    // purchase: levels 2 to 3, and 2000 less 1200 leaves 800.
    killAndRestart();
    EXPECT_EQ(units(MakeUp), (Units{3, 3, 0, 0, 0}));
    EXPECT_EQ(getCoin(), 800);
}

struct PageCase {
    int chairs;  // unlocked chair kinds
    int pages;
    bool arrows;
};

class UpgradePages : public UpgradeTest, public ::testing::WithParamInterface<PageCase> {};

// The page count is the card count divided by three, rounded up, so three chairs fit on one page
// and a fourth opens a second. With a single page the arrows are scaled to zero and there is
// nothing to turn.
TEST_P(UpgradePages, ThreeCardsAPageWithArrowsThatDimAtTheEnds) {
    const PageCase& c = GetParam();
    for (int k = 0; k < c.chairs; ++k) setUnits(AllKinds[k], {1, 0, 0, 0, 0});
    openUpgrades();
    EXPECT_EQ(popup->pageCount(ChairTab), c.pages);
    EXPECT_EQ(popup->nextArrow()->scale(), c.arrows ? 1.0f : 0.0f);
    if (!c.arrows) return;
    ASSERT_TRUE(h.tap(popup->prevArrow()));
    h.advance(0.6);
    EXPECT_EQ(popup->page(), 1) << "a dimmed arrow does not answer";
    for (int page = 2; page <= c.pages; ++page) {
        ASSERT_TRUE(h.tap(popup->nextArrow()));
        h.advance(0.6);
        EXPECT_EQ(popup->page(), page);
    }
    EXPECT_EQ(popup->nextArrow()->opacity(), 150);
    EXPECT_EQ(popup->prevArrow()->opacity(), 255);
    // The last card is on screen.
    EXPECT_TRUE(h.tapPoint(popup->cards(ChairTab).back().card).has_value());
    // The layer's position is compared as well as tapped for, because a turn past the end would
    // show as a shift even if the page number were held.
    const float x = popup->tabLayer(ChairTab)->x();
    ASSERT_TRUE(h.tap(popup->nextArrow()));
    h.advance(0.6);
    EXPECT_EQ(popup->tabLayer(ChairTab)->x(), x) << "a dimmed arrow does not answer";
}

INSTANTIATE_TEST_SUITE_P(Counts, UpgradePages,
                         ::testing::Values(PageCase{3, 1, false}, PageCase{4, 2, true}));

TEST_F(UpgradeTest, EightToolsMakeThreePagesAndAQuickSecondTurnEndsOnAPage) {
    for (int k = 4; k < 12; ++k) setUnits(AllKinds[k], {1, 0, 0, 0, 0});
    setUnits(Waiting, {1, 0, 0, 0, 0});
    openUpgrades();
    showTab(ToolsTab);
    ASSERT_EQ(popup->pageCount(ToolsTab), 3);
    ASSERT_TRUE(h.tap(popup->nextArrow()));
    h.advance(0.35);
    // The second tap comes only 0.35 s after the first, sooner than the 0.6 s other tests allow
    // for a turn. Landing exactly two window widths to the left shows that the offset ends on page
    // three and not part way.
    ASSERT_TRUE(h.tap(popup->nextArrow()));
    h.advance(0.8);
    EXPECT_EQ(popup->page(), 3);
    EXPECT_EQ(popup->tabLayer(ToolsTab)->x(), -2 * engine::Director::get().windowSize().width);
    EXPECT_EQ(popup->nextArrow()->opacity(), 150);
}

TEST_F(UpgradeTest, BuyingTheOnlyCardOfALaterPageBringsTheTabBackToItsLastPage) {
    // Four recommendations at map level 5: a step each, none offered again after it is bought.
    WhichLevel = 5;
    setUnits(Waiting, {1, 0, 0, 0, 0});
    setUnits(MakeUp, {1, 0, 0, 0, 0});
    setUnits("DC_MakeupSetLevelOf", {1, 0, 0, 0, 0});
    setUnits("DC_ChangeRoomLevelOf_", {1, 0, 0, 0, 0});
    setBalances(10000, 50, 50);
    openUpgrades(true);
    ASSERT_EQ(popup->tabOnScreen(), RecommendedTab);
    ASSERT_EQ(popup->rows(RecommendedTab).size(), 4u);
    ASSERT_TRUE(h.tap(popup->nextArrow()));
    h.advance(0.6);
    // Index 3 is alone on page two. Buying it leaves three rows, which fit on one page, so the
    // popup has to go back to page one instead of showing an empty page.
    ASSERT_TRUE(h.tap(popup->cards(RecommendedTab)[3].card));
    h.advance(1.3);
    EXPECT_EQ(popup->rows(RecommendedTab).size(), 3u);
    EXPECT_EQ(popup->page(), 1);
    EXPECT_EQ(popup->tabLayer(RecommendedTab)->x(), 0);
    EXPECT_TRUE(h.tapPoint(popup->cards(RecommendedTab)[0].card).has_value());

    // Each purchase drops its row after the refresh, so the next recommendation moves up to index
    // 0. Three rounds empty the list and bring up the message.
    for (int k = 0; k < 3; ++k) {
        ASSERT_TRUE(h.tap(popup->cards(RecommendedTab)[0].card));
        h.advance(1.3);
    }
    EXPECT_TRUE(popup->rows(RecommendedTab).empty());
    ASSERT_NE(popup->emptyMessage(RecommendedTab), nullptr);
    EXPECT_EQ(popup->emptyMessage(RecommendedTab)->text(), "No Recommendation Yet! Come Later.");
}

TEST_F(UpgradeTest, TheSelectedTabAndATabWithinASecondOfAChangeDoNothing) {
    setUnits(Waiting, {1, 0, 0, 0, 0});
    openUpgrades();
    ASSERT_TRUE(h.tap(popup->tabButton(ChairTab)));
    // Counted straight after the tap: a tab change would have put an action on the backdrop, so
    // zero means none was started.
    EXPECT_EQ(popup->backdrop()->actionCount(), 0u);
    ASSERT_TRUE(h.tap(popup->tabButton(ToolsTab)));
    h.advance(0.5);
    ASSERT_TRUE(h.tap(popup->tabButton(RecommendedTab)));
    EXPECT_EQ(popup->tabOnScreen(), ToolsTab);
    h.advance(0.6);
    // 1.1 s after the change the tools have finished sliding in, undisturbed by the ignored tap.
    // Only a chair is unlocked, hence the message in place of cards.
    EXPECT_EQ(popup->tabLayer(ToolsTab)->position(), (engine::Point{0, 0}));
    EXPECT_EQ(popup->emptyMessage(ToolsTab)->text(), "Sorry, Cabin Is Locked Now.");
}
