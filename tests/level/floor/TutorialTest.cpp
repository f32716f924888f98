#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/level/WalkThroughHint.h"
#include "engine/base/Format.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/level/floor/FloorFixture.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

using engine::Point;

constexpr int Frames = 60;
constexpr int FirstTag = PlayArea::CustomerTagBase;

struct Spot {
    Point at;
    std::string text;
};

const Spot Customer{{239, 108}, "Tap on the customer"};
const Spot Billing{{1055, 175}, "Take the coins & check out the customer"};

// A fresh install's level, generated as the level start popup does, walk-through included.
class Tutorial : public floor_test::FloorTest {
protected:
    void start(int level) {
        generateWithWalkThrough(level);
        h.drawOnlyWhenAsked();
        open();
    }

    int clock() const {
        const CommonPlayAreaTopPanel* panel = floor->getCommonTopPanel();
        return panel->timerMinute() * 60 + panel->timerSecond();
    }
    bool committed(const std::string& key) {
        const engine::ValueMap saved = h.store().committedSnapshot();
        const auto found = saved.find(key);
        return found != saved.end() && found->second.asBool();
    }
    static std::string doneKey(int activity) { return engine::format("IsHintDoneForActivity_1_%d", activity); }

    // Waits for each spot in turn and taps the middle of its hole, as a player does, checking
    // every frame that nobody else comes in, the clock stands still and the customer keeps its
    // patience. Ends when the walk-through customer has left.
    void follow(const std::vector<Spot>& spots) {
        ASSERT_TRUE(h.runUntil([&] { return floor->getTutorialHint() != nullptr; }, Frames * 10));
        const int frozen = clock();
        std::string broken;
        auto holds = [&] {
            if (floor->getNextCustomerTag() != FirstTag + 1) broken = "a second customer came in";
            if (clock() != frozen) broken = "the clock ran";
            const Character* c = floor->getCustomer(FirstTag);
            if (c && c->getCharacterPercentage() < 100) broken = "the customer lost patience";
            return broken.empty();
        };
        for (std::size_t i = 0; i < spots.size(); ++i) {
            const WalkThroughHint* hint = floor->getTutorialHint();
            ASSERT_NE(hint, nullptr) << "step " << i;
            const bool shown = h.runUntil(
                [&] {
                    return !holds() || (hint->isVisible() && floor->getTouchListener()->isEnabled() &&
                                        hint->hole()->position() == spots[i].at &&
                                        hint->instruction()->text() == spots[i].text);
                },
                Frames * 60);
            ASSERT_TRUE(broken.empty()) << broken << " before step " << i;
            ASSERT_TRUE(shown) << "step " << i << " never came; the hole is at (" << hint->hole()->x() << ", "
                               << hint->hole()->y() << "): " << hint->instruction()->text();
            h.tapAt(hint->toWorld(spots[i].at));
        }
        ASSERT_TRUE(h.runUntil([&] { return !holds() || floor->getTutorialHint() == nullptr; }, Frames * 60))
            << "the customer never left";
        ASSERT_TRUE(broken.empty()) << broken;
    }
};

const Spot Room{{73, 490}, "Tap on the ChangeRoom"};
const Spot RailTool{{342, 557}, "Take this tool"};
const Spot JewelleryChair{{60, 248}, "Tap on the Chair"};
const Spot MakeupChair{{784, 445}, "Tap on the Chair"};
const Spot NailChair{{1005, 441}, "Tap on the Chair"};
const Spot Showcase{{488, 277}, "Tap on this Place"};
Spot take(Point at) { return {at, "Take this tool"}; }
Spot back(Point at) { return {at, "Come back to the customer"}; }
Spot served(Point at) { return {at, "Tap on the Customer"}; }

struct WalkThroughCase {
    const char* name;
    int level;
    std::vector<Spot> spots;
    // The services the walk-through teaches, the first one the level's.
    std::vector<int> done;
};

