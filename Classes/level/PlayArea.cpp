/*
 * Sets up the floor of one level and opens the shop through a timed chain. init builds the map,
 * stylist, buttons, sign and top panel while taps are off, then the sign flips to open and
 * schedules StartView. StartView starts the repeating calls that drive the stylist, bring
 * customers in and check for the level's end. When the clock runs out, TimerOverCallback flips the
 * sign back and cancels only the calls that bring customers in. The lookups at the end turn
 * services, units and tags into stations and customers.
 */
#include "Classes/level/PlayArea.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/level/FloorPoints.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileMap.h"

using namespace engine;

namespace {

constexpr const char* SignFont = "ARLRDBD.TTF";
constexpr int PowerUpServeAll = 4;
// The sign hangs this far down while it flips.
constexpr float SignDrop = 100;

}  // namespace

// Null when the unit has no picture, or when the picture's user object is not a CHAIRDETAILS, so
// callers have to check.
CHAIRDETAILS* PlayArea::Station::record() const {
    return StationSprite ? dynamic_cast<CHAIRDETAILS*>(StationSprite->userObject()) : nullptr;
}

Scene* PlayArea::createScene() {
    Scene* scene = Scene::create();
    // If the floor cannot be built, the caller still gets a scene, but an empty one.
    if (PlayArea* floor = create()) scene->add(floor);
    return scene;
}

PlayArea* PlayArea::create() { return engine::create<PlayArea>(); }

bool PlayArea::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Quillmere : PlayArea");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();
    Director::get().audio().playMusic("playarea music.mp3", true);

    auto listeners = ListenAsScreen(this, false, ForwardTouches(this), [this] { EnableKeyBack(); });
    KeyListener = listeners.keys;
    KeyListener->released = [this](int keyCode) { onKeyReleased(keyCode); };
    TouchListener = listeners.touches;

    ServeAllOwned = false;
    NextCustomerTag = CustomerTagBase;

    FloorMap = TileMap::create("ShopTile.tmx");
    // The stylist is created from the map and its layer, so init gives up here before anything
    // uses them.
    if (!FloorMap) return false;
    add(FloorMap.get(), 0);
    FloorLayer = FloorMap->layer("Background");

    const Size window = Director::get().windowSize();
    Sprite* background = Sprite::create("PlayArea_BG.png");
    background->setPosition(window.width / 2, window.height / 2);
    add(background);

    Doctor = Character::createWithScene(FloorMap.get(), FloorLayer, Character::StylistKind, {});
    add(Doctor, 1, DoctorTag);
    Doctor->setPosition(FloorPoints::StylistStart);
    Doctor->setCharacterTag(DoctorTag);
    Doctor->showCharacterAngle(Character::AngleFront);
    Doctor->setLastWalkPOS(FloorPoints::StylistStart);

    const float top = window.height + static_cast<float>(IPAD_ADJUST);
    PauseButton = Sprite::create("PlayAreaPauseBTN.png");
    PauseButton->setPosition(window.width - 200, top - 40);
    add(PauseButton, 100);

    ServeAllButton = Sprite::create("PU_Serve_Directly.png");
    ServeAllButton->setPosition(window.width - 275, top - 30);
    // The button is always created, so the pointer is valid even without the power-up; scale 0 and
    // invisibility keep it off the screen until the check below.
    ServeAllButton->setScale(0);
    ServeAllButton->setVisible(false);
    add(ServeAllButton, 100);
    if (getPowerUP(PowerUpServeAll)) {
        ServeAllOwned = true;
        ServeAllButton->setScale(1);
        ServeAllButton->setVisible(true);
    }

    CycloneSprite = Sprite::create("Cyclone_1.png");
    // Parked far outside the window and flattened to zero height until it is needed.
    CycloneSprite->setPosition(100000, 100000);
    CycloneSprite->setAnchor({0.5f, 0});
    CycloneSprite->setScale(0.7f, 0);
    add(CycloneSprite, 150);

    ShopSign = Sprite::create("CommonShopOpenBoard.png");
    // The anchor at the top edge makes the sign hang from its position, and the flips mirror it
    // around its middle.
    ShopSign->setAnchor({0.5f, 1});
    ShopSign->setPosition(943, 750 + static_cast<float>(IPAD_ADJUST));
    add(ShopSign, 100);
    ShopSignLabel = Label::createWithFont(format("%s", MultiLanguage("Close").c_str()), SignFont, 50, {80, 50});
    ShopSignLabel->setPosition(70, 35);
    ShopSignLabel->setTextColor(Color4B::GREEN);
    ShopSignLabel->enableOutline(Color4B::BLACK, 2);
    ShopSignLabel->setShrinkToFit(true);
    ShopSign->add(ShopSignLabel);

    IsShopOpen = true;
    SelectedCustomerTag = DoctorTag;
    // Taps stay off until the opening is over. The sign starts at 3.0 s and takes 0.2 + 0.6 + 0.5
    // + 0.2 = 1.5 s, StartView follows 1.0 s later at 5.5 s, and taps return at 6.0 s.
    Touch_Method(6.0f);
    run(act::sequence(act::wait(3.0f), act::call([this] { ShopOpenCloseAction(true); })));
    // The opening voice has no sound file: it plays nothing.
    callOnce("Start_Vocal", 1.0f, [](float) { PlayEffectOnce(""); });

    Create_PlayArea();
    createStoragePanel();
    startUpdate();

    CommonTopPanel = CommonPlayAreaTopPanel::create();
    add(CommonTopPanel, 100);
    // The division is done on integers before the cast, so 125 seconds is passed as 2 minutes and
    // 5 seconds.
    CommonTopPanel->setTimer(static_cast<float>(LevelTotalSeconds / 60), static_cast<float>(LevelTotalSeconds % 60));
    CommonTopPanel->setCustomerTarget(LevelTotalPatientCount);
    CommonTopPanel->setCoinTarget(LevelCoinTarget);

    // This squashes the whole layer, children included, so a touch has to go through toLocal
    // before it is compared with positions on the floor.
    if (!isIphone5) setScaleY(0.75f);
    return true;
}

