// The salon floor's furniture: every station unit with its look by upgrade level, the
// pictures around them, the marks on newly unlocked items and the sewing machines' bars.

#include <string>

#include "Classes/level/PlayArea.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/MultiLanguage.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* TickPicture = "PA_CommonRightMark.png";
// The tick offsets in the table run from 1 to 10, so -1 cannot be mistaken for one of them.
constexpr int NoTick = -1;

// How one station kind looks. A picture name with "%d" takes the look number of the unit's
// level; one without is the same at every level and is shown even while locked.
struct UnitLook {
    // Together with the unit number this is the key for the unit's level and its intro state.
    const char* prefix;
    const char* picture;
    // How many entries of points are in use; the rest stay at zero. The create methods loop with
    // their own counts, so a change here has to be made there too, while removeAllUnlockRays reads
    // this one.
    int units;
    std::array<Point, 3> points;
    int z;
    // The lock icons of a locked unit, placed relative to the unit's point.
    const char* lock;
    std::array<Point, 2> lockOffsets;
    int locks;
    // Counted in the play area's own order, unlike tickZ, because the lock is added beside the
    // unit and not to it.
    int lockZ;
    // The tick's z above the unit's, or NoTick.
    int tickZ;
    // A tap area raised above the unit and stretched upwards; none when the stretch is 0.
    float hitRaise;
    float hitStretch;
};

// Indexed by station kind.
const UnitLook Looks[] = {
    {},
    {},
    {WaitingChairPrefix, "PA_Wait_Chair%d.png", 3, {{{239, 78}, {144, 78}, {52, 78}}}, 70,
     "PA_LockIconWTChair.png", {{{0, -40}}}, 1, 70, NoTick, 0, 0},
    {ChangeRoomPrefix, "PA_ChangingRoom%d.png", 2, {{{73, 490}, {213, 490}}}, 20,
     "PA_LockIcon1.png", {{{0, 35}}}, 1, 20, 10, 0, 0},
    {JewelleryChairPrefix, "PA_JW_Chair%d.png", 2, {{{60, 248}, {160, 248}}}, 45,
     "PA_LockIconJW.png", {{{0, -25}}}, 1, 45, 10, 35, 2.0f},
    {MakeupChairPrefix, "PA_MKUp_Chair%d.png", 2, {{{784, 445}, {885, 445}}}, 25,
     "PA_LockIconMK.png", {{{0, -25}}}, 1, 25, 10, 35, 2.0f},
    {NailChairPrefix, "PA_Nail_Chair%d.png", 2, {{{1005, 441}, {1109, 441}}}, 25,
     "PA_LockIconNL.png", {{{0, -20}}}, 1, 25, 10, 30, 2.0f},
    {ClothShowcasePrefix, "PA_Clothdesk1Stand%d.png", 2, {{{488, 277}, {562, 277}}}, 45,
     "PA_LockIconCLTHChair.png", {{{0, -10}}}, 1, 45, 5, 42, 3.0f},
    // The hat station's lock sits at (793, 260).
    {HatStationPrefix, "PA_Colorcloth%d.png", 1, {{{809, 300}}}, 45,
     "PA_LockIconHat.png", {{{-16, -40}}}, 1, 45, 5, 0, 0},
    // The cupboard tells its lock by its contents picture alone.
    {ClothCupboardPrefix, "PA_CLTH_Cupboard.png", 1, {{{529, 134}}}, 65, nullptr, {}, 0, 0, 10, 0, 0},
    // The pair desk's two locks sit at (635, 265) and (686, 265).
    {ClothPairDeskPrefix, "PA_ClothDesk2.png", 1, {{{659, 278}}}, 45,
     "PA_LockIconClthPair.png", {{{-24, -13}, {27, -13}}}, 2, 45, 5, 0, 0},
    {SewingMachinePrefix, "PA_Machine%d.png", 2, {{{431, 524}, {527, 524}}}, 25, nullptr, {}, 0, 0, 1, 0, 0},
};

// Levels 1 and 2 look the same; 3 and 4 each have their own picture.
int lookNumber(int level) { return level >= 4 ? 3 : level == 3 ? 2 : 1; }

// The blank rows for kinds 0 and 1 have a null picture, which must not reach this function:
// std::string cannot be built from null.
bool hasLook(const char* picture) { return std::string(picture).find("%d") != std::string::npos; }

Sprite* addPicture(Node* parent, const std::string& file, Point position, int z) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(position);
    parent->add(sprite, z);
    return sprite;
}

