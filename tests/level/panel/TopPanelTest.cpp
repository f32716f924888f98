/*
 * Checks the level's top bar (clock, coins, stars, served customers) by driving a real panel with
 * simulated time and reading back its nodes, sounds and the stored level result. Money takes two
 * routes: a bill or bonus joins the level total the moment it is added, while the bar and its
 * label follow only after the flying coins land. A star counts later still, once its fill has
 * started. Tests that expect stars therefore let time pass before stopTimer, which writes the
 * result that the getCurLevel functions return. The parameterised suites reuse the same fixture
 * with tables of amounts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "Classes/level/CommonPlayAreaTopPanel.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/support/Harness.h"

using engine::Point;

namespace {

// Stands in for the salon floor: it only counts the time-over calls.
class TestFloor : public engine::Layer, public CommonPlayAreaTopPanel::Floor {
public:
    static TestFloor* create() { return engine::create<TestFloor>(); }
    // Counts instead of setting a flag, so a test can tell a single time-over from a repeated one.
    void TimerOverCallback() override { ++timeOvers; }
    int timeOvers = 0;
};

// Where bills and praise words start. The panel's direct children are compared with it
// unconverted, so it is in the panel's own coordinates.
constexpr Point BilledAt{600, 300};

// Each test gets a panel showing 03:00, ten customers and a target of 100 coins, so that a number
// of coins is also the bar's percentage. The clock stands until a test calls ActivateTopPanel.
class TopPanelTest : public test::GameTest {
protected:
    void SetUp() override {
        // These globals outlive a test, so they are put back before the panel is built. View 1 is
        // also the one in which a bill pops a coin at the billing computer.
        Running_View = 1;
        IPAD_ADJUST = 0;
        LanguageID = 0;
        towerPositions.clear();
        scene = engine::Scene::create();
        floor = TestFloor::create();
        scene->add(floor);
        panel = CommonPlayAreaTopPanel::create();
        ASSERT_NE(panel, nullptr);
        // The floor is handed to the panel in no other way than as its parent, and its
        // TimerOverCallback is what the countdown tests count.
        floor->add(panel, 100);
        panel->setTimer(3, 0);
        panel->setCustomerTarget(10);
        panel->setCoinTarget(100);
        engine::Director::get().runWithScene(scene);
        // One frame with the scene running, so that tests start from a panel already on stage.
        h.step();
    }

    // The colon drawn between the two labels is a node of its own; the one put in here is only for
    // readable comparisons.
    std::string clockText() const { return panel->minutesLabel()->text() + ":" + panel->secondsLabel()->text(); }

    std::size_t plays(const std::string& file) { return h.audio().playsOf(file).size(); }

    // Recognises bill and bonus coins by their picture among the panel's direct children. A coin
    // that has landed is still listed until the panel removes it.
    std::vector<engine::Sprite*> flyingCoins() const {
        std::vector<engine::Sprite*> coins;
        for (engine::Node* child : panel->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            if (sprite && sprite->pictureName() == "CommonCoinOnDesk.png") coins.push_back(sprite);
        }
        return coins;
    }

    // Looks at direct children only, which is where the tips, bill and praise texts are added.
    // Texts nested deeper in the panel's pictures are not searched.
    std::vector<engine::Label*> labelsWhere(const std::function<bool(const std::string&)>& match) const {
        std::vector<engine::Label*> labels;
        for (engine::Node* child : panel->children()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            if (label && match(label->text())) labels.push_back(label);
        }
        return labels;
    }
    std::vector<engine::Label*> labelsReading(const std::string& text) const {
        return labelsWhere([&](const std::string& shown) { return shown == text; });
    }

    // Every node under `root`, root excluded, parents before children.
    static std::vector<engine::Node*> subtree(engine::Node* root) {
        std::vector<engine::Node*> nodes;
        for (engine::Node* child : root->children()) {
            nodes.push_back(child);
            // Recursing right after pushing the child gives the parents-first order, so a search
            // from the front meets a node before anything hanging on it.
            for (engine::Node* below : subtree(child)) nodes.push_back(below);
        }
        return nodes;
    }

    // The picture a sprite or a progress bar shows; empty for other nodes.
    static std::string pictureOf(const engine::Node* node) {
        if (auto* sprite = dynamic_cast<const engine::Sprite*>(node)) return sprite->pictureName();
        // A progress bar is not a sprite itself; its picture belongs to the sprite it wraps.
        if (auto* bar = dynamic_cast<const engine::ProgressTimer*>(node)) return bar->sprite()->pictureName();
        return {};
    }

    // The parent is a parameter because bill bursts hang on the panel while a praise word carries
    // its own particles.
    std::vector<engine::ParticleSystem*> particlesOn(engine::Node* parent, const std::string& file) const {
        std::vector<engine::ParticleSystem*> found;
        for (engine::Node* child : parent->children()) {
            auto* particles = dynamic_cast<engine::ParticleSystem*>(child);
            if (particles && particles->file() == file) found.push_back(particles);
        }
        return found;
    }

    // The coins reach the bar, and the star checks after it have started their fills.
    void settleBar() { h.advance(0.3); }

    engine::Scene* scene = nullptr;
    TestFloor* floor = nullptr;
    CommonPlayAreaTopPanel* panel = nullptr;
};

TEST_F(TopPanelTest, CoinIconSitsWhereCoinsLandAndLabelsSitOnTheirBoxes) {
    // The icon's position is relative to its parent, so it is converted to world coordinates
    // before it is compared with the point the coins fly to.
    Point icon = panel->coinIcon()->parent()->toWorld(panel->coinIcon()->position());
    EXPECT_EQ(icon, panel->coinFlyTarget());
    EXPECT_EQ(panel->coinFlyTarget(), (Point{484, 619}));

    engine::Rect background = panel->background()->box();
    EXPECT_FLOAT_EQ(background.maxY(), 640);
    EXPECT_FLOAT_EQ(background.midX(), 568);

    // Served and target labels meet at the centre of the customer panel.
    Point counter = panel->servedLabel()->parent()->toWorld(panel->servedLabel()->position());
    // One point serves both labels: the served label is anchored at its right edge and the target
    // label at its left, so "00/" and "10" read as one text whatever their widths.
    EXPECT_EQ(counter, (Point{385, 618}));

    // Where the stars stand along the bar, as fractions of its width. The third stands at 0.95
    // although it is earned only at 100 %, so these are drawing positions, not the thresholds.
    const float along[3] = {0.5f, 0.75f, 0.95f};
    const float barWidth = panel->coinBar()->size().width;
    for (int star = 1; star <= 3; ++star) {
        SCOPED_TRACE(star);
        EXPECT_FLOAT_EQ(panel->starBackground(star)->x(), barWidth * along[star - 1]);
        EXPECT_FLOAT_EQ(panel->starFill(star)->percentage(), 0);
    }
}

TEST_F(TopPanelTest, EveryPictureHangsOnItsParentAtItsPlace) {
    struct View {
        const char* picture;
        const char* parent;  // empty: the panel itself
        int z;
        Point position;
        Point anchor;
    };
    const Point centred{0.5f, 0.5f};
    const View views[] = {
        {"PA_TopPanel_BG.png", "", 1, {568, 640}, {0.5f, 1}},
        {"PA_TopPanel_CP_BG.png", "PA_TopPanel_BG.png", 2, {274, 29}, centred},
        {"PA_TopPanel_CP_ProgressFill.png", "PA_TopPanel_CP_BG.png", 3, {115, 16}, centred},
        {"PA_TopPanel_CP_CoinUPCoin.png", "PA_TopPanel_CP_BG.png", 4, {17, 16}, centred},
        {"PA_TopPanel_CustomerBGPanel.png", "PA_TopPanel_BG.png", 2, {77, 28}, centred},
        {"PA_TopPanel_CustomerBG.png", "PA_TopPanel_BG.png", 2, {-262, 49}, centred},
        {"PA_TopPanel_TimerBG.png", "PA_TopPanel_BG.png", 2, {451, 28}, centred},
    };
    // Taken once for the whole table, as nothing is added to or removed from the panel during this
    // test.
    const std::vector<engine::Node*> nodes = subtree(panel);
    for (const View& v : views) {
        SCOPED_TRACE(v.picture);
        // Takes the first node with the picture. The coin icon shares its picture with the coin
        // that pops at the billing computer, but no bill has been added here, so the match is the
        // icon.
        auto found = std::find_if(nodes.begin(), nodes.end(),
                                  [&](const engine::Node* n) { return pictureOf(n) == v.picture; });
        ASSERT_NE(found, nodes.end());
        const engine::Node* node = *found;
        // The panel has no picture to be named by, so a node hanging directly on it is reported
        // with an empty parent, as in the table.
        EXPECT_EQ(node->parent() == panel ? std::string() : pictureOf(node->parent()), v.parent);
        EXPECT_EQ(node->z(), v.z);
        EXPECT_EQ(node->position(), v.position);
        EXPECT_EQ(node->anchor(), v.anchor);
    }

    // The coin bar and the star fills grow from the left and start empty.
    std::vector<engine::ProgressTimer*> bars{panel->coinBar()};
    for (int star = 1; star <= 3; ++star) {
        SCOPED_TRACE(star);
        EXPECT_EQ(panel->starBackground(star)->parent(), panel->coinBar());
        EXPECT_EQ(panel->starBackground(star)->z(), 6);
        EXPECT_FLOAT_EQ(panel->starBackground(star)->y(), panel->coinBar()->size().height / 2 - 6);
        EXPECT_EQ(pictureOf(panel->starFill(star)), "PA_TopPanel_CP_StarFill.png");
        EXPECT_EQ(panel->starFill(star)->z(), 3);
        EXPECT_EQ(panel->starFill(star)->position(), (Point{15, 15}));
        bars.push_back(panel->starFill(star));
    }
    for (const engine::ProgressTimer* bar : bars) {
        EXPECT_EQ(bar->type(), engine::ProgressTimer::Type::Bar);
        EXPECT_EQ(bar->midpoint(), (Point{0, 0.5f}));
        EXPECT_EQ(bar->changeRate(), (Point{1, 0}));
        EXPECT_FLOAT_EQ(bar->percentage(), 0);
    }
}

TEST_F(TopPanelTest, LabelsUseThePanelFontInTheirPlaces) {
    using engine::Color4B;
    using engine::TextAlign;
    // The panel offers no accessor for the colon, so it is found among the siblings of the minutes
    // label.
    const engine::Label* colon = nullptr;
    for (engine::Node* child : panel->minutesLabel()->parent()->children()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (label && label->text() == ":") colon = label;
    }
    ASSERT_NE(colon, nullptr);
    struct Case {
        const char* name;
        const engine::Label* label;
        const char* text;
        float size;
        Color4B color;
        int outline;
        Point position;
        Point anchor;
        TextAlign align;
    };
    // The clock's anchors keep its parts from overlapping: the minutes end at x 54, the colon ends
    // at 61 and the seconds begin at 62, so a change of digits moves neither neighbour.
    const Case cases[] = {
        {"coins", panel->coinLabel(), "0", 25, Color4B::WHITE, 1, {39, 16}, {0, 0.5f}, TextAlign::Left},
        {"served", panel->servedLabel(), "00/", 28, Color4B::BLACK, 0, {370, -8}, {1, 0.5f}, TextAlign::Right},
        {"target", panel->targetLabel(), "10", 28, Color4B::BLACK, 0, {370, -8}, {0, 0.5f}, TextAlign::Left},
        {"minutes", panel->minutesLabel(), "03", 28, Color4B::BLACK, 0, {54, 15}, {1, 0.5f}, TextAlign::Right},
        {"colon", colon, ":", 28, Color4B::BLACK, 0, {61, 15}, {1, 0.5f}, TextAlign::Center},
        {"seconds", panel->secondsLabel(), "00", 28, Color4B::BLACK, 0, {62, 15}, {0, 0.5f}, TextAlign::Left},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.label->text(), c.text);
        EXPECT_EQ(c.label->font(), "Montserrat-Bold.otf");
        EXPECT_FALSE(c.label->isSystemFont());
        EXPECT_FLOAT_EQ(c.label->fontSize(), c.size);
        EXPECT_EQ(c.label->textColor(), c.color);
        EXPECT_EQ(c.label->outlineWidth(), c.outline);
        // An outline colour means something only where an outline is drawn, which here is the coin
        // label alone.
        if (c.outline > 0) {
            EXPECT_EQ(c.label->outlineColor(), Color4B::BLACK);
        }
        EXPECT_EQ(c.label->position(), c.position);
        EXPECT_EQ(c.label->anchor(), c.anchor);
        EXPECT_EQ(c.label->align(), c.align);
    }
    EXPECT_EQ(colon->valign(), engine::TextVAlign::Center);
}

TEST_F(TopPanelTest, EveryPictureAndSoundItAsksForIsInThePack) {
    // 60 coins and 5 tips, with the 40 of praise below, make 105 against a target of 100, enough
    // for all three stars, so the star sounds are asked for too.
    panel->AddCoinToPanel(60, BilledAt, 90, 5);
    panel->AddAppriciationCoin(40, BilledAt, 1);
    panel->IncreaseCustomerCount();
    h.advance(12);
    // Proves that the run got as far as the third star; without it an empty list of missing assets
    // could just mean that little was loaded.
    ASSERT_EQ(plays("3 star add.mp3"), 3u);
    EXPECT_TRUE(h.missingAssets().empty());
}

// ---- stars and coins per star ----

struct StarCase {
    // A total against a target, the stars it earns and what each star pays. Stars come at 50, 75
    // and 100 % of the target. Star 1 pays 40 % of the target and star 2 pays 20 %, both rounded
    // down; star 3 pays the rest of the coins. A star not earned pays 0.
    int target;
    int coins;
    int stars;
    int star1, star2, star3;
};

// GoogleTest finds this by argument-dependent lookup and uses it to name the case in a failure
// instead of dumping its bytes.
void PrintTo(const StarCase& c, std::ostream* out) {
    *out << c.coins << " of " << c.target << " coins";
}

class TopPanelStarsTest : public TopPanelTest, public ::testing::WithParamInterface<StarCase> {};

TEST_P(TopPanelStarsTest, StoresStarsAndCoinsPerStar) {
    const StarCase c = GetParam();
    panel->setCoinTarget(c.target);
    // Puts the coins straight into the bar without a flight, so only the bar's own movement has to
    // be waited for.
    panel->IncreaseCoinProgress(static_cast<float>(c.coins));
    // Stopping at once would store no stars: the bar needs 0.2 s to reach the new amount and only
    // then do the fills start.
    settleBar();
    float bar = panel->coinBar()->percentage();
    // With a target of 0 the share of the target is a division by zero, so NaN is ruled out by
    // name before the range is checked.
    EXPECT_FALSE(std::isnan(bar));
    EXPECT_GE(bar, 0);
    EXPECT_LE(bar, 100);

    // Stores the result even though the countdown was never started in this test.
    panel->stopTimer();
    EXPECT_EQ(getCurLevel_GetStar(), c.stars);
    EXPECT_EQ(getCurLevel_GetPerStar1Coin(), c.star1);
    EXPECT_EQ(getCurLevel_GetPerStar2Coin(), c.star2);
    EXPECT_EQ(getCurLevel_GetPerStar3Coin(), c.star3);
    EXPECT_EQ(getCurLevel_GetCoin(), c.coins);
    EXPECT_EQ(getCurLevel_GetCoinTarget(), c.target);
    // The parts add up to the total only with three stars. With fewer, some coins belong to no
    // star: 74 of 100 earns one star that pays 40.
    if (c.stars == 3) {
        EXPECT_EQ(getCurLevel_GetPerStar1Coin() + getCurLevel_GetPerStar2Coin() + getCurLevel_GetPerStar3Coin(),
                  c.coins);
    }
}

// The totals sit on both sides of each threshold: 49 and 50, 74 and 75, 99 and 100. For 400 coins
// of 333, star 1 pays 133 (133.2 cut), star 2 pays 66 (66.6 cut) and star 3 pays 400 - 199 = 201.
INSTANTIATE_TEST_SUITE_P(CoinTotals, TopPanelStarsTest,
                         ::testing::Values(StarCase{100, 0, 0, 0, 0, 0}, StarCase{100, 49, 0, 0, 0, 0},
                                           StarCase{100, 50, 1, 40, 0, 0}, StarCase{100, 74, 1, 40, 0, 0},
                                           StarCase{100, 75, 2, 40, 20, 0}, StarCase{100, 99, 2, 40, 20, 0},
                                           StarCase{100, 100, 3, 40, 20, 40}, StarCase{100, 250, 3, 40, 20, 190},
                                           // Rounding down 40 % and 20 % leaves the rest to star 3.
                                           StarCase{7, 7, 3, 2, 1, 4}, StarCase{333, 400, 3, 133, 66, 201},
                                           // No target: the first coins are all three stars.
                                           StarCase{0, 5, 3, 0, 0, 5}, StarCase{0, 0, 0, 0, 0, 0}));

TEST_F(TopPanelTest, StarsFillOnceEachWhateverArrivesLater) {
    // Two checks past 50 % in the same frame, the second before star 1's fill has moved off 0.
    panel->IncreaseCoinProgress(60);
    // The total is now 70, still short of the 75 that star 2 needs, so exactly one star sound is
    // due.
    panel->IncreaseCoinProgress(10);
    h.advance(1.5);
    EXPECT_EQ(plays("3 star add.mp3"), 1u);

    // Goes from 70 to 100, past both remaining thresholds in one move, so two more sounds bring
    // the count to three.
    panel->IncreaseCoinProgress(30);
    h.advance(1.5);
    EXPECT_EQ(plays("3 star add.mp3"), 3u);

    // The bar is full; more coins fill nothing again.
    panel->IncreaseCoinProgress(50);
    // Half of the bar's 0.2 s move, so the next coins arrive while the first check is still
    // pending.
    h.advance(0.1);
    panel->IncreaseCoinProgress(50);
    h.advance(1.5);
    EXPECT_EQ(plays("3 star add.mp3"), 3u);
    for (int star = 1; star <= 3; ++star) {
        EXPECT_FLOAT_EQ(panel->starFill(star)->percentage(), 100);
    }
}

TEST_F(TopPanelTest, DiscardsAfterAFullBarKeepTheStarsAndNeverMakeAStarPayBack) {
    struct Case {
        int discards;
        int star1, star2, star3;
    };
    // With all three stars the three pay exactly what is left after the discards: star 3 the
    // rest of it, and when stars 1 and 2 alone would pay more, the shortfall comes off star 2,
    // then off star 1. None pays less than nothing.
    for (Case c : {Case{10, 40, 20, 30}, Case{40, 40, 20, 0}, Case{45, 40, 15, 0}, Case{60, 40, 0, 0},
                   Case{70, 30, 0, 0}, Case{99, 1, 0, 0}, Case{100, 0, 0, 0}, Case{130, 0, 0, 0}}) {
        SCOPED_TRACE(c.discards);
        // A panel keeps its coins and star fills, so each case needs a new one. The stored result
        // is shared by all panels, and each stopTimer overwrites it.
        CommonPlayAreaTopPanel* fresh = CommonPlayAreaTopPanel::create();
        floor->add(fresh, 100);
        fresh->setCoinTarget(100);
        fresh->IncreaseCoinProgress(100);
        // The stars have to be under way before the discards begin; that is what lets them survive
        // the loss of coins.
        settleBar();
        // Taken one by one, as play does it. With 45 gone, 55 are left where stars 1 and 2 would
        // pay 60, so star 2 drops to 15. With 70 gone, 30 are left: star 2 loses its 20 and star 1
        // another 10.
        for (int i = 0; i < c.discards; ++i) fresh->DecreseCoinInpanel(1);
        fresh->stopTimer();
        // In the last case 30 discards more than there are coins still leave 0, not a negative
        // total.
        const int left = std::max(0, 100 - c.discards);
        // Even with no coins left the three stars stay earned; only their pay shrinks.
        EXPECT_EQ(getCurLevel_GetStar(), 3);
        EXPECT_EQ(getCurLevel_GetCoin(), left);
        EXPECT_EQ(getCurLevel_GetPerStar1Coin(), c.star1);
        EXPECT_EQ(getCurLevel_GetPerStar2Coin(), c.star2);
        EXPECT_EQ(getCurLevel_GetPerStar3Coin(), c.star3);
        EXPECT_EQ(getCurLevel_GetPerStar1Coin() + getCurLevel_GetPerStar2Coin() + getCurLevel_GetPerStar3Coin(), left);
    }
}

TEST_F(TopPanelTest, DiscardTakesOneCoinButNeverGoesBelowNone) {
    struct Case {
        int coins;
        int after;
    };
    for (Case c : {Case{0, 0}, Case{1, 0}, Case{5, 4}}) {
        SCOPED_TRACE(c.coins);
        CommonPlayAreaTopPanel* fresh = CommonPlayAreaTopPanel::create();
        floor->add(fresh, 100);
        fresh->IncreaseCoinProgress(static_cast<float>(c.coins));
        // No frame passes between this and the checks, so both the total and its label must change
        // within the call.
        fresh->DecreseCoinInpanel(1);
        EXPECT_EQ(fresh->levelCoins(), c.after);
        EXPECT_EQ(fresh->coinLabel()->text(), std::to_string(c.after));
    }
}

// ---- the countdown ----

TEST_F(TopPanelTest, CountdownShowsTheTimeLeftAndStopsOneSecondAfterZero) {
    // Seconds are counted from the start of the countdown, not from the moment before.
    struct Moment {
        int second;
        const char* shown;
    };
    panel->ActivateTopPanel();
    int at = 0;
    for (Moment m : {Moment{0, "03:00"}, Moment{1, "02:59"}, Moment{59, "02:01"}, Moment{60, "02:00"},
                     Moment{61, "01:59"}, Moment{170, "00:10"}, Moment{171, "00:09"}, Moment{179, "00:01"},
                     Moment{180, "00:00"}}) {
        // Advances only by the difference to the previous moment; the first case advances by
        // nothing and reads the clock before any tick.
        h.advance(m.second - at);
        at = m.second;
        EXPECT_EQ(clockText(), m.shown) << "at " << m.second << " s";
    }
    // Reaching 00:00 is not yet the end: the last second is played out in full.
    EXPECT_EQ(floor->timeOvers, 0);

    h.advance(1);
    EXPECT_EQ(floor->timeOvers, 1);
    EXPECT_EQ(getCurLevel_RemainingTimeMin(), 0);
    // The tick that ends the level still counts down, from 0 to -1, and that is the value stored.
    EXPECT_EQ(getCurLevel_RemainingTimeSec(), -1);
    EXPECT_FALSE(panel->hasCall("Timer"));

    // Had the countdown gone on, five more seconds would have lowered the seconds below -1 or
    // called the floor again.
    h.advance(5);
    EXPECT_EQ(floor->timeOvers, 1);
    EXPECT_EQ(panel->timerSecond(), -1);
}

TEST_F(TopPanelTest, SecondsAreCappedAtSixty) {
    // 75 is cut to 60 and not carried over as 1:15, so the level lasts 60 s and one tick more: 59
    // after the first second, 0 after sixty, over at the 61st.
    panel->setTimer(0, 75);
    EXPECT_EQ(clockText(), "00:60");
    panel->ActivateTopPanel();
    h.advance(1);
    EXPECT_EQ(clockText(), "00:59");
    h.advance(59);
    EXPECT_EQ(floor->timeOvers, 0);
    h.advance(1);
    EXPECT_EQ(floor->timeOvers, 1);
}

TEST_F(TopPanelTest, ActivatingAgainKeepsOneStepPerSecond) {
    struct Case {
        double gap;  // seconds between the two activations
        int stepsAfter10s;
    };
    // The steps equal the whole seconds since the first activation: 10.5 s gives 10 and 11.5 s
    // gives 11. If the second call added a second countdown there would be about twice as many.
    for (Case c : {Case{0, 10}, Case{0.5, 10}, Case{1.5, 11}}) {
        SCOPED_TRACE(c.gap);
        // Ends the countdown of the previous case before the clock is set again.
        panel->stopTimer();
        panel->setTimer(5, 0);
        panel->ActivateTopPanel();
        h.advance(c.gap);
        panel->ActivateTopPanel();
        h.advance(10);
        // 300 is the five minutes just set, so the difference is the number of ticks that have
        // taken place.
        EXPECT_EQ(300 - (panel->timerMinute() * 60 + panel->timerSecond()), c.stepsAfter10s);
    }
}

TEST_F(TopPanelTest, TimeOverStoresTheWholeResult) {
    // Two seconds on the clock plus the tick past zero make the 3 s advanced below.
    panel->setTimer(0, 2);
    panel->setCustomerTarget(4);
    panel->setCoinTarget(50);
    panel->ActivateTopPanel();
    panel->IncreaseCustomerCount();
    panel->AddCoinToPanel(20, BilledAt, 90, 3);
    h.advance(3);
    EXPECT_EQ(floor->timeOvers, 1);
    // 20 coins and 3 tips; 23 of 50 is 46 %, just short of the first star.
    EXPECT_EQ(getCurLevel_GetCoin(), 23);
    EXPECT_EQ(getCurLevel_GetTips(), 3);
    EXPECT_EQ(getCurLevel_GetCoinTarget(), 50);
    EXPECT_EQ(getCurLevel_TargetCustomer(), 4);
    EXPECT_EQ(getCurLevel_ServedCustomer(), 1);
    EXPECT_EQ(getCurLevel_GetStar(), 0);

    // A later stop (the level end) rewrites the result with what came since.
    panel->IncreaseCustomerCount();
    panel->AddCoinToPanel(10, BilledAt, 90, 0);
    // Time for the coins to land and the star to start filling. 33 of 50 is 66 %, so the stop that
    // follows stores one star.
    h.advance(2);
    panel->stopTimer();
    EXPECT_EQ(getCurLevel_GetCoin(), 33);
    EXPECT_EQ(getCurLevel_ServedCustomer(), 2);
    EXPECT_EQ(getCurLevel_GetStar(), 1);
}

// ---- coins earned at the very end ----

TEST_F(TopPanelTest, CoinsEarnedInTheLastFrameAreInTheStoredResult) {
    panel->setTimer(0, 2);
    panel->ActivateTopPanel();
    h.advance(2);
    ASSERT_EQ(clockText(), "00:00");
    // At 60 frames a second this leaves exactly one frame before the tick that ends the level.
    h.step(59);
    ASSERT_EQ(floor->timeOvers, 0);

    panel->AddCoinToPanel(40, BilledAt, 90, 6);
    panel->AddAppriciationCoin(3, BilledAt, 5);
    h.step();
    ASSERT_EQ(floor->timeOvers, 1);
    // 40 coins, 6 tips and 3 of praise. Praise raises the coins but not the tips, which stay at 6.
    EXPECT_EQ(getCurLevel_GetCoin(), 49);
    EXPECT_EQ(getCurLevel_GetTips(), 6);
    // Still flying: the bar has not shown them yet.
    EXPECT_EQ(panel->coinLabel()->text(), "0");
    EXPECT_EQ(panel->coinsInFlight(), 49);

    // Coins under way at time-over still finish their flight, so the bar catches up with the
    // stored total.
    h.advance(3);
    EXPECT_EQ(panel->coinLabel()->text(), "49");
    EXPECT_EQ(panel->coinsInFlight(), 0);
}

TEST_F(TopPanelTest, AStarCountsAtTheStopOnlyOnceItsFillHasStarted) {
    struct Case {
        int framesAfterLanding;
        int stars;
    };
    // The bar takes 0.2 s to reach the landed coins; only then does the star start filling.
    for (Case c : {Case{0, 0}, Case{6, 0}, Case{14, 1}, Case{30, 1}}) {
        SCOPED_TRACE(c.framesAfterLanding);
        CommonPlayAreaTopPanel* fresh = CommonPlayAreaTopPanel::create();
        floor->add(fresh, 100);
        fresh->setCoinTarget(100);
        fresh->AddCoinToPanel(60, BilledAt, 90, 0);
        // Waits for the landing itself rather than for a fixed time, so that the frames counted
        // next start from it. The 120 frames are only a limit.
        ASSERT_TRUE(h.runUntil([&] { return fresh->coinsInFlight() == 0; }, 120));
        h.step(c.framesAfterLanding);
        fresh->stopTimer();
        EXPECT_EQ(getCurLevel_GetCoin(), 60);
        EXPECT_EQ(getCurLevel_GetStar(), c.stars);
        EXPECT_EQ(getCurLevel_GetPerStar1Coin(), c.stars == 1 ? 40 : 0);
        // Lets what is left of this panel's animation finish before the next case runs in the same
        // scene.
        h.advance(3);
    }
}

// A bill of 25 coins paid at a given patience. Above 20 % the tips count as tips, are shown, and
// are doubled with the extra tip power-up. At 20 % they join the coins undoubled, with neither a
// label nor a stored tip.
struct BillCase {
    const char* name;
    float patience;
    int tips;
    bool extraTip;
    int storedTips;
    int storedCoins;       // of a bill of 25 coins
    const char* tipsText;  // empty: no tips label
};

void PrintTo(const BillCase& c, std::ostream* out) { *out << c.name; }

class TopPanelBillTest : public TopPanelTest, public ::testing::WithParamInterface<BillCase> {};

TEST_P(TopPanelBillTest, TipsCountWithTheCoinsTheMomentTheBillArrives) {
    const BillCase c = GetParam();
    SetPowerUP(1, c.extraTip);
    panel->AddCoinToPanel(25, BilledAt, c.patience, c.tips);
    // Stops before a single frame has passed, so the stored numbers can only come from the bill's
    // arrival and not from coins landing.
    panel->stopTimer();
    EXPECT_EQ(getCurLevel_GetTips(), c.storedTips);
    EXPECT_EQ(getCurLevel_GetCoin(), c.storedCoins);
    // Tips are a part of the coin total, not an amount beside it.
    EXPECT_LE(getCurLevel_GetTips(), getCurLevel_GetCoin());
    std::vector<engine::Label*> tipsLabels =
        labelsWhere([](const std::string& shown) { return shown.find("Tips") != std::string::npos; });
    std::string tipsText = c.tipsText;
    // Without counted tips there must be no label at all, rather than one reading zero.
    ASSERT_EQ(tipsLabels.size(), tipsText.empty() ? 0u : 1u);
    if (!tipsText.empty()) {
        const engine::Label* tips = tipsLabels[0];
        EXPECT_EQ(tips->text(), tipsText);
        EXPECT_EQ(tips->font(), "Montserrat-Bold.otf");
        EXPECT_FLOAT_EQ(tips->fontSize(), 30);
        EXPECT_EQ(tips->textColor(), (engine::Color4B{7, 108, 195, 255}));
        EXPECT_EQ(tips->outlineColor(), engine::Color4B::WHITE);
        EXPECT_EQ(tips->outlineWidth(), 2);
        EXPECT_EQ(tips->position(), BilledAt);
        EXPECT_EQ(tips->z(), 100);
        // The label is read before its first frame, half as wide as drawn and flat, which is the
        // state its opening animation starts from.
        EXPECT_FLOAT_EQ(tips->scaleX(), 0.5f);
        EXPECT_FLOAT_EQ(tips->scaleY(), 0);
    }

    // By now the flight is over and the bar shows the same total that was stored at the start.
    h.advance(1.5);
    EXPECT_EQ(panel->coinLabel()->text(), std::to_string(c.storedCoins));
}

// Doubling turns 7 tips into 14, so 25 + 14 = 39 coins are stored; at 20 % patience the same
// power-up leaves 25 + 7 = 32. The names become parts of the test names, so they must be unique
// and contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Bills, TopPanelBillTest,
                         ::testing::Values(BillCase{"Happy", 80, 7, false, 7, 32, "+7 Tips"},
                                           BillCase{"DoubledTips", 80, 7, true, 14, 39, "+14 Tips"},
                                           // At 20 % patience the tips still fill the bar.
                                           BillCase{"PatienceAtTwenty", 20, 7, true, 0, 32, ""},
                                           BillCase{"PatienceJustAboveTwenty", 20.5f, 1, false, 1, 26, "+1 Tips"},
                                           BillCase{"NoTips", 80, 0, true, 0, 25, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the fly-ins ----

TEST_F(TopPanelTest, BilledCoinsLandOnTheCoinIconWithOneSoundEach) {
    panel->AddCoinToPanel(12, BilledAt, 90, 2);
    std::vector<engine::Sprite*> raw = flyingCoins();
    ASSERT_EQ(raw.size(), 3u);
    // Children come in draw order; coin k is drawn at z 100 - k.
    std::sort(raw.begin(), raw.end(), [](const engine::Node* a, const engine::Node* b) { return a->z() > b->z(); });
    // Holds a reference to each coin, because the panel removes them after landing and they are
    // read again at the end.
    std::vector<engine::RefPtr<engine::Sprite>> coins(raw.begin(), raw.end());
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(coins[k]->position(), BilledAt);
        EXPECT_EQ(coins[k]->z(), 100 - k);
    }
    EXPECT_EQ(plays("coin add plus_1.mp3"), 1u);

    // The first coin lands on the 60th frame, one second after the bill: silent at 59, one sound
    // at 60.
    h.step(59);
    EXPECT_EQ(plays("collect coin go in panel.mp3"), 0u);
    h.step();
    EXPECT_EQ(plays("collect coin go in panel.mp3"), 1u);
    EXPECT_EQ(coins[0]->position(), panel->coinFlyTarget());
    // The icon reacts to the landing with an action of its own.
    EXPECT_GT(panel->coinIcon()->actionCount(), 0u);

    // The last coin brings the bill into the bar.
    h.step(5);
    // The last of the three lands 6 frames after the first. Until then the label keeps its old
    // value; the amount comes in whole, 12 coins and 2 tips, not coin by coin.
    EXPECT_EQ(panel->coinLabel()->text(), "0");
    h.step();
    EXPECT_EQ(panel->coinLabel()->text(), "14");

    h.advance(1);
    for (const auto& coin : coins) {
        EXPECT_EQ(coin->position(), panel->coinFlyTarget());
        EXPECT_EQ(coin->parent(), nullptr);
    }
    EXPECT_EQ(plays("coin add plus_1.mp3"), 1u);
    EXPECT_EQ(plays("collect coin go in panel.mp3"), 1u);
    // 14 coins of the target of 100; the tolerance allows for float arithmetic in the bar's
    // movement.
    EXPECT_NEAR(panel->coinBar()->percentage(), 14, 1e-4);
}

TEST_F(TopPanelTest, BillCoinTextAndBurstFollowTheDraws) {
    using engine::Color4B;
    struct Case {
        // The first two random draws of a bill, in this order. The burst alternates between two
        // files with even and odd draws, and the colour repeats after four, so draw 4 is green
        // again.
        std::uint32_t burstDraw;
        std::uint32_t colourDraw;
        const char* burst;
        Color4B colour;
    };
    for (Case c : {Case{0, 0, "CoinGenParticleRound.plist", Color4B::GREEN},
                   Case{1, 1, "CoinGenParticle.plist", {119, 209, 248, 255}},
                   Case{2, 2, "CoinGenParticleRound.plist", {240, 147, 63, 255}},
                   Case{3, 3, "CoinGenParticle.plist", {209, 203, 125, 255}},
                   Case{4, 4, "CoinGenParticleRound.plist", Color4B::GREEN}}) {
        SCOPED_TRACE(c.colourDraw);
        CommonPlayAreaTopPanel* fresh = CommonPlayAreaTopPanel::create();
        floor->add(fresh, 100);
        // Set after the panel is created, so that the script begins with the bill. The last 0 is
        // left for whatever is drawn after the colour.
        h.useScriptedRandom({c.burstDraw, c.colourDraw, 0});
        fresh->AddCoinToPanel(12, BilledAt, 90, 3);

        std::vector<engine::ParticleSystem*> bursts = particlesOn(fresh, c.burst);
        ASSERT_EQ(bursts.size(), 1u);
        EXPECT_EQ(bursts[0]->position(), BilledAt);
        EXPECT_EQ(bursts[0]->z(), 100);
        const engine::Label* text = nullptr;
        for (engine::Node* child : fresh->children()) {
            auto* label = dynamic_cast<engine::Label*>(child);
            // The text shows the bill alone; the 3 tips have a label of their own.
            if (label && label->text() == "+12") text = label;
        }
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->textColor(), c.colour);
        EXPECT_FLOAT_EQ(text->fontSize(), 40);
        EXPECT_EQ(text->outlineColor(), Color4B::BLACK);
        EXPECT_EQ(text->outlineWidth(), 2);
        EXPECT_EQ(text->z(), 100);
        EXPECT_FLOAT_EQ(text->scaleX(), 0.5f);
        EXPECT_FLOAT_EQ(text->scaleY(), 0);
        h.advance(3);
    }
}

TEST_F(TopPanelTest, ABillAlsoPopsACoinAtTheBillingComputer) {
    struct Case {
        // The coin at the computer depends on the running view: view 1 has it, view 2 does not.
        int view;
        std::size_t computerCoins;
    };
    for (Case c : {Case{1, 1}, Case{2, 0}}) {
        SCOPED_TRACE(c.view);
        Running_View = c.view;
        panel->AddCoinToPanel(5, BilledAt, 90, 0);
        std::size_t found = 0;
        for (engine::Node* child : panel->children()) {
            auto* sprite = dynamic_cast<engine::Sprite*>(child);
            // The coin icon has the same picture but hangs deeper in the panel, so among the
            // direct children only the popped coin can match.
            if (sprite && sprite->pictureName() == "PA_TopPanel_CP_CoinUPCoin.png" &&
                sprite->position() == Point{1084, 130}) {
                ++found;
            }
        }
        EXPECT_EQ(found, c.computerCoins);
        // The coin of this case must be gone before the next one counts, or view 2 would find the
        // coin left by view 1.
        h.advance(3);
    }
}

TEST_F(TopPanelTest, BillingComputerCoinRisesWhileFlippingTwice) {
    // A draw of half the range rises the coin by 20 + 20 * 0.5.
    h.useScriptedRandom({1u << 31});
    const Point at{1084, 130};
    panel->AddComputerCoin(at);
    // Keeps the coin alive past its removal, so that its missing parent can be checked at the end.
    engine::RefPtr<engine::Sprite> coin;
    for (engine::Node* child : panel->children()) {
        auto* sprite = dynamic_cast<engine::Sprite*>(child);
        if (sprite && sprite->pictureName() == "PA_TopPanel_CP_CoinUPCoin.png") coin = sprite;
    }
    ASSERT_NE(coin.get(), nullptr);
    EXPECT_EQ(coin->position(), at);
    EXPECT_FLOAT_EQ(coin->scaleX(), 0);

    // It pops up to 0.7 in 0.3 s, then rises for 2 s while turning round twice, 1 s a turn.
    struct Moment {
        double at;
        float scaleX;
    };
    double now = 0;
    for (Moment m : {Moment{0.3, 0.7f}, Moment{0.8, -0.7f}, Moment{1.3, 0.7f}, Moment{1.8, -0.7f},
                     Moment{2.3, 0.7f}}) {
        h.advance(m.at - now);
        now = m.at;
        // The tolerance is wide because the scale changes quickly; the sign is what tells a half
        // turn from a full one.
        EXPECT_NEAR(coin->scaleX(), m.scaleX, 0.1) << "at " << m.at << " s";
    }
    // The 30 is the whole rise for the scripted draw, reached as the second turn ends.
    EXPECT_NEAR(coin->y(), at.y + 30, 0.5);
    EXPECT_EQ(coin->x(), at.x);

    h.advance(0.3);
    EXPECT_EQ(coin->parent(), nullptr);
}

TEST_F(TopPanelTest, PraiseBonusFliesInAfterItsWordWithOneSoundEach) {
    panel->AddAppriciationCoin(2, BilledAt, 5);
    std::vector<engine::Label*> words = labelsReading("Combo! +2");
    ASSERT_EQ(words.size(), 1u);
    EXPECT_EQ(words[0]->textColor(), (engine::Color4B{147, 250, 43, 252}));
    EXPECT_EQ(words[0]->z(), 1000);
    EXPECT_EQ(plays("quick point sparkle.mp3"), 1u);
    // As with a bill, the bonus is in the total at once, long before its coin exists.
    EXPECT_EQ(panel->levelCoins(), 2);
    EXPECT_TRUE(flyingCoins().empty());

    // The word rises for 1.0 s and fades for 0.2 s; then its coin sets off 50 above the word.
    h.advance(1.2);
    std::vector<engine::Sprite*> raw = flyingCoins();
    ASSERT_EQ(raw.size(), 1u);
    // Held by reference because the panel drops the coin after it has landed.
    engine::RefPtr<engine::Sprite> coin = raw[0];
    EXPECT_EQ(coin->position(), (Point{BilledAt.x, BilledAt.y + 50}));
    EXPECT_EQ(plays("coin add plus_2.mp3"), 1u);
    EXPECT_TRUE(labelsReading("Combo! +2").empty());

    // It waits 0.2 s per coin, then flies for 0.5 s.
    h.advance(0.85);
    EXPECT_EQ(plays("star go in panel.mp3"), 0u);
    h.advance(0.1);
    EXPECT_EQ(plays("star go in panel.mp3"), 1u);
    EXPECT_EQ(coin->position(), panel->coinFlyTarget());
    EXPECT_EQ(panel->coinLabel()->text(), "2");
    // Praise never counts as a tip, even after its coin has landed.
    EXPECT_EQ(panel->levelTips(), 0);

    h.advance(2);
    EXPECT_EQ(plays("star go in panel.mp3"), 1u);
    EXPECT_EQ(plays("coin add plus_2.mp3"), 1u);
    EXPECT_EQ(coin->parent(), nullptr);
}

TEST_F(TopPanelTest, PraiseWordsAndColoursByStyleAndTheRandomWordIsNeverCombo) {
    using engine::Color4B;
    // Styles 1 to 5 name their word directly, whatever the draw. Style 6 takes the remainder of
    // the draw by four from Quick, Nice, Cool, Great: 3 gives Great, 4 gives Quick, 9 gives Nice.
    // Combo is the fifth word and so out of its reach.
    struct Case {
        int style;
        std::uint32_t draw;
        const char* text;
        Color4B color;
    };
    for (Case c : {Case{1, 0, "Quick! +1", Color4B::GREEN}, Case{2, 0, "Nice! +1", {119, 209, 248, 255}},
                   Case{3, 0, "Cool! +1", {240, 147, 63, 255}}, Case{4, 0, "Great! +1", {209, 203, 125, 255}},
                   Case{5, 0, "Combo! +1", {147, 250, 43, 252}}, Case{6, 3, "Great! +1", Color4B::WHITE},
                   Case{6, 4, "Quick! +1", Color4B::WHITE}, Case{6, 9, "Nice! +1", Color4B::WHITE},
                   // A style the panel does not know speaks like style 6 instead of reading past the words.
                   Case{0, 4, "Quick! +1", Color4B::WHITE}, Case{9, 3, "Great! +1", Color4B::WHITE}}) {
        SCOPED_TRACE(c.style);
        SCOPED_TRACE(c.draw);
        h.useScriptedRandom({c.draw});
        panel->AddAppriciationCoin(1, BilledAt, c.style);
        std::vector<engine::Label*> words = labelsReading(c.text);
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0]->textColor(), c.color);
        // Some words come up in several cases, so each must have left the panel before the next is
        // counted.
        h.advance(3);
    }
}

TEST_F(TopPanelTest, PraiseWordUsesTheSystemFontOutsideEnglish) {
    struct Case {
        int language;
        const char* font;
        bool system;
    };
    for (Case c : {Case{0, "Montserrat-Bold.otf", false}, Case{3, "Arial Rounded MT Bold", true}}) {
        SCOPED_TRACE(c.language);
        LanguageID = c.language;
        panel->AddAppriciationCoin(2, BilledAt, 3);
        // The word itself changes with the language, so the label is recognised by the amount at
        // its end.
        std::vector<engine::Label*> words = labelsWhere([](const std::string& shown) {
            // The length is tested first because size() - 3 is unsigned: on a shorter text it
            // would wrap round and compare would throw. Asking for more than three characters also
            // demands a word in front of the amount.
            return shown.size() > 3 && shown.compare(shown.size() - 3, 3, " +2") == 0;
        });
        ASSERT_EQ(words.size(), 1u);
        EXPECT_EQ(words[0]->font(), c.font);
        EXPECT_EQ(words[0]->isSystemFont(), c.system);
        EXPECT_FLOAT_EQ(words[0]->fontSize(), 30);
        EXPECT_EQ(words[0]->outlineColor(), engine::Color4B::BLACK);
        EXPECT_EQ(words[0]->outlineWidth(), 2);
        // The particles hang on the word rather than on the panel, so they move along with it.
        EXPECT_EQ(particlesOn(words[0], "SmallTextParticle.plist").size(), 1u);
        h.advance(3);
    }
    LanguageID = 0;
}

// ---- served customers and touches ----

TEST_F(TopPanelTest, ServedCountStopsAtTheTarget) {
    panel->setCustomerTarget(2);
    EXPECT_EQ(panel->servedLabel()->text(), "00/");
    EXPECT_EQ(panel->targetLabel()->text(), "02");
    struct Step {
        int served;
        const char* shown;
        bool all;
    };
    // The third customer comes after the target is met and changes nothing: the count and the
    // label stay at 2.
    for (Step s : {Step{1, "01/", false}, Step{2, "02/", true}, Step{2, "02/", true}}) {
        panel->IncreaseCustomerCount();
        EXPECT_EQ(panel->servedCustomer(), s.served);
        EXPECT_EQ(panel->servedLabel()->text(), s.shown);
        EXPECT_EQ(panel->checkIsAllCustomerServed(), s.all);
    }
    // The global counts stop with the panel: three calls, but only the two that counted are
    // recorded.
    EXPECT_EQ(DC_getGlobalCompletePatientCount(), 2);
    EXPECT_EQ(getIsAchievmentCompleted(1), 2);
}

TEST_F(TopPanelTest, TouchesPassThroughToTheFloor) {
    int floorTouches = 0;
    // Stands for the floor's own listener beneath the panel. It claims each touch it gets, so its
    // count shows whether the panel let the touch through.
    engine::TouchListener* below = engine::TouchListener::create();
    below->began = [&](const engine::Touch&) {
        ++floorTouches;
        return true;
    };
    below->setSwallowing(true);
    floor->listen(below);

    h.tapAt({500, 620});
    EXPECT_EQ(floorTouches, 1);
    // The panel notes the touch and still leaves it to the floor; both see the same tap.
    EXPECT_EQ(panel->lastTouch(), (Point{500, 620}));

    panel->DisableTouch();
    h.tapAt({300, 200});
    EXPECT_EQ(floorTouches, 2);
    // Switched off, the panel keeps the point of the earlier tap, while the floor goes on hearing
    // touches as before.
    EXPECT_EQ(panel->lastTouch(), (Point{500, 620}));

    panel->EnableTouch();
    h.tapAt({300, 200});
    // The same spot that was ignored a moment ago is noted once the panel listens again.
    EXPECT_EQ(panel->lastTouch(), (Point{300, 200}));
}

}  // namespace