void PlayArea::ShopOpenCloseAction(bool open) {
    std::vector<IntervalAction*> steps{act::moveBy(0.2f, {0, -SignDrop})};
    // Scaling x to -1 and back to 1 looks like a turn. Three rounds of two 0.1 s steps take 0.6 s
    // and leave the sign unmirrored.
    for (int flip = 0; flip < 3; ++flip) {
        steps.push_back(act::scaleTo(0.1f, -1, 1));
        steps.push_back(act::scaleTo(0.1f, 1, 1));
    }
    // The text changes only after the last flip, and the sound is played for opening alone.
    steps.push_back(act::call([this, open] {
        ShopSignLabel->setText(MultiLanguage(open ? "Open" : "Close"));
        if (open) PlayEffectOnce("shop open close.mp3");
    }));
    steps.push_back(act::wait(0.5f));
    steps.push_back(act::moveBy(0.2f, {0, SignDrop}));
    if (open) {
        // Scheduled from the end of the sequence, so play cannot start while the sign is still
        // moving.
        steps.push_back(act::call([this] { callOnce("StartView", 1.0f, [this](float) { StartView(); }); }));
    }
    ShopSign->run(act::sequence(steps));
}

// Customers may come in only from here on. The names given to the repeating calls matter:
// TimerOverCallback cancels two of them by the same strings.
void PlayArea::StartView() {
    removeAllUnlockRays();
    callRepeating("playDoctor", 0.2f, [this](float) { playDoctor(); });
    CanSpawnCustomer = true;
    callRepeating("getCharacterReady", DC_getCustomerEntryInterval(), [this](float) { getCharacterReady(); });
    callRepeating("callGenerateCharacter", 0.1f, [this](float) { callGenerateCharacter(); });
    callRepeating("checkLevelDone", 0.5f, [this](float) { checkLevelDone(); });
    // With a hint pending, the clock is not started here; the walk-through code starts it later.
    if (!isHintAvailable) {
        CommonTopPanel->ActivateTopPanel();
        showBoosterHint(8.0f);
    }
}

// playDoctor and checkLevelDone keep running, so customers already inside can still be served and
// the level can finish.
void PlayArea::TimerOverCallback() {
    ShopOpenCloseAction(false);
    IsShopOpen = false;
    cancelCall("getCharacterReady");
    cancelCall("callGenerateCharacter");
}

// Only the touch listener is switched off; the key listener keeps its state.
void PlayArea::Touch_Method(float seconds) {
    TouchListener->setEnabled(false);
    callOnce("EnableTouch", seconds, [this](float) { EnableTouch(); });
}

void PlayArea::EnableTouch() { TouchListener->setEnabled(true); }

void PlayArea::EnableKeyBack() { KeyListener->setEnabled(true); }

// The back key does nothing on the floor.
void PlayArea::onKeyReleased(int) {}

// Keeps the touch in both spaces, world and layer, because the two differ once the layer is scaled
// or moved.
void PlayArea::storeTouchPoint(const Touch& touch) {
    TouchWorld = touch.location();
    TouchPoint = toLocal(TouchWorld);
}

void PlayArea::onTouchesMoved(const Touch& touch) { storeTouchPoint(touch); }

void PlayArea::onTouchesEnded(const Touch& touch) { storeTouchPoint(touch); }

// Services 61 and 65 to 70 share kind 3, while 62, 63 and 64 in between each have a station of
// their own. For example 47 gives 5 and 63 gives 10.
int PlayArea::getActivityChair(int activity) {
    if (activity >= 41 && activity <= 45) return 4;
    if (activity >= 46 && activity <= 49) return 5;
    if (activity >= 50 && activity <= 55) return 6;
    if (activity >= 56 && activity <= 60) return 7;
    if (activity == 61 || (activity >= 65 && activity <= 70)) return 3;
    if (activity == 62) return 8;
    if (activity == 63) return 10;
    if (activity == 64) return 9;
    return -1;
}

// The indexes are not checked: kind must be 0 to 11 and unit 0 to 2, or the access is undefined. A
// negative value turns into a huge index through the cast.
PlayArea::Station& PlayArea::station(int kind, int unit) {
    return Stations[static_cast<std::size_t>(kind)][static_cast<std::size_t>(unit)];
}

const PlayArea::Station& PlayArea::getStation(int kind, int unit) const {
    return Stations[static_cast<std::size_t>(kind)][static_cast<std::size_t>(unit)];
}

void PlayArea::emptyChair(Character* customer) {
    const int kind = customer->getCharacterAT();
    const int unit = customer->getCharacterChairIndex();
    // Customers at the counter, entering or leaving have kinds 12 to 14, which lie outside the
    // station table, so this check has to come before the lookup.
    if (kind < 2 || kind > 11 || unit < 0 || unit > 2) return;
    station(kind, unit).PlaceTaken = 0;
}

Character* PlayArea::getCustomer(int tag) const {
    // The upper bound is exclusive. Until a first tag is handed out both bounds are 2001 and every
    // tag gives null. The stylist's tag 1001 is below the range, so she is never returned as a
    // customer.
    if (tag < CustomerTagBase || tag >= NextCustomerTag) return nullptr;
    return dynamic_cast<Character*>(childByTag(tag));
}