// A set (mirror or jewellery) of one chair, hidden while locked.
void addSet(Node* parent, const char* prefix, const char* picture, int unit, Point position, int z) {
    // A locked set still gets a picture: level 0 gives look 1, for example PA_Nail_MirrorSet1.png,
    // which is then hidden. Sets have a level of their own, apart from the chair's.
    const int level = DC_getLevel(prefix, unit);
    Sprite* set = addPicture(parent, format(picture, lookNumber(level)), position, z);
    set->setVisible(level > 0);
}

}  // namespace

// Builds one unit from its row in Looks and stores the sprites in the station record. The kind
// must be 2 to 11 and the unit below the row's count. Locked units go through the same steps, so
// they too have a sprite, a user object and a free place.
PlayArea::Station& PlayArea::buildUnit(int kind, int unit) {
    const UnitLook& look = Looks[kind];
    const Point at = look.points[static_cast<std::size_t>(unit)];
    const int level = DC_getLevel(look.prefix, unit);
    Station& s = station(kind, unit);
    const bool oneLook = !hasLook(look.picture);
    // A makeup chair at level 3 takes look 2 and so PA_MKUp_Chair2.png; at level 4 it takes look
    // 3.
    s.StationSprite = Sprite::create(format(look.picture, level > 0 ? lookNumber(level) : 1));
    if (level == 0) {
        // A locked chair is hidden and leaves its lock icon to stand in, whereas the cupboard and
        // the pair desk stay in view.
        s.StationSprite->setVisible(oneLook);
        // Rows with a null lock name have a count of 0, so the null never gets to addPicture. The
        // first waiting chair's lock lands at (239, 38), which is (239, 78) plus (0, -40).
        for (int i = 0; i < look.locks; ++i) {
            s.Lock[static_cast<std::size_t>(i)] =
                addPicture(this, look.lock, at + look.lockOffsets[static_cast<std::size_t>(i)], look.lockZ);
        }
    } else if (DC_getItemIntro(look.prefix, unit) == IntroNew) {
        // Marked as shown while the floor is being built, so a later build that reads this state
        // back adds no rays. Locked units never get here and keep their intro state.
        DC_setItemIntro(look.prefix, unit, IntroShown);
        AddRaysToItem(s.StationSprite, kind);
    }
    s.StationSprite->setPosition(at);
    add(s.StationSprite, look.z);
    s.PlaceTaken = 0;
    s.StationSprite->setUserObject(CHAIRDETAILS::create(kind, unit));
    if (look.hitStretch > 0) {
        // Uses look 1 at any level, so an upgrade does not change the tap area. For the first
        // makeup chair it sits at (784, 480) with z 35, twice as tall as the picture.
        s.StationHitArea = addPicture(this, format(look.picture, 1), at + Point{0, look.hitRaise}, look.z + 10);
        s.StationHitArea->setScaleY(look.hitStretch);
        s.StationHitArea->setVisible(false);
    }
    // Kinds 3 to 10 must have a tick, because freeCustomerPlace hides StationTick for them; for
    // waiting chairs it touches PlaceTaken alone.
    if (look.tickZ != NoTick) {
        s.StationTick = addPicture(this, TickPicture, at, look.z + look.tickZ);
        s.StationTick->setVisible(false);
    }
    return s;
}

// Fills the stations of kinds 2 to 11 and the billing sprites. It has to run before
// removeAllUnlockRays and autoCompleteCustomer, which use those pointers directly.
void PlayArea::Create_PlayArea() {
    createBillingDesk();
    createChangingRooms();
    createSewingMachines();
    createMakeupChairs();
    createNailChairs();
    addPicture(this, "PA_JewelleryDesk.png", {124, 274}, 40);
    createJewelleryChairs();
    createClothDesk();
    createHatStation();
    createShowcases();
    createClothPairDesk();
    createCupboard();
    addPicture(this, "PA_AccTableShdw.png", {743, 50}, 65);
    addPicture(this, "PA_AccTable.png", {721, 120}, 65);
    createWaitingArea();
    createTools();
}

// The desk has no row in Looks, hence no level and no lock. The computer and its tick are kept
// because autoCompleteCustomer resets them; the other pictures are decoration.
void PlayArea::createBillingDesk() {
    addPicture(this, "PA_BillingDesk.png", {920, 64}, 70);
    BillingComputer = addPicture(this, "PA_BillingPC.png", {1055, 175}, 70);
    BillingTick = addPicture(this, TickPicture, BillingComputer->position(), 74);
    BillingTick->setVisible(false);
    addPicture(this, "PA_BillingDeskpad.png", {990, 152}, 70);
    addPicture(this, "PA_BillingDeskpad.png", {936, 152}, 70);
}

