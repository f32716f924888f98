// The tool table and the five-slot tool storage: which tools lie on the table, and how the
// storage fills, packs and empties as tools are ordered, fetched and used.

#include <cstdlib>

#include "Classes/level/PlayArea.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressStore.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// While this power-up is on, the storage is bypassed: isHaveTool says yes to every tool, useTool
// leaves the slots alone and the panel is drawn greyed out.
constexpr int PowerUpNoTools = 2;

// The index in the table below is the tool's index everywhere here; `activity` is the key under
// which its level and its intro flag are looked up.
struct ToolPlace {
    int activity;
    Point point;
};

// Tool i has ToolId 700 + i and the picture "PA_Accessories<i+1>.png".
constexpr ToolPlace Tools[PlayArea::ToolCount] = {
    {47, {1110, 144}}, {49, {1109, 82}}, {60, {1100, 35}}, {54, {1031, 41}}, {53, {970, 42}},
    {44, {904, 36}},   {46, {850, 50}},  {43, {792, 50}},  {48, {738, 36}},  {50, {670, 95}},
    {41, {724, 98}},   {45, {774, 97}},  {42, {777, 163}}, {51, {711, 162}}, {52, {667, 161}},
    {65, {342, 557}},  {66, {340, 499}}, {67, {340, 440}}, {56, {622, 521}}, {57, {682, 520}},
    {58, {680, 456}},  {59, {616, 458}}, {68, {398, 514}}, {69, {398, 514}}, {70, {398, 514}},
};

// Tools 22..24 are what the sewing machines make; they never lie on the table.
constexpr int FirstMachineTool = 22;
// The four shoes, activities 56 to 59, share one upgrade level that swaps their pictures.
constexpr int FirstShoe = 18;
constexpr int LastShoe = 21;

// Centres of the slots from left to right, 53 apart; the middle one matches the panel's own x of
// 138.
constexpr float SlotX[PlayArea::SlotCount] = {32, 85, 138, 191, 244};

bool isShoe(int tool) { return tool >= FirstShoe && tool <= LastShoe; }

// One level for all the shoes; 0 keeps the plain pictures.
int shoeLevel() { return DC_getLevel(ShoeSetPrefix, 0); }

}  // namespace

// Every tool gets a sprite and a tick whether or not it is owned, so ToolSprite and ToolTick hold
// a pointer at each index; ownership decides only visibility.
void PlayArea::createTools() {
    for (int i = 0; i < ToolCount; ++i) {
        const auto t = static_cast<std::size_t>(i);
        const ToolPlace& place = Tools[t];
        Sprite* tool = Sprite::create(format("PA_Accessories%d.png", i + 1));
        tool->setPosition(place.point);
        tool->setVisible(false);
        add(tool, i <= 8 ? 78 : 71);
        if (DC_getToolLevel(place.activity) != 0) {
            tool->setVisible(true);
            if (DC_getItemIntro(ToolIntroPrefix, place.activity) == IntroNew) {
                // The flag moves on as the rays are added, so a later build of the table finds it
                // changed and adds none.
                DC_setItemIntro(ToolIntroPrefix, place.activity, IntroShown);
                AddRaysToItem(tool, RaysTool);
            }
        }
        // Tools 15 and up drop from 71 to 25. This comes before the tick is added, because the
        // tick copies the tool's z.
        if (i > 14) tool->setZ(25);
        Sprite* tick = Sprite::create("PA_CommonRightMark.png");
        tick->setPosition(place.point + Point{0, 5});
        tick->setVisible(false);
        add(tick, tool->z());
        // Has to follow the level check above, which would have shown a machine tool whose level
        // is not 0.
        if (i >= FirstMachineTool) tool->setVisible(false);
        // At shoe level 2, tool 18 takes "PA_AccessoriesShoesUp2_19.png".
        if (isShoe(i) && shoeLevel() > 0) tool->setPicture(format("PA_AccessoriesShoesUp%d_%d.png", shoeLevel(), i + 1));
        ToolSprite[t] = tool;
        ToolTick[t] = tick;
    }
}

