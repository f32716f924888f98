/*
 * Opens the floor with chosen station levels, tool levels and intro states, then checks what was
 * built: pictures, positions, draw order, locks, tap areas and the timed opening. A table holds
 * the expected look of each station kind, and the first test walks it at levels 0 to 4. Settings
 * are made before open(), because the floor is expected to reflect them as soon as it is built.
 * Where time matters, a test steps to one frame before a change, checks the old state, then steps
 * once more, which pins the change to its exact frame.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/base/Format.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/level/floor/FloorFixture.h"

namespace {

using engine::Point;
using floor_test::FloorTest;

// How each station kind should look; "%d" is the look of the unit's level (1 for levels 1 and 2,
// 2 for 3, 3 for 4). Lock points are absolute.
struct KindLook {
    int kind;
    // Names without "%d" (kinds 9 and 10) are expected to stay the same at all levels, as the look
    // passed to the format then has no place to go.
    const char* picture;
    // One position per unit, so the size of this list also decides how many units of the kind are
    // checked.
    std::vector<Point> points;
    int z;
    int tickZ;  // -1: no tick
    // May be null only when locks is empty: picturesAt takes a std::string, which must not be
    // built from a null pointer.
    const char* lock;
    std::vector<Point> locks;  // per unit, or both of the pair desk's
    int lockZ;
    // Whether the station's own picture is still expected to be visible at level 0, with any locks
    // drawn as well.
    bool shownWhenLocked;
    float hitRaise;  // with hitStretch 0: no separate tap area
    float hitStretch;
};

// Reading a row, kind 4: unit 0 stands at (60, 248) with z 45 and its tick at z 55, its lock is at
// (60, 223), and its tap area is raised by 35 and stretched to twice the height.
const std::vector<KindLook> Kinds = {
    {2, "PA_Wait_Chair%d.png", {{239, 78}, {144, 78}, {52, 78}}, 70, -1, "PA_LockIconWTChair.png",
     {{239, 38}, {144, 38}, {52, 38}}, 70, false, 0, 0},
    {3, "PA_ChangingRoom%d.png", {{73, 490}, {213, 490}}, 20, 30, "PA_LockIcon1.png", {{73, 525}, {213, 525}}, 20,
     false, 0, 0},
    {4, "PA_JW_Chair%d.png", {{60, 248}, {160, 248}}, 45, 55, "PA_LockIconJW.png", {{60, 223}, {160, 223}}, 45, false,
     35, 2},
    {5, "PA_MKUp_Chair%d.png", {{784, 445}, {885, 445}}, 25, 35, "PA_LockIconMK.png", {{784, 420}, {885, 420}}, 25,
     false, 35, 2},
    {6, "PA_Nail_Chair%d.png", {{1005, 441}, {1109, 441}}, 25, 35, "PA_LockIconNL.png", {{1005, 421}, {1109, 421}},
     25, false, 30, 2},
    {7, "PA_Clothdesk1Stand%d.png", {{488, 277}, {562, 277}}, 45, 50, "PA_LockIconCLTHChair.png",
     {{488, 267}, {562, 267}}, 45, false, 42, 3},
    {8, "PA_Colorcloth%d.png", {{809, 300}}, 45, 50, "PA_LockIconHat.png", {{793, 260}}, 45, false, 0, 0},
    {9, "PA_CLTH_Cupboard.png", {{529, 134}}, 65, 75, nullptr, {}, 0, true, 0, 0},
    {10, "PA_ClothDesk2.png", {{659, 278}}, 45, 50, "PA_LockIconClthPair.png", {{635, 265}, {686, 265}}, 45, true, 0,
     0},
    {11, "PA_Machine%d.png", {{431, 524}, {527, 524}}, 25, 26, nullptr, {}, 0, false, 0, 0},
};

// Level 0 also lands in the first branch and gives look 1, the look a locked unit is expected to
// wear.
int lookOf(int level) { return level <= 2 ? 1 : level - 1; }

// Looks through the floor's direct children only and needs an exact match of name and position.
// Hidden sprites are found too, so a match says that a picture exists, not that it shows. The
// pointers are borrowed from the floor.
std::vector<const engine::Node*> picturesAt(const PlayArea* floor, const std::string& picture, Point at) {
    std::vector<const engine::Node*> found;
    for (const engine::Node* child : floor->children()) {
        // Children that are not sprites give null here and are skipped.
        auto* sprite = dynamic_cast<const engine::Sprite*>(child);
        if (sprite && sprite->pictureName() == picture && sprite->position() == at) found.push_back(sprite);
    }
    return found;
}

TEST_F(FloorTest, EveryStationLooksAsItsLevelSays) {
    fixedLevel();
    for (int level = 0; level <= 4; ++level) {
        setEveryStation(level);
        open();
        for (const KindLook& k : Kinds) {
            for (std::size_t unit = 0; unit < k.points.size(); ++unit) {
                SCOPED_TRACE(engine::format("level %d kind %d unit %d", level, k.kind, static_cast<int>(unit)));
                const PlayArea::Station& s = floor->getStation(k.kind, static_cast<int>(unit));
                // An ASSERT, because the checks below dereference the sprite and the test has to
                // stop if it is missing.
                ASSERT_NE(s.StationSprite, nullptr);
                EXPECT_EQ(s.StationSprite->pictureName(), engine::format(k.picture, level == 0 ? 1 : lookOf(level)));
                EXPECT_EQ(s.StationSprite->isVisible(), level > 0 || k.shownWhenLocked);
                EXPECT_EQ(s.StationSprite->position(), k.points[unit]);
                EXPECT_EQ(s.StationSprite->z(), k.z);
                ASSERT_NE(s.record(), nullptr);
                EXPECT_EQ(s.record()->WhichStation, k.kind);
                EXPECT_EQ(s.record()->ChairIndex, static_cast<int>(unit));
                // A newly built unit is free: no customer tag on its record and no place taken.
                EXPECT_EQ(s.record()->getCustomerTag(), -1);
                EXPECT_EQ(s.PlaceTaken, 0);
                if (k.tickZ < 0) {
                    EXPECT_EQ(s.StationTick, nullptr);
                } else {
                    ASSERT_NE(s.StationTick, nullptr);
                    EXPECT_EQ(s.StationTick->pictureName(), "PA_CommonRightMark.png");
                    EXPECT_FALSE(s.StationTick->isVisible());
                    EXPECT_EQ(s.StationTick->position(), k.points[unit]);
                    EXPECT_EQ(s.StationTick->z(), k.tickZ);
                }
                if (k.hitStretch > 0) {
                    ASSERT_NE(s.StationHitArea, nullptr);
                    EXPECT_EQ(s.StationHitArea->pictureName(), engine::format(k.picture, 1));
                    // For kind 4, unit 0, this is (60, 248) plus (0, 35), so (60, 283). The area
                    // uses the look 1 picture at all levels and stays hidden, yet tapArea() must
                    // return it instead of the visible station.
                    EXPECT_EQ(s.StationHitArea->position(), k.points[unit] + Point(0, k.hitRaise));
                    EXPECT_EQ(s.StationHitArea->scaleY(), k.hitStretch);
                    EXPECT_FALSE(s.StationHitArea->isVisible());
                    EXPECT_EQ(s.tapArea(), s.StationHitArea);
                } else {
                    EXPECT_EQ(s.tapArea(), s.StationSprite);
                }
            }
            // Locks: one per unit, two for the pair desk, none for the cupboard and the machines.
            for (Point at : k.locks) {
                SCOPED_TRACE(engine::format("level %d kind %d lock", level, k.kind));
                auto locks = picturesAt(floor, k.lock, at);
                // Exactly one at level 0 catches a lock drawn twice; zero at the other levels
                // catches one that stays after unlocking. Kinds with no lock points never get
                // here.
                ASSERT_EQ(locks.size(), level == 0 ? 1u : 0u);
                for (const engine::Node* lock : locks) EXPECT_EQ(lock->z(), k.lockZ);
            }
        }
        // The cupboard tells it is unlocked by its contents alone; the sample cloth follows showcase 0.
        EXPECT_EQ(floor->getCupboardItem()->isVisible(), level > 0) << level;
        EXPECT_EQ(floor->getSampleCloth()->isVisible(), level > 0) << level;
        // The mirror set is built at level 0 as well, in look 1 but hidden, hence the max before
        // lookOf.
        EXPECT_EQ(picturesAt(floor, engine::format("PA_MKUp_MirrorSet%d.png", lookOf(std::max(level, 1))), {777, 533})
                      .front()
                      ->isVisible(),
                  level > 0);
        EXPECT_EQ(floor->getMachineItem(0)->isVisible(), false);
    }
    EXPECT_TRUE(picturesAt(floor, "PA_LockIconMK.png", {784, 420}).empty());
}

TEST_F(FloorTest, ToolsShowByTheirServiceAndTheMachineItemsNever) {
    fixedLevel();
    setEveryStation(2);
    for (int id = FirstActivityId; id <= LastActivityId; ++id) DC_setToolLevel(id, 1);
    // Has to follow the loop, which would otherwise set it back to 1. Activity ids do not run in
    // tool order: 43 is tool 7, while 41 is tool 10.
    DC_setToolLevel(43, 0);  // tool 7
    open();
    for (int tool = 0; tool < PlayArea::ToolCount; ++tool) {
        SCOPED_TRACE(tool);
        const engine::Sprite* sprite = floor->getToolSprite(tool);
        // Tools from 22 up stay hidden although the loop above raised the activities' levels; tool
        // 7 is the one hidden by its own level.
        EXPECT_EQ(sprite->isVisible(), tool != 7 && tool < 22);
        EXPECT_EQ(sprite->z(), tool <= 8 ? 78 : tool <= 14 ? 71 : 25);
        EXPECT_EQ(floor->getToolTick(tool)->z(), sprite->z());
        EXPECT_EQ(floor->getToolTick(tool)->position(), sprite->position() + Point(0, 5));
        // File numbers start at 1, so tool 0 uses PA_Accessories1.png and tool 18 uses
        // PA_AccessoriesShoesUp2_19.png.
        const std::string picture = tool >= 18 && tool <= 21 ? engine::format("PA_AccessoriesShoesUp2_%d.png", tool + 1)
                                                             : engine::format("PA_Accessories%d.png", tool + 1);
        EXPECT_EQ(sprite->pictureName(), picture);
    }
}

// An item due its intro gets rays and a NEW badge on the first floor only; play start takes
// them away.
TEST_F(FloorTest, IntroMarksShowOnceAcrossTwoFloors) {
    fixedLevel();
    setEveryStation(1);
    DC_setItemIntro(JewelleryChairPrefix, 1, IntroNew);
    DC_setItemIntro(SewingMachinePrefix, 0, IntroNew);
    DC_setToolLevel(41, 1);
    DC_setItemIntro(ToolIntroPrefix, 41, IntroNew);  // tool 10
    DC_setStorageState(0, true);
    DC_setItemIntro(StorageIntroPrefix, 0, IntroNew);

    // Counts rays and badges over the four flagged items, so 8 means both marks on each. The items
    // are fetched anew on every call because the test opens the floor twice.
    auto marked = [this] {
        std::vector<const engine::Node*> items = {floor->getStation(4, 1).StationSprite,
                                                  floor->getStation(11, 0).StationSprite, floor->getToolSprite(10),
                                                  floor->getSlotFrame(0)};
        int count = 0;
        for (const engine::Node* item : items) {
            count += item->childByTag(PlayArea::UnlockRaysTag) != nullptr;
            count += item->childByTag(PlayArea::NewBadgeTag) != nullptr;
        }
        return count;
    };
    open();
    EXPECT_EQ(marked(), 8);
    // Unit 1 of this kind was flagged, not unit 0: the intro state belongs to a single unit.
    EXPECT_EQ(floor->getStation(4, 0).StationSprite->childByTag(PlayArea::UnlockRaysTag), nullptr);
    EXPECT_EQ(floor->getStation(11, 0).StationSprite->childByTag(PlayArea::NewBadgeTag)->z(), 101);
    // The state has moved on before any frame is stepped, so building the floor uses up the intro,
    // not the start of play. This is what leaves the second floor without marks.
    EXPECT_EQ(DC_getItemIntro(JewelleryChairPrefix, 1), IntroShown);
    EXPECT_EQ(DC_getItemIntro(ToolIntroPrefix, 41), IntroShown);
    EXPECT_EQ(DC_getItemIntro(StorageIntroPrefix, 0), IntroShown);
    h.step(floor_test::StartViewFrame - 1);
    EXPECT_EQ(marked(), 8);
    h.step();
    EXPECT_EQ(marked(), 0);

    open();
    EXPECT_EQ(marked(), 0);
}

TEST(FloorStations, ActivityChairByServiceAndNothingElse) {
    struct Case {
        // Both ends of a range are included, and kind -1 means no chair. Ids 40 and 71 sit just
        // outside the served range of 41 to 70.
        int first, last, kind;
    } cases[] = {{41, 45, 4}, {46, 49, 5}, {50, 55, 6}, {56, 60, 7}, {61, 61, 3}, {62, 62, 8},
                 {63, 63, 10}, {64, 64, 9}, {65, 70, 3}, {40, 40, -1}, {71, 71, -1}, {2, 14, -1}, {-1, 0, -1}};
    for (const Case& c : cases) {
        for (int id = c.first; id <= c.last; ++id) EXPECT_EQ(PlayArea::getActivityChair(id), c.kind) << id;
    }
}

// From the frame the floor is built: the sign turns to "Open" at 3.8 s and is back up at 4.5 s,
// play starts at 5.5 s and touches come back at 6.0 s.
TEST_F(FloorTest, TheOpeningRunsByTheFrame) {
    fixedLevel();
    setEveryStation(1);
    // Gives waiting chair 0 its rays, which serve below as a visible sign that play has not
    // started yet.
    DC_setItemIntro(WaitingChairPrefix, 0, IntroNew);
    open();
    const engine::Sprite* sign = floor->getShopSign();
    // The raised height, read before any frame runs; the later checks measure the sign's drop and
    // return against it.
    const float signUp = sign->y();
    const Point tap{600, 300};
    // The floor's last touch point tells whether the tap got through. The point is the same each
    // time, so the calls expecting false must come before the first one that is heard.
    auto touchHeard = [&] {
        h.tapAt(tap);
        return floor->getTouchPoint() == tap;
    };
    EXPECT_EQ(floor->getShopSignLabel()->text(), "Close");
    EXPECT_FALSE(floor->getKeyListener()->isEnabled());
    h.step(60);
    EXPECT_TRUE(floor->getKeyListener()->isEnabled());

    // The 60 frames already run are taken off, and one more to stop just before the text changes.
    // The sign is then 100 below its raised height.
    h.step(floor_test::SignOpenFrame - 1 - 60);
    EXPECT_EQ(floor->getShopSignLabel()->text(), "Close");
    EXPECT_FLOAT_EQ(sign->y(), signUp - 100);
    h.step();
    EXPECT_EQ(floor->getShopSignLabel()->text(), "Open");
    EXPECT_EQ(h.audio().playsOf("shop open close.mp3").size(), 1u);

    h.step(floor_test::SignUpFrame - floor_test::SignOpenFrame);
    EXPECT_FLOAT_EQ(sign->y(), signUp);
    // No action left means the sign is at rest, not just passing through its raised height.
    EXPECT_EQ(sign->actionCount(), 0u);

    h.step(floor_test::StartViewFrame - 1 - floor_test::SignUpFrame);
    EXPECT_FALSE(floor->canSpawnCustomer());
    EXPECT_NE(floor->getStation(2, 0).StationSprite->childByTag(PlayArea::UnlockRaysTag), nullptr);
    h.step();
    EXPECT_TRUE(floor->canSpawnCustomer());
    EXPECT_EQ(floor->getStation(2, 0).StationSprite->childByTag(PlayArea::UnlockRaysTag), nullptr);
    const CommonPlayAreaTopPanel* panel = floor->getCommonTopPanel();
    // Still the full 3:00 in the frame play starts, as 3 * 60 + 0.
    EXPECT_EQ(panel->timerMinute() * 60 + panel->timerSecond(), 180);

    h.step(floor_test::TouchBackFrame - 1 - floor_test::StartViewFrame);
    EXPECT_FALSE(touchHeard());
    h.step();
    EXPECT_TRUE(touchHeard());

    // The countdown runs from play start: a second after it, a second less.
    h.step(floor_test::StartViewFrame + 60 - floor_test::TouchBackFrame);
    // 60 frames after play start the panel reads 2:59, which is 2 * 60 + 59.
    EXPECT_EQ(panel->timerMinute() * 60 + panel->timerSecond(), 179);
}

}  // namespace
