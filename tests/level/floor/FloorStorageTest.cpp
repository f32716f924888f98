/*
 * Drives the tool storage of a floor through adding, using and looking up tools, then compares
 * what its slots hold and show with the expected contents. Each storage test opens a floor with a
 * chosen number of unlocked slots, fills it, and reads it back as a list of tool and icon opacity.
 * Nobody fetches anything in these tests, so the opacity that stands for a tool's state is set by
 * hand. Adding takes a tool's index, while using and looking up take 700 plus that index. The last
 * suite opens whole floors at three levels to have their pictures and sounds asked for.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/Format.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/level/floor/FloorFixture.h"

namespace {

using floor_test::FloorTest;

// A slot as the storage shows it: its tool (-1 empty), whether it counts as filled, and its icon.
struct Slot {
    int tool;
    std::uint8_t opacity;  // of a filled slot's icon
    bool operator==(const Slot&) const = default;
};

class StorageTest : public FloorTest {
protected:
    // Locks are written before the floor opens, and the first slots are the unlocked ones. Tests
    // that loop over cases call this again for each case and count on empty slots afterwards.
    void openWithSlots(int unlocked) {
        fixedLevel();
        setEveryStation(1);
        for (int s = 0; s < PlayArea::SlotCount; ++s) DC_setStorageState(s, s < unlocked);
        open();
    }

    // Empty slots are skipped, so an entry's position equals its slot number only while no gap
    // comes before it.
    std::vector<Slot> slots() const {
        std::vector<Slot> out;
        for (int s = 0; s < PlayArea::SlotCount; ++s) {
            const engine::Sprite* icon = floor->getSlotIcon(s);
            if (floor->getSlotFilled(s) == 0) {
                EXPECT_FALSE(icon->isVisible()) << s;
                continue;
            }
            EXPECT_TRUE(icon->isVisible()) << s;
            // Picture numbers start at 1: tool 3 must show ST_Accessories4.png.
            EXPECT_EQ(icon->pictureName(), engine::format("ST_Accessories%d.png", floor->getSlotTool(s) + 1)) << s;
            out.push_back({floor->getSlotTool(s), icon->opacity()});
        }
        return out;
    }

    // The stylist's states of a slot's tool (ordered 150, on its way 151, stored 255), as her
    // fetching leaves them.
    void markSlot(int slot, std::uint8_t opacity) { floor->getSlotIcon(slot)->setOpacity(opacity); }
};

TEST_F(StorageTest, LockedSlotsLeaveNoRoom) {
    struct Case {
        int unlocked;
        int added;
        bool full;
    } cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}, {3, 2, false}, {3, 3, true}, {5, 4, false}, {5, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(engine::format("%d unlocked, %d added", c.unlocked, c.added));
        openWithSlots(c.unlocked);
        for (int s = 0; s < PlayArea::SlotCount; ++s) {
            EXPECT_EQ(floor->getSlotFrame(s)->isVisible(), s < c.unlocked);
            EXPECT_EQ(floor->getSlotCover(s)->opacity(), s < c.unlocked ? 0 : 255);
        }
        for (int i = 0; i < c.added; ++i) floor->addItemToStorage(i);
        EXPECT_EQ(floor->isStorageFull(), c.full);
    }
}

TEST_F(StorageTest, AddingToAFullStorageLogsAndChangesNothing) {
    openWithSlots(5);
    for (int tool : {3, 7, 7, 12, 17}) floor->addItemToStorage(tool);
    const std::vector<Slot> before = slots();
    EXPECT_EQ(before, (std::vector<Slot>{{3, 150}, {7, 150}, {7, 150}, {12, 150}, {17, 150}}));
    // Checked before the sixth tool, so that taking the last free slot is known not to log.
    EXPECT_FALSE(h.logged("Storage Full"));
    floor->addItemToStorage(9);
    EXPECT_TRUE(h.logged("Storage Full"));
    EXPECT_EQ(slots(), before);
}

// Using or throwing away a tool closes the gap by one place per pass, and every icon that moves
// keeps its state.
TEST_F(StorageTest, UsingAToolPacksTheStorageAndKeepsEachIconsState) {
    struct Case {
        const char* what;
        std::vector<int> tools;
        std::vector<std::uint8_t> states;
        int used;
        // In the first case 705 empties slot 1, then tool 9 moves from slot 2 to 1 still at 150
        // and tool 14 from 3 to 2 still at 255. With two alike, the lower slot goes even though
        // its tool is only ordered.
        std::vector<Slot> after;
    } cases[] = {
        {"the middle one", {0, 5, 9, 14}, {255, 151, 150, 255}, 705, {{0, 255}, {9, 150}, {14, 255}}},
        {"the first one", {2, 4, 6}, {150, 151, 255}, 702, {{4, 151}, {6, 255}}},
        {"the last one", {2, 4, 6}, {255, 150, 151}, 706, {{2, 255}, {4, 150}}},
        {"the first of two alike", {7, 11, 7}, {150, 255, 255}, 707, {{11, 255}, {7, 255}}},
        {"one not stored", {1, 2}, {255, 150}, 703, {{1, 255}, {2, 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        openWithSlots(5);
        for (std::size_t i = 0; i < c.tools.size(); ++i) {
            floor->addItemToStorage(c.tools[i]);
            // Tools fill the slots from 0 upwards, so the i-th tool added sits in slot i.
            markSlot(static_cast<int>(i), c.states[i]);
        }
        floor->useTool(c.used);
        EXPECT_EQ(slots(), c.after);
    }
}

TEST_F(StorageTest, AToolOrderedTwiceTakesTwoSlotsAndIsThereOnlyOnceStored) {
    openWithSlots(5);
    floor->addItemToStorage(12);
    floor->addItemToStorage(12);
    EXPECT_EQ(slots(), (std::vector<Slot>{{12, 150}, {12, 150}}));
    EXPECT_FALSE(floor->isHaveTool(712));
    markSlot(1, 151);
    EXPECT_FALSE(floor->isHaveTool(712));
    // One stored copy is enough, whichever slot it is in; 150 and 151 do not count.
    markSlot(1, 255);
    EXPECT_TRUE(floor->isHaveTool(712));
    EXPECT_FALSE(floor->isHaveTool(713));
    // Slot 0, still at 150, is the one used up; the stored copy moves down and keeps its 255.
    floor->useTool(712);
    EXPECT_EQ(slots(), (std::vector<Slot>{{12, 255}}));
}

TEST_F(StorageTest, WithTheToolsPowerUpEveryToolIsThereAndNoneIsUsedUp) {
    SetPowerUP(2, true);
    openWithSlots(2);
    // The storage is still empty here, so the answer comes from the power-up and not from a slot.
    for (int id = 700; id < 700 + PlayArea::ToolCount; ++id) EXPECT_TRUE(floor->isHaveTool(id)) << id;
    floor->addItemToStorage(4);
    floor->useTool(704);
    EXPECT_EQ(slots(), (std::vector<Slot>{{4, 150}}));
    // Locked slots are dimmed as well, though just two are unlocked.
    for (int s = 0; s < PlayArea::SlotCount; ++s) {
        EXPECT_EQ(floor->getSlotFrame(s)->opacity(), 100);
        EXPECT_EQ(floor->getSlotCover(s)->tint(), (engine::Color3B{100, 100, 100}));
    }
    EXPECT_EQ(floor->getStoragePanel()->opacity(), 100);
    ASSERT_NE(floor->getStorageNote(), nullptr);
    EXPECT_EQ(floor->getStorageNote()->text(), "No Need To Pick Up Tools");
}

// Every picture and sound the floor asks for, on the floors of a new game's levels 1 and 30, and of
// level 60 with everything upgraded to the top, each item marked new.
class FloorAssets : public FloorTest, public ::testing::WithParamInterface<int> {};

TEST_P(FloorAssets, TheFloorOfTheLevelFindsEveryNameInThePack) {
    generate(GetParam());
    if (GetParam() == 60) {
        setEveryStation(4);
        for (const char* prefix : {WaitingChairPrefix, JewelleryChairPrefix, SewingMachinePrefix}) {
            DC_setItemIntro(prefix, 0, IntroNew);
        }
        for (int id = FirstActivityId; id <= LastActivityId; ++id) {
            DC_setToolLevel(id, 1);
            DC_setItemIntro(ToolIntroPrefix, id, IntroNew);
        }
        for (int s = 0; s < PlayArea::SlotCount; ++s) {
            DC_setStorageState(s, true);
            DC_setItemIntro(StorageIntroPrefix, s, IntroNew);
        }
        SetPowerUP(2, true);
        SetPowerUP(4, true);
    }
    openForPlay();
    h.advance(1.0);
    EXPECT_NE(floor->getCustomer(PlayArea::CustomerTagBase), nullptr);
    // Has the pictures ST_Accessories19.png to ST_Accessories22.png asked for, as far as slots are
    // free.
    for (int tool = 18; tool <= 21; ++tool) floor->addItemToStorage(tool);
}

INSTANTIATE_TEST_SUITE_P(Levels, FloorAssets, ::testing::Values(1, 30, 60));

}  // namespace