void PlayArea::createStoragePanel() {
    const float y = 612 + static_cast<float>(IPAD_ADJUST);
    StoragePanel = Sprite::create("DC_StoragePanel.png");
    StoragePanel->setPosition(138, y);
    add(StoragePanel, 200);
    const bool noTools = getPowerUP(PowerUpNoTools);
    for (int s = 0; s < SlotCount; ++s) {
        const auto i = static_cast<std::size_t>(s);
        Sprite* cover = Sprite::create("DC_StoragePanelThumb_1.png");
        cover->setPosition(SlotX[i], y);
        cover->setOpacity(0);
        add(cover, 201);
        Sprite* frame = Sprite::create("DC_StoragePanelThumb_2.png");
        frame->setPosition(SlotX[i], y);
        add(frame, 201);
        Sprite* icon = Sprite::create(format("PA_Accessories%d.png", s + 1));
        icon->setPosition(frame->size().width * 0.5f - 2, -7);
        icon->setScale(0.5f);
        icon->setAnchor({0.5f, 0});
        icon->setVisible(false);
        // The opacity doubles as state: it starts at Ordered, and isHaveTool accepts a tool only
        // when its icon reads 255.
        icon->setOpacity(Ordered);
        frame->add(icon);
        SlotCover[i] = cover;
        SlotFrame[i] = frame;
        SlotIcon[i] = icon;
        // -1 stands for no tool and can never match a lookup, since those compare with an absolute
        // value.
        SlotTool[i] = -1;
        SlotFilled[i] = 0;
        // A locked slot shows its cover and hides its frame. isStorageFull reads that frame
        // visibility to tell locked slots apart, so hiding a frame for another reason would change
        // the capacity.
        if (!DC_getIsStorageUnlock(s)) {
            frame->setVisible(false);
            cover->setOpacity(255);
        } else if (DC_getItemIntro(StorageIntroPrefix, s) == IntroNew) {
            DC_setItemIntro(StorageIntroPrefix, s, IntroShown);
            AddRaysToItem(frame, RaysStorageSlot);
        }
    }
    if (noTools) {
        for (int s = 0; s < SlotCount; ++s) {
            // Runs after the slot loop because it overwrites the opacities set there, those of the
            // covers included.
            for (Sprite* part : {SlotFrame[static_cast<std::size_t>(s)], SlotCover[static_cast<std::size_t>(s)]}) {
                part->setTint({100, 100, 100});
                part->setOpacity(100);
            }
        }
        StoragePanel->setOpacity(100);
        StorageNote = Label::createWithFont(MultiLanguage("No Need To Pick Up Tools"), "ARLRDBD.TTF", 21, {350, 70});
        StorageNote->setPosition(135, 595 + static_cast<float>(IPAD_ADJUST));
        StorageNote->setTextColor(Color4B::BLACK);
        StorageNote->enableOutline(Color4B::WHITE, 2);
        add(StorageNote, 250);
    }
}

// Only an empty slot with a visible frame counts as room: with three slots unlocked and filled,
// the storage is full although two more are empty.
bool PlayArea::isStorageFull() const {
    for (std::size_t s = 0; s < SlotCount; ++s) {
        if (SlotFilled[s] == 0 && SlotFrame[s]->isVisible()) return false;
    }
    return true;
}

// Takes the table index, not the 700-based id, and fills the leftmost empty slot. It does not look
// at locks; isStorageFull is the test that does. With all five filled the tool is dropped with a
// log line.
void PlayArea::addItemToStorage(int toolIndex) {
    std::size_t s = 0;
    while (s < SlotCount && SlotFilled[s] != 0) ++s;
    if (s == SlotCount) {
        log("Storage Full");
        return;
    }
    SlotTool[s] = toolIndex;
    SlotFilled[s] = 1;
    Sprite* icon = SlotIcon[s];
    if (isShoe(toolIndex) && shoeLevel() > 0) {
        icon->setPicture(format("ST_Accessories%d_%d.png", shoeLevel(), toolIndex + 1));
    } else {
        icon->setPicture(format("ST_Accessories%d.png", toolIndex + 1));
    }
    // This pulse has no end of its own; it runs until the icon's actions are stopped.
    icon->run(act::forever(act::sequence(act::scaleTo(0.3f, 0.6f), act::scaleTo(0.3f, 0.5f))));
    icon->setVisible(true);
}

// Closes a gap in one pass from the left: filled slots 1,0,1,1,0 become 1,1,0,1,0 and then
// 1,1,1,0,0. Two empty slots side by side ahead of a tool would not close fully, so it has to run
// after each removal, as useTool does.
void PlayArea::adjustStoragePanel() {
    for (std::size_t s = 0; s + 1 < SlotFilled.size(); ++s) {
        if (SlotFilled[s] != 0 || SlotFilled[s + 1] == 0) continue;
        Sprite* icon = SlotIcon[s];
        Sprite* next = SlotIcon[s + 1];
        icon->stopActions();
        icon->setTexture(next->texture());
        // The opacity travels with the picture, or a fetched tool would turn back into an ordered
        // one.
        icon->setOpacity(next->opacity());
        icon->setVisible(true);
        SlotFilled[s] = 1;
        SlotFilled[s + 1] = 0;
        SlotTool[s] = SlotTool[s + 1];
        SlotTool[s + 1] = -1;
        next->setVisible(false);
        next->setOpacity(Ordered);
    }
}

// Id 705 looks for tool 5. A tool that sits in a slot but is not at full opacity does not count.
bool PlayArea::isHaveTool(int toolId) const {
    if (getPowerUP(PowerUpNoTools)) return true;
    const int tool = std::abs(toolId - 700);
    for (std::size_t s = 0; s < SlotCount; ++s) {
        if (SlotTool[s] == tool && SlotIcon[s]->opacity() == 255) return true;
    }
    return false;
}

// Frees the leftmost slot holding the tool, so a second copy stays. The opacity is not checked
// here; isHaveTool is what tells a fetched tool from an ordered one.
void PlayArea::useTool(int toolId) {
    if (getPowerUP(PowerUpNoTools)) return;
    const int tool = std::abs(toolId - 700);
    for (std::size_t s = 0; s < SlotCount; ++s) {
        if (SlotTool[s] != tool) continue;
        SlotFilled[s] = 0;
        SlotTool[s] = -1;
        SlotIcon[s]->setVisible(false);
        SlotIcon[s]->setOpacity(Ordered);
        break;
    }
    adjustStoragePanel();
}