const WalkThroughCase WalkThroughCases[] = {
    {"ChangingRoom", 1, {Customer, Room, served({73, 490}), Billing}, {61}},
    {"Lipstick", 2, {Customer, MakeupChair, take({850, 50}), back({784, 470}), Billing}, {46}},
    {"Hat", 3, {Customer, {{809, 300}, "Tap on the This Place"}, served({797, 315}), Billing}, {62}},
    {"NailPolish", 4, {Customer, NailChair, {{1005, 466}, "Tap on the Customer"}, Billing}, {55}},
    {"Cupboard", 6, {Customer, {{529, 134}, "Tap on the This Place"}, served({529, 134}), Billing}, {64}},
    {"RailCloth", 7, {Customer, Room, RailTool, back({76, 490}), Billing}, {65, 66, 67}},
    {"SewnCloth",
     8,
     {Customer, Room, RailTool, {{431, 524}, "Tap on Sewing Machine"}, {{406, 524}, "Tap on Cloth."}, back({73, 490}),
      Billing},
     {68, 69, 70}},
    {"Perfume", 10, {Customer, NailChair, take({667, 161}), back({1005, 486}), Billing}, {52}},
    {"Shoes", 12, {Customer, Showcase, {{622, 521}, "Tap on this Shoes"}, back({488, 337}), Billing}, {56, 57, 58, 59}},
    {"Jewellery", 13, {Customer, JewelleryChair, take({792, 50}), back({60, 278}), Billing}, {43}},
    {"Measurement", 16, {Customer, Showcase, take({1100, 35}), back({488, 337}), Billing}, {60}},
    {"Eyebrow", 22, {Customer, MakeupChair, take({738, 36}), back({784, 470}), Billing}, {48}},
    {"ReadyCloth", 30, {Customer, {{659, 295}, "Tap on the This Place"}, served({665, 305}), Billing}, {63}},
    {"Earring", 45, {Customer, JewelleryChair, take({777, 163}), back({60, 273}), Billing}, {42}},
    {"Ring", 48, {Customer, JewelleryChair, take({724, 98}), back({60, 273}), Billing}, {41}},
};

class TutorialWalkThrough : public Tutorial, public ::testing::WithParamInterface<WalkThroughCase> {};

// Each service's first customer, followed through its walk-through on the real floor: the
// holes lie on the customer, the stations, the tools, the machine and the computer.
TEST_P(TutorialWalkThrough, AFirstCustomerIsWalkedThroughAndThenTheLevelRuns) {
    const WalkThroughCase& k = GetParam();
    start(k.level);
    ASSERT_TRUE(isHintAvailable);
    ASSERT_EQ(SelectedHintActivity, k.done.front());
    follow(k.spots);
    if (HasFatalFailure()) return;

    EXPECT_FALSE(isHintAvailable);
    EXPECT_EQ(floor->childByTag(PlayArea::TutorialHintTag), nullptr);
    for (int id : k.done) EXPECT_TRUE(committed(doneKey(id))) << "service " << id;
    // The service after those taught keeps its own walk-through.
    const int after = k.done.back() + 1;
    EXPECT_FALSE(committed(doneKey(after))) << "service " << after;
    EXPECT_EQ(floor->getCommonTopPanel()->servedCustomer(), 1);
    // The clock starts as the customer leaves, and customers come in again.
    const int left = clock();
    h.advance(1.0 + 1.0 / Frames);
    EXPECT_EQ(clock(), left - 1);
    ASSERT_TRUE(h.runUntil([&] { return floor->getCustomer(FirstTag + 1) != nullptr; },
                           static_cast<int>(DC_getCustomerEntryInterval() + 1) * Frames));
    h.advance(3);
    EXPECT_LT(floor->getCustomer(FirstTag + 1)->getCharacterPercentage(), 100) << "patience drains again";
}

INSTANTIATE_TEST_SUITE_P(FirstCustomers, TutorialWalkThrough, ::testing::ValuesIn(WalkThroughCases),
                         [](const ::testing::TestParamInfo<WalkThroughCase>& info) {
                             return "Level" + std::to_string(info.param.level) + info.param.name;
                         });