void PlayArea::createChangingRooms() {
    for (int unit = 0; unit < 2; ++unit) buildUnit(3, unit);
}

void PlayArea::createSewingMachines() {
    for (float y : {548.0f, 490.0f, 432.0f}) addPicture(this, "PA_RilBack.png", {339, y}, 25);
    constexpr Point ItemAt[] = {{406, 524}, {502, 524}};
    // MachineCount may not exceed the two points given here and in the machines' row of Looks.
    for (int m = 0; m < MachineCount; ++m) {
        buildUnit(11, m);
        MachineItem[static_cast<std::size_t>(m)] = addPicture(this, "PA_Accessories23.png", ItemAt[m], 25);
        MachineItem[static_cast<std::size_t>(m)]->setVisible(false);
    }
    // The bars copy position and z from the machines, so those must be built first. The first bar
    // goes to (411, 524) with z 27, above the machine and item at 25 and the tick at 26.
    for (int m = 0; m < MachineCount; ++m) {
        const Sprite* machine = station(11, m).StationSprite;
        MachineProgress[static_cast<std::size_t>(m)] =
            createMakingItemProgress("", machine->position() - Point{20, 0}, machine->z() + 2);
    }
}

void PlayArea::createMakeupChairs() {
    constexpr Point SetAt[] = {{777, 533}, {881, 533}};
    for (int unit = 0; unit < 2; ++unit) {
        buildUnit(5, unit);
        // One step below the chairs' 25, so the mirror stands behind them.
        addSet(this, MakeupSetPrefix, "PA_MKUp_MirrorSet%d.png", unit, SetAt[unit], 24);
    }
}

void PlayArea::createNailChairs() {
    constexpr Point SetAt[] = {{995, 533}, {1090, 533}};
    for (int unit = 0; unit < 2; ++unit) {
        buildUnit(6, unit);
        addSet(this, NailSetPrefix, "PA_Nail_MirrorSet%d.png", unit, SetAt[unit], 25);
    }
}

void PlayArea::createJewelleryChairs() {
    constexpr Point SetAt[] = {{63, 355}, {173, 355}};
    for (int unit = 0; unit < 2; ++unit) {
        buildUnit(4, unit);
        addSet(this, JewellerySetPrefix, "PA_Jewellery%d.png", unit, SetAt[unit], 40);
    }
}

void PlayArea::createClothDesk() {
    addPicture(this, "PA_ClothDeskShdw.png", {695, 212}, 45);
    addPicture(this, "PA_ClothDesk1.png", {515, 262}, 45);
    SampleCloth = addPicture(this, "PA_ClothDesk1Sample.png", {440, 309}, 45);
    // Follows the first showcase alone; unlocking the second does not bring the cloth out.
    SampleCloth->setVisible(DC_getLevel(ClothShowcasePrefix, 0) > 0);
}

void PlayArea::createHatStation() {
    addPicture(this, "PA_ColorclothDesk.png", {802, 258}, 45);
    buildUnit(8, 0);
}

void PlayArea::createShowcases() {
    for (int unit = 0; unit < 2; ++unit) buildUnit(7, unit);
}

void PlayArea::createClothPairDesk() {
    buildUnit(10, 0);
    const bool unlocked = DC_getLevel(ClothPairDeskPrefix, 0) > 0;
    // A braced list is evaluated from left to right, so the four pieces are added in the order
    // written. The desk itself shows even while locked, and these pieces tell the difference.
    for (Sprite* piece : {addPicture(this, "PA_ClothDesk1Sample.png", {635, 312}, 45),
                          addPicture(this, "PA_ClothDesk1Sample.png", {686, 312}, 45),
                          addPicture(this, "PA_ClothDesk2Cloth1.png", {632, 315}, 45),
                          addPicture(this, "PA_ClothDesk2Cloth2.png", {684, 320}, 45)}) {
        piece->setVisible(unlocked);
    }
}

void PlayArea::createCupboard() {
    buildUnit(9, 0);
    addPicture(this, "PA_CLTH_CupboardSHDW.png", {556, 48}, 65);
    CupboardItem = addPicture(this, "PA_CLTH_CupboardITEM.png", {534, 120}, 65);
    CupboardItem->setVisible(DC_getLevel(ClothCupboardPrefix, 0) > 0);
}

