#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "Classes/level/CHAIRDETAILS.h"
#include "Classes/level/Character.h"
#include "Classes/level/CommonPlayAreaTopPanel.h"
#include "Classes/services/ServicePopup.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"
#include "engine/scene/Scene.h"

namespace engine {
class Label;
class Sprite;
class TileMap;
class TileMapLayer;
}  // namespace engine
class WalkThroughHint;

// The salon floor: the scene one level is played in. It holds the floor map the actors walk
// on, the stylist and the customers, every station unit with its record, the tool table and
// the five-slot tool storage, the hanging open/close sign and the in-level panel, and it runs
// the level's loops once the shop opens.
//
// Station kinds: 1 tool table, 2 waiting chair, 3 changing room, 4 jewellery chair, 5 make-up
// chair, 6 nail chair, 7 cloth showcase, 8 hat station, 9 cloth cupboard, 10 cloth-pair desk,
// 11 sewing machine, 12 cash counter, 13 entering, 14 leaving.
//
// Opacity marks state on the floor: a station picture, customer or the billing computer answers
// taps only at 255 (Free); a station picture at 254 (Claimed) has someone on the way; a storage
// icon at 150 (Ordered) is a tool ordered, 151 (OnItsWay) on its way, 255 stored.
class PlayArea : public engine::Layer,
                  public Character::Floor,
                  public CommonPlayAreaTopPanel::Floor,
                  public ServicePopup::Floor {
public:
    static constexpr int DoctorTag = 1001;
    static constexpr int CustomerTagBase = 2001;
    static constexpr int ResultPopupTag = 2222;
    static constexpr int PauseScreenTag = 101011;
    static constexpr int UnlockRaysTag = 3333;
    static constexpr int NewBadgeTag = 4444;
    static constexpr int TutorialHintTag = 4862;
    static constexpr int ToolCount = 25;
    static constexpr int SlotCount = 5;
    static constexpr int CashPlaceCount = 13;
    static constexpr int MachineCount = 2;

    // The opacity marks above.
    static constexpr std::uint8_t Free = 255;
    static constexpr std::uint8_t Claimed = 254;
    static constexpr std::uint8_t Ordered = 150;
    static constexpr std::uint8_t OnItsWay = 151;

    // AddRaysToItem's kind codes beyond the station kinds.
    static constexpr int RaysTool = 1;
    static constexpr int RaysStorageSlot = 80;

    // One queued order for the stylist: where she walks, the station kind she reports on
    // arrival and the unit (for a tool, the tool index).
    struct DoctorActions {
        engine::Point point;
        int kind = 0;
        int index = 0;
    };

    // One station unit. Its picture holds its record as user object.
    struct Station {
        engine::Sprite* StationSprite = nullptr;
        engine::Sprite* StationTick = nullptr;
        // A hidden picture whose box is where a tap hits the unit; null where the picture is.
        engine::Sprite* StationHitArea = nullptr;
        std::array<engine::Sprite*, 2> Lock{};
        // 1 while a customer is assigned to the unit.
        int PlaceTaken = 0;
        CHAIRDETAILS* record() const;
        // Where a tap on the unit hits.
        engine::Sprite* tapArea() const { return StationHitArea ? StationHitArea : StationSprite; }
    };

    static engine::Scene* createScene();
    static PlayArea* create();
    bool init() override;

    // Build steps, each run once by init (the fixed points are the table in FloorPoints.h).
    void Create_PlayArea();
    void createStoragePanel();

    // Rays and a NEW badge on a newly unlocked or upgraded item; `kind` is a station kind,
    // RaysTool or RaysStorageSlot.
    void AddRaysToItem(engine::Node* item, int kind);
    void removeAllUnlockRays();
    // One sewing machine's progress bar; returns its back picture (the picture is not read).
    engine::Sprite* createMakingItemProgress(const std::string& picture, engine::Point point, int z);

    // Flips the sign; opening also starts play one second after the sign is back up.
    void ShopOpenCloseAction(bool open);
    void StartView();

    // Input is off for `seconds`, then back on; the last call wins.
    void Touch_Method(float seconds);
    void EnableTouch();
    void EnableKeyBack();
    void onKeyReleased(int keyCode);
    // False when the tap was handled, true when it hit nothing.
    bool onTouchesBegan(const engine::Touch& touch);
    void onTouchesMoved(const engine::Touch& touch);
    void onTouchesEnded(const engine::Touch& touch);

    // The station kind where a service (41..70) is done; -1 for anything else.
    static int getActivityChair(int activity);
    // The tool id (700 + its index) the service needs; -1 when it needs none or is unknown.
    static int getActivityTool(int activity);
    // Frees the place the customer holds now (waiting chair or station unit).
    void emptyChair(Character* customer);

    // The level's loops, started by StartView.
    void playDoctor();
    void getCharacterReady();
    void callGenerateCharacter();
    void checkLevelDone();

    // ---- taps ----
    void addActionInQ(engine::Point point, int kind, int index);
    // The glow on the customer with `tag` alone, and on nobody.
    void resetCharacterGlow(int tag);
    void disableCharacterGlow();
    void addWrongSign(engine::Point point);
    void showRightMark(engine::Sprite* tick);

    // ---- the stylist's services ----
    // A service popup's report once it closes (won or timed out).
    void ActivityDoneCallBack(int kind, int unitIndex) override;
    void addNoToolText(engine::Point point);

    // ---- customers coming and going ----
    void GenerateCharacter();
    std::vector<int> getActivityList() const;
    bool isAllWaitingChairFull() const;
    // Takes the first free waiting chair; -1 when none is free.
    int getAvailWaitingChair();
    bool isAllCashCounterSpaceFull() const;
    // Takes the first free place; with all taken, shares a random place 4..7.
    int getAvailCashCounterSpace();
    // Bills the customers waiting at the counter, 0.5 s apart.
    void checkoutAtCounter();
    // Customers out of patience walk out unpaid.
    void update(float dt) override;
    void removeUnsatisfiedCustomer(int tag);

    // ---- power-ups and pause ----
    // Serve-all: the cyclone collects every customer not yet at the cash counter, 0.7 s apart,
    // pays it for all its remaining services and sends it to the counter.
    void autoCompleteCustomer();
    // Everything on the floor stands still under the pause screen, the customers' patience and
    // the looping sounds included; resuming restarts each patience from where it stood.
    void PauseAllActivity();
    void ResumeAllActivity();

    // ---- the level's end ----
    void levelDone();
    bool isGoalCmplt();
    void ValueForFailSuccess();
    // The result popup over the floor, tagged ResultPopupTag.
    void openResultPopup(bool won);
    // A goal broken during play: the floor's loops and the clock stop and the fail popup opens.
    void failLevelNow();

    // ---- the walk-through of a newly unlocked service ----
    // After each spawn attempt: a service without a walk-through starts the clock; otherwise the
    // first customer in starts the walk-through, and nobody else comes in until it ends.
    void tutorialTick();
    // Whether the service's first customer is walked through (and its settling is a step).
    static bool hasWalkThrough(int activity);
    // The walk-through's next step, while one runs.
    void showTutorialStep();
    // The walk-through customer has left: the clock starts and customers come in again.
    void endTutorial();
    // The once-ever pointer at the armed serve-all button, shown for `seconds`.
    void showBoosterHint(float seconds);
    WalkThroughHint* getTutorialHint() const { return TutorialHint; }

    // Tool storage. Tool ids are 700 + the tool's index on the table.
    bool isStorageFull() const;
    void addItemToStorage(int toolIndex);
    void adjustStoragePanel();
    bool isHaveTool(int toolId) const;
    void useTool(int toolId);

    // Character::Floor and CommonPlayAreaTopPanel::Floor.
    void CharacterReachCallback(Character* actor) override;
    CommonPlayAreaTopPanel* getCommonTopPanel() override { return CommonTopPanel; }
    void TimerOverCallback() override;

    // ---- read-only views of the floor ----
    Character* getDoctor() const { return Doctor; }
    // The customer with this tag, or null (also for a tag that no longer exists).
    Character* getCustomer(int tag) const;
    int getNextCustomerTag() const { return NextCustomerTag; }
    int getSpawnedCount() const { return SpawnedCount; }
    int getSelectedCustomerTag() const { return SelectedCustomerTag; }
    const std::deque<DoctorActions>& getDoctorQueue() const { return DoctorQueue; }
    // Kinds 2..11; unit 0..2 for waiting chairs, 0..1 or 0 for the others.
    const Station& getStation(int kind, int unit) const;
    int isCashPlaceTaken(int place) const { return CashPlaceTaken[static_cast<std::size_t>(place)]; }
    engine::Sprite* getToolSprite(int tool) const { return ToolSprite[static_cast<std::size_t>(tool)]; }
    engine::Sprite* getToolTick(int tool) const { return ToolTick[static_cast<std::size_t>(tool)]; }
    engine::Sprite* getSlotCover(int slot) const { return SlotCover[static_cast<std::size_t>(slot)]; }
    engine::Sprite* getSlotFrame(int slot) const { return SlotFrame[static_cast<std::size_t>(slot)]; }
    engine::Sprite* getSlotIcon(int slot) const { return SlotIcon[static_cast<std::size_t>(slot)]; }
    int getSlotFilled(int slot) const { return SlotFilled[static_cast<std::size_t>(slot)]; }
    int getSlotTool(int slot) const { return SlotTool[static_cast<std::size_t>(slot)]; }
    engine::Sprite* getStoragePanel() const { return StoragePanel; }
    engine::Label* getStorageNote() const { return StorageNote; }
    engine::Sprite* getBillingComputer() const { return BillingComputer; }
    engine::Sprite* getBillingTick() const { return BillingTick; }
    engine::Sprite* getCupboardItem() const { return CupboardItem; }
    engine::Sprite* getSampleCloth() const { return SampleCloth; }
    engine::Sprite* getMachineItem(int m) const { return MachineItem[static_cast<std::size_t>(m)]; }
    engine::Sprite* getMachineProgress(int m) const { return MachineProgress[static_cast<std::size_t>(m)]; }
    engine::Sprite* getPauseButton() const { return PauseButton; }
    engine::Sprite* getServeAllButton() const { return ServeAllButton; }
    engine::Sprite* getCycloneSprite() const { return CycloneSprite; }
    engine::Sprite* getShopSign() const { return ShopSign; }
    engine::Label* getShopSignLabel() const { return ShopSignLabel; }
    engine::TileMap* getFloorMap() const { return FloorMap.get(); }
    engine::TouchListener* getTouchListener() const { return TouchListener.get(); }
    engine::KeyListener* getKeyListener() const { return KeyListener.get(); }
    bool isShopOpen() const { return IsShopOpen; }
    bool canSpawnCustomer() const { return CanSpawnCustomer; }
    // Whether a customer has walked out unpaid this level.
    bool hasLostCustomer() const { return LostCustomer; }
    engine::Point getTouchPoint() const { return TouchPoint; }

protected:
    // Leaving the floor stops the looping work sounds, which would play on over the next screen.
    void onDetach() override;

private:
    // The stylist's pending finish of a service; serve-all cancels it, as the customer is gone.
    static constexpr int ServiceFinishTag = 5150;

    Station& station(int kind, int unit);
    // Serve-all's steps for one customer: its bill for everything left, its place freed, and
    // the cyclone's visit `order` x 0.7 s after the tap.
    void collectCustomer(Character* customer, int order);
    void freeCustomerPlace(const Character* customer);
    bool isMachineWorking() const;
    // Unit taps: an order for the stylist at a unit with a customer, or the selected customer sent to a free one.
    void tapUnit(int kind, int unit);
    bool tapMachine(int unit);
    bool tapMachineItem(int machine);
    bool tapTool(int tool);
    bool tapStorage();
    void discardTool(int slot);
    bool isTouched(const engine::Node* node) const;
    bool isIdle(const engine::Node* node) const;
    // Arrivals.
    void customerArrived(Character* customer);
    void doctorArrived(int kind, int index);
    void pickTool(int tool);
    void startService(int kind, int unit);
    void visitChangingRoom(Character* customer, CHAIRDETAILS* record, int activity);
    void startMachine(int machine);
    void finishMachine(int machine, int item);
    // Opens the service's mini-game; a service whose game is not in this build is reported done at once.
    void openServicePopup(int activity, Character* customer, int kind);
    void settleService(int kind, int unit);
    void billCustomer(int tag);
    // The stylist turns to the customer's unit: mirrored for unit 0.
    void faceUnit(const Character* customer);
    // Station pictures, in the order they are built.
    void createBillingDesk();
    void createChangingRooms();
    void createSewingMachines();
    void createMakeupChairs();
    void createNailChairs();
    void createJewelleryChairs();
    void createClothDesk();
    void createHatStation();
    void createShowcases();
    void createClothPairDesk();
    void createCupboard();
    void createWaitingArea();
    void createTools();
    // The unit's picture for its level, its lock when locked, record, tick and tap area.
    Station& buildUnit(int kind, int unit);
    void storeTouchPoint(const engine::Touch& touch);

    engine::RefPtr<engine::TileMap> FloorMap;
    engine::TileMapLayer* FloorLayer = nullptr;
    Character* Doctor = nullptr;
    CommonPlayAreaTopPanel* CommonTopPanel = nullptr;
    int NextCustomerTag = CustomerTagBase;
    int SpawnedCount = 0;
    bool IsShopOpen = false;
    bool CanSpawnCustomer = false;
    bool LostCustomer = false;
    int SelectedCustomerTag = DoctorTag;
    std::deque<DoctorActions> DoctorQueue;
    engine::Point TouchPoint;
    // Where the touch being handled lands, in world space.
    engine::Point TouchWorld;
    unsigned ServiceSoundId = 0;

    // Indexed by station kind 2..11.
    std::array<std::array<Station, 3>, 12> Stations{};
    std::array<int, CashPlaceCount> CashPlaceTaken{};

    std::array<engine::Sprite*, ToolCount> ToolSprite{};
    std::array<engine::Sprite*, ToolCount> ToolTick{};
    std::array<engine::Sprite*, SlotCount> SlotCover{};
    std::array<engine::Sprite*, SlotCount> SlotFrame{};
    std::array<engine::Sprite*, SlotCount> SlotIcon{};
    // One past the slots, so a look one slot further reads an empty slot.
    std::array<int, SlotCount + 1> SlotFilled{};
    std::array<int, SlotCount + 1> SlotTool{};
    engine::Sprite* StoragePanel = nullptr;
    engine::Label* StorageNote = nullptr;

    engine::Sprite* BillingComputer = nullptr;
    engine::Sprite* BillingTick = nullptr;
    engine::Sprite* CupboardItem = nullptr;
    engine::Sprite* SampleCloth = nullptr;
    std::array<engine::Sprite*, MachineCount> MachineItem{};
    std::array<engine::Sprite*, MachineCount> MachineProgress{};
    engine::Sprite* PauseButton = nullptr;
    engine::Sprite* ServeAllButton = nullptr;
    engine::Sprite* CycloneSprite = nullptr;
    bool ServeAllOwned = false;
    unsigned CycloneSoundId = 0;
    WalkThroughHint* TutorialHint = nullptr;
    // Set once a first customer's service that has no walk-through has started the clock.
    int HintDropped = 0;
    engine::Sprite* ShopSign = nullptr;
    engine::Label* ShopSignLabel = nullptr;

    engine::RefPtr<engine::TouchListener> TouchListener;
    engine::RefPtr<engine::KeyListener> KeyListener;
};