// The floor under the overlay hears only taps in the hole: the billing computer and a tool,
// tapped while the hole is on the customer, take no order, and the pause button cannot be
// reached during a walk-through.
TEST_F(Tutorial, TapsOutsideTheHoleReachNothing) {
    start(1);
    ASSERT_TRUE(h.runUntil([&] { return floor->getTutorialHint() && floor->getTutorialHint()->isVisible(); },
                           Frames * 30));
    ASSERT_TRUE(h.runUntil([&] { return floor->getTouchListener()->isEnabled(); }, Frames * 10));
    const WalkThroughHint* hint = floor->getTutorialHint();
    for (const engine::Node* outside : {static_cast<const engine::Node*>(floor->getBillingComputer()),
                                        static_cast<const engine::Node*>(floor->getToolSprite(0)),
                                        static_cast<const engine::Node*>(floor->getPauseButton())}) {
        const std::optional<Point> at = h.tapPoint(outside);
        ASSERT_TRUE(at);
        ASSERT_FALSE(hint->meetsHole(hint->toLocal(*at)));
        h.tapAt(*at);
        h.step(2);
    }
    EXPECT_FALSE(floor->getBillingTick()->isVisible());
    EXPECT_FALSE(floor->getToolTick(0)->isVisible());
    EXPECT_TRUE(floor->getDoctorQueue().empty());
    EXPECT_EQ(floor->childByTag(PlayArea::PauseScreenTag), nullptr);
    EXPECT_EQ(hint->instruction()->text(), Customer.text);
    h.tapAt(hint->toWorld(Customer.at));
    h.step(2);
    EXPECT_EQ(floor->getSelectedCustomerTag(), FirstTag);
}

// A first customer whose service needs no walk-through: the clock starts at the first spawn
// tick, once, and the level runs as any other.
TEST_F(Tutorial, AServiceWithoutAWalkThroughStartsTheClockAtTheFirstSpawn) {
    start(55);
    ASSERT_TRUE(isHintAvailable);
    ASSERT_EQ(SelectedHintActivity, 47);
    const int full = clock();
    ASSERT_TRUE(h.runUntil([&] { return floor->getCustomer(FirstTag) != nullptr; }, Frames * 10));
    EXPECT_FALSE(isHintAvailable);
    EXPECT_EQ(floor->getTutorialHint(), nullptr);
    EXPECT_EQ(clock(), full);
    h.advance(1.0 - 1.5 / Frames);
    EXPECT_EQ(clock(), full) << "the clock started before the first spawn";
    h.step(2);
    EXPECT_EQ(clock(), full - 1);
    h.advance(5);
    EXPECT_EQ(clock(), full - 6) << "one second a second";
    EXPECT_FALSE(committed(doneKey(47)));
    ASSERT_TRUE(h.runUntil([&] { return floor->getCustomer(FirstTag + 1) != nullptr; },
                           static_cast<int>(DC_getCustomerEntryInterval() + 1) * Frames));
}

// The pointer at the armed serve-all button comes once ever: 8 s as play starts, or 1.5 s
// after a walk-through, and never again.
class ServeAllPointer : public Tutorial {
protected:
    const WalkThroughHint* pointer() const { return test::serveAllPointer(*floor); }
    void showsOnceFor(double seconds) {
        ASSERT_TRUE(h.runUntil([&] { return pointer() != nullptr; }, Frames * 10));
        const double shown = h.time();
        const WalkThroughHint* hint = pointer();
        EXPECT_TRUE(hint->isVisible());
        const std::optional<Point> button = h.tapPoint(floor->getServeAllButton());
        ASSERT_TRUE(button);
        EXPECT_TRUE(hint->meetsHole(hint->toLocal(*button)));
        EXPECT_TRUE(committed("HintForBoosterBtn"));
        ASSERT_TRUE(h.runUntil([&] { return pointer() == nullptr; }, Frames * 10));
        EXPECT_NEAR(h.time() - shown, seconds, 1.5 / Frames);

        // The next level with the button armed shows none.
        generate(5);
        open();
        h.step(floor_test::TouchBackFrame + Frames * 2);
        EXPECT_NE(floor->getServeAllButton(), nullptr);
        EXPECT_EQ(pointer(), nullptr);
    }
};

TEST_F(ServeAllPointer, ForEightSecondsAsPlayStarts) {
    SetPowerUP(4, true);
    start(5);
    ASSERT_FALSE(isHintAvailable);
    h.step(floor_test::StartViewFrame - 1);
    EXPECT_EQ(pointer(), nullptr);
    showsOnceFor(8.0);
}

TEST_F(ServeAllPointer, ForOneAndAHalfSecondsAfterAWalkThrough) {
    SetPowerUP(4, true);
    start(1);
    follow({Customer, Room, served({73, 490}), Billing});
    if (HasFatalFailure()) return;
    showsOnceFor(1.5);
}

}  // namespace