void PlayArea::createWaitingArea() {
    addPicture(this, "PA_Wait_desk.png", {150, 84}, 70);
    for (int unit = 0; unit < 3; ++unit) {
        Sprite* chair = buildUnit(2, unit).StationSprite;
        // Being a child of the chair, the shadow is placed in the chair's own coordinates, and z
        // -1 puts it behind.
        addPicture(chair, "PA_Wait_ChairShdw1.png", {51, -15}, -1);
    }
}

// Hangs turning rays and a "new" badge on an item. The kind is a station kind, or RaysStorageSlot
// or RaysTool for the small items, which get reduced marks. Positions come from the item's size,
// so its picture must already be set; both marks carry tags by which removeAllUnlockRays finds
// them.
void PlayArea::AddRaysToItem(Node* item, int kind) {
    const Size size = item->size();
    const bool small = kind == RaysStorageSlot || kind == RaysTool;
    Sprite* rays = Sprite::create("RecomRaysPlayArea.png");
    rays->setPosition(size.width / 2, size.height / 2);
    if (small) {
        rays->setPosition(size.width / 2, size.height / 2 - 15);
        rays->setScale(kind == RaysStorageSlot ? 0.7f : 0.5f);
    }
    item->add(rays, -1, UnlockRaysTag);
    // Adds 20 degrees a second, a full turn in 18 seconds, until the rays are removed.
    rays->run(act::forever(act::rotateBy(1.0f, 20)));

    Sprite* badge = Sprite::create("CommonItemUnlockNewPopup.png");
    badge->setPosition(size.width / 2, size.height / 2 + 50);
    // Anchored at the middle of its lower edge, the badge grows upwards from its point.
    badge->setAnchor({0.5f, 0});
    // Scale 0 keeps the badge out of sight during the one-second wait below.
    badge->setScale(0);
    badge->setRotation(-20);
    int badgeZ = 1;
    if (small) badge->setPosition(size.width / 2, size.height / 2 - 5);
    if (kind == 3) badge->setPosition(size.width / 2, size.height / 2 - 7);
    if (kind == 11) {
        badgeZ = 101;
        badge->setPosition(size.width / 2, size.height / 2 - 7);
    }
    item->add(badge, badgeZ, NewBadgeTag);
    // Growing and straightening from -20 share the same half second; backOut carries them slightly
    // past the target before they settle.
    badge->run(act::sequence(act::wait(1.0f), act::backOut(act::together(act::scaleTo(0.5f, small ? 0.5f : 1.0f),
                                                                          act::rotateTo(0.5f, 0)))));

    const Size badgeSize = badge->size();
    Label* text = Label::createWithFont(MultiLanguage("NEW"), "ARLRDBD.TTF", 40, {70, 70});
    text->setPosition(badgeSize.width / 2 - 5, badgeSize.height / 2 - 10);
    text->setTextColor(Color4B::BLACK);
    text->enableOutline(Color4B::WHITE, 2);
    // Translations of the word differ in length; shrinking keeps them inside the 70 by 70 box.
    text->setShrinkToFit(true);
    badge->add(text);
}

// Visits items whether or not they were marked, so removing a tag that has no child must do
// nothing.
void PlayArea::removeAllUnlockRays() {
    auto clear = [](Node* item) {
        item->removeByTag(UnlockRaysTag);
        item->removeByTag(NewBadgeTag);
    };
    // Rows 0 and 1 are blank, so the walk starts at the waiting chairs.
    for (int kind = 2; kind <= 11; ++kind) {
        for (int unit = 0; unit < Looks[kind].units; ++unit) clear(station(kind, unit).StationSprite);
    }
    for (Sprite* tool : ToolSprite) clear(tool);
    for (Sprite* frame : SlotFrame) clear(frame);
}

// Returns the hidden back panel, with the radial bar inside it under tag 10. Both machines' panels
// are added with tag 1, so they are told apart by the pointers in MachineProgress, not by tag.
Sprite* PlayArea::createMakingItemProgress(const std::string&, Point point, int z) {
    Sprite* back = Sprite::create("CommonPanel_ItemProgressBarback_Green.png");
    // The given point is the panel's lower right corner, so it extends to the left and up from
    // there.
    back->setAnchor({1, 0});
    back->setPosition(point);
    back->setVisible(false);
    add(back, z, 1);
    ProgressTimer* bar = ProgressTimer::create(Sprite::create("CommonPanel_ItemProgressBar.png"));
    bar->setType(ProgressTimer::Type::Radial);
    bar->setPosition(32, 31);
    bar->setPercentage(100);
    back->add(bar, 0, 10);
    return back;
}
