#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Classes/level/WalkThroughHint.h"
#include "engine/base/Format.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/SqliteStore.h"
#include "tests/level/floor/FloorFixture.h"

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
        WhichLevel = level;
        LevelGeneration().generateLevel();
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

// Each service's first customer, followed through its walk-through on the real floor: the
// holes lie on the customer, the stations, the tools, the machine and the computer.
TEST_F(Tutorial, AFirstCustomerIsWalkedThroughAndThenTheLevelRuns) {
    const Spot room{{73, 490}, "Tap on the ChangeRoom"};
    const Spot tool{{342, 557}, "Take this tool"};
    const Spot jewellery{{60, 248}, "Tap on the Chair"};
    const Spot makeup{{784, 445}, "Tap on the Chair"};
    const Spot nail{{1005, 441}, "Tap on the Chair"};
    const Spot showcase{{488, 277}, "Tap on this Place"};
    auto take = [](Point at) { return Spot{at, "Take this tool"}; };
    auto back = [](Point at) { return Spot{at, "Come back to the customer"}; };
    auto served = [](Point at) { return Spot{at, "Tap on the Customer"}; };
    struct Case {
        int level;
        std::vector<Spot> spots;
        std::vector<int> done;
    };
    const Case cases[] = {
        {1, {Customer, room, served({73, 490}), Billing}, {61}},
        {2, {Customer, makeup, take({850, 50}), back({784, 470}), Billing}, {46}},
        {3, {Customer, {{809, 300}, "Tap on the This Place"}, served({797, 315}), Billing}, {62}},
        {4, {Customer, nail, {{1005, 466}, "Tap on the Customer"}, Billing}, {55}},
        {6, {Customer, {{529, 134}, "Tap on the This Place"}, served({529, 134}), Billing}, {64}},
        {7, {Customer, room, tool, back({76, 490}), Billing}, {65, 66, 67}},
        {8,
         {Customer, room, tool, {{431, 524}, "Tap on Sewing Machine"}, {{406, 524}, "Tap on Cloth."}, back({73, 490}),
          Billing},
         {68, 69, 70}},
        {10, {Customer, nail, take({667, 161}), back({1005, 486}), Billing}, {52}},
        {12, {Customer, showcase, {{622, 521}, "Tap on this Shoes"}, back({488, 337}), Billing}, {56, 57, 58, 59}},
        {13, {Customer, jewellery, take({792, 50}), back({60, 278}), Billing}, {43}},
        {16, {Customer, showcase, take({1100, 35}), back({488, 337}), Billing}, {60}},
        {22, {Customer, makeup, take({738, 36}), back({784, 470}), Billing}, {48}},
        {30, {Customer, {{659, 295}, "Tap on the This Place"}, served({665, 305}), Billing}, {63}},
        {45, {Customer, jewellery, take({777, 163}), back({60, 273}), Billing}, {42}},
        {48, {Customer, jewellery, take({724, 98}), back({60, 273}), Billing}, {41}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(engine::format("level %d", k.level));
        SetUp();
        start(k.level);
        ASSERT_TRUE(isHintAvailable);
        ASSERT_EQ(SelectedHintActivity, k.done.front());
        // The service after those taught keeps its own walk-through (an earlier row may have done it).
        const int after = k.done.back() + 1;
        const bool afterDone = committed(doneKey(after));
        follow(k.spots);
        if (HasFatalFailure()) return;

        EXPECT_FALSE(isHintAvailable);
        EXPECT_EQ(floor->childByTag(PlayArea::TutorialHintTag), nullptr);
        for (int id : k.done) EXPECT_TRUE(committed(doneKey(id))) << "service " << id;
        EXPECT_EQ(committed(doneKey(after)), afterDone) << "service " << after;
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
}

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
        ASSERT_FALSE(hint->meetsHole(outside->position()));
        ASSERT_TRUE(h.tap(outside));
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
    const WalkThroughHint* pointer() const {
        for (const engine::Node* child : floor->children()) {
            const auto* hint = dynamic_cast<const WalkThroughHint*>(child);
            if (hint && child->z() == 1000) return hint;
        }
        return nullptr;
    }
    void showsOnceFor(double seconds) {
        ASSERT_TRUE(h.runUntil([&] { return pointer() != nullptr; }, Frames * 10));
        const double shown = h.time();
        const WalkThroughHint* hint = pointer();
        EXPECT_TRUE(hint->isVisible());
        EXPECT_TRUE(hint->meetsHole(floor->getServeAllButton()->position()));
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
    follow({Customer, {{73, 490}, "Tap on the ChangeRoom"}, {{73, 490}, "Tap on the Customer"}, Billing});
    if (HasFatalFailure()) return;
    showsOnceFor(1.5);
}

}  // namespace
