/*
 * Runs one actor on the salon floor, a customer or the stylist: its skeleton views, walks, head
 * bubble, patience, mood, bill and tip. moveToward finds a tile route, walkStep follows it, and
 * CharacterWalkEnd poses the actor, drops the step just reached from StepList and reports to the
 * Floor. The percentage of FrontBar is the customer's patience; update turns it into a mood, and
 * the pay methods turn it into a share of the price. Timed animations share one pending return to
 * idle, so the latest one decides when the actor rests again.
 */
#include "Classes/level/Character.h"

#include <algorithm>
#include <array>
#include <new>

#include "Classes/level/CommonPlayAreaTopPanel.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/FrameAnimation.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileMap.h"

using engine::Point;
using engine::SkeletonNode;
using engine::Sprite;
namespace act = engine::act;

namespace {

// The walk runs as one chain of actions on the actor; a new walk stops what is left of the last.
constexpr int WalkActionTag = 7101;
// Animations are set, queued and queried on this one track, so a new one replaces the last, and
// DoctorNoToolAnim can tell from it whether the front view stands without an animation.
constexpr int SkeletonTrack = 1;

// Seconds for one tile of a walk. The last tile is a jump, so a route of 20 steps has 19 timed
// moves: about 0.32 s for a customer, 0.23 s for the stylist and 0.19 s with the speed power-up.
constexpr double CustomerStepTime = 0.017;
constexpr double StylistStepTime = 0.012;
constexpr double FastStylistStepTime = 0.01;
constexpr float FirstRandomIdleInterval = 10;
constexpr float RandomIdleInterval = 8;
constexpr float RefusalSeconds = 1.16f;
// The one pending return to idle of a timed animation; a later animation's replaces it.
constexpr char ReturnToIdle[] = "IdleAfter";

// The skeleton name of each view of one body. A null name yields no view, so code that uses the
// sitting view must either skip null or run for customers alone.
struct BodyFiles {
    const char* front;
    const char* back;
    const char* side;
    const char* sitting;
};

// Indexed by body type - 1; the stylist (11) has no sitting view.
constexpr std::array<BodyFiles, 11> Bodies{{
    {"Front Girl1", "Back Girl1", "SideGirl_1", "Front Sit Girl1"},
    {"Front Girl2", "Back Girl2", "SideGirl_2", "Front Sit Girl2"},
    {"Front Girl3", "Back Girl3", "SideGirl_3", "Front Sit Girl3"},
    {"Front Girl4", "Back Girl4", "SideGirl_4", "Front Sit Girl4"},
    {"Front Women1", "Back Women1", "Side Women1", "Front Sit Women1"},
    {"Front Women2", "Back Women2", "Side Women2", "Front Sit Women2"},
    {"FrontBoy1", "BackBoy1", "SideBoy1", "FrontSitBoy1"},
    {"FrontBoy2", "BackBoy2", "SideBoy2", "FrontSitBoy2"},
    {"FrontMan1", "BackMan1", "SideMan1", "FrontSitMan1"},
    {"FrontMan2", "BackMan2", "SideMan2", "FrontSitMan2"},
    {"MainCharacter_Front", "MainCharacter_Back", "MainCharacter_Side", nullptr},
}};

// How the actor is turned for one angle: scaleX -1 mirrors the whole actor, which lets one side
// skeleton serve both walking directions, and head is where the bubble layer goes for that pose.
struct AngleLook {
    float scaleX;
    Point head;
};

// Indexed by angle - 1.
constexpr std::array<AngleLook, 5> Angles{{
    {1, {-20, -40}},
    {1, {-30, -40}},
    {-1, {-30, -50}},
    {1, {-30, -40}},
    {1, {-20, -60}},
}};

bool isActivity(int step) { return step >= FirstActivityId && step <= LastActivityId; }

// The picture number of a station's look: 1 up to level 2, 2 at level 3, 3 above.
int stationPictureNumber(const char* prefix) {
    const int level = DC_getLevel(prefix, 0);
    if (level <= 2) return 1;
    if (level == 3) return 2;
    return 3;
}

// The stylist's work at the jewellery, make-up and nail chairs, by station and service.
const char* chairWorkAnimation(int station, int activity) {
    static constexpr std::array<const char*, 5> Jewellery{"C1_Ring", "C1_Earing", "C1_Neckless", "C1_Bangals",
                                                          "C1_Bracelet"};
    static constexpr std::array<const char*, 4> Makeup{"C2_Lipstick", "C2_Powder", "C2_Eyeliner", "C2_ColorMakeup"};
    static constexpr std::array<const char*, 5> Nail{"C3_NailBuffer", "C3_PoliseRemover", "C3_Perfume",
                                                     "C3_NailCutter", "C3_Plucker"};
    // The service number minus the station's first service gives the index: station 5 with service
    // 47 reads index 1, "C2_Powder". A service that belongs to another station falls through to
    // null.
    if (station == 4 && activity >= 41 && activity <= 45) return Jewellery[static_cast<std::size_t>(activity - 41)];
    if (station == 5 && activity >= 46 && activity <= 49) return Makeup[static_cast<std::size_t>(activity - 46)];
    if (station == 6 && activity >= 50 && activity <= 54) return Nail[static_cast<std::size_t>(activity - 50)];
    return nullptr;
}

std::uint32_t randomDraw() { return engine::Director::get().random().nextU32(); }

}  // namespace

// Returns null when set-up fails, after deleting the half-built actor. A finished actor is
// autoreleased, so the caller must attach it or hold a reference if it is to stay.
Character* Character::createWithScene(engine::TileMap* map, engine::TileMapLayer* layer, int kind,
                                      const std::vector<int>& steps) {
    auto* actor = new (std::nothrow) Character();
    if (actor && actor->initWithScene(map, layer, kind, steps)) {
        actor->autorelease();
        return actor;
    }
    delete actor;
    return nullptr;
}

bool Character::initWithScene(engine::TileMap* map, engine::TileMapLayer* layer, int kind,
                              const std::vector<int>& steps) {
    if (!engine::Layer::init()) return false;
    if (!map) {
        engine::logFailedCheck("Character needs the floor's tile map", __func__, __LINE__);
        return false;
    }
    // Mirroring must flip the actor around its feet, not around the middle of a window.
    setSize({0, 0});
    Map = map;
    tiles_ = FloorTiles::shared(map->data(), layer ? map->data().layer(layer->layerName()) : nullptr);

    EarnCoin = 0;
    TotalTip = 0;
    CountForCombo = 0;
    // Starting in the angry state is deliberate bookkeeping: the first update with a full bar sees
    // a change and enters MoodNormal, which sets the normal bar pictures. Starting as normal would
    // skip that entry.
    MoodState = MoodAngry;
    StepList = steps;

    if (kind == StylistKind) {
        WhichCharacter = StylistKind;
        WalkStepTime = getPowerUP(0) ? FastStylistStepTime : StylistStepTime;
    } else {
        // The body type must be known before the views are made, since it picks their skeletons,
        // and before Gender is derived from it below.
        WhichCharacter = getRandomCharacter1(steps);
        WalkStepTime = CustomerStepTime;
    }

    PatienceTime = getCharacterPatience(steps);
    createHeadLayer();
    createViews();
    // Body types 1 to 6 are the girls and women and give 1; the male bodies and the stylist give
    // 0.
    Gender = (!isStylist() && WhichCharacter <= 6) ? 1 : 0;

    // These calls need the finished views and HeadLayer: disableGlow looks for slots in the views,
    // and showCharacterAngle hides the views but one and moves the bubble to match.
    disableGlow();
    IsReady = 1;
    showCharacterAngle(AngleFront);
    Animation_Idle();
    resetLastAttendTime();

    Listener = engine::TouchListener::create();
    // All three touch phases store the same thing, the touch place in the actor's own coordinates.
    auto record = [this](const engine::Touch& touch) { TouchPoint = toLocal(touch.location()); };
    Listener->began = [record](const engine::Touch& touch) {
        record(touch);
        return true;
    };
    Listener->moved = record;
    Listener->ended = record;
    listen(Listener.get());

    startUpdate();
    scheduleRandomIdle(FirstRandomIdleInterval);
    return true;
}

int Character::getRandomCharacter1(const std::vector<int>& steps) const {
    // A customer with a jewellery, make-up or nail chair step, or a service from 41 to 55, gets
    // one of the six female bodies; others draw from all ten. A draw of 17 gives 17 % 6 + 1 = 6 in
    // the first case and 17 % 10 + 1 = 8 in the second. The stylist's body 11 cannot come out.
    const bool womanService = std::any_of(steps.begin(), steps.end(), [](int step) {
        return step == 4 || step == 5 || step == 6 || (step >= 41 && step <= 55);
    });
    const std::uint32_t bodies = womanService ? 6 : 10;
    return static_cast<int>(randomDraw() % bodies) + 1;
}

void Character::createViews() {
    const BodyFiles& files = Bodies[static_cast<std::size_t>(WhichCharacter - 1)];
    // The views are stacked at the same place with the anchor at the bottom middle, so switching
    // the visible one or flipping the actor keeps the feet where they are.
    auto makeView = [this](const char* name) -> SkeletonNode* {
        if (!name) return nullptr;
        SkeletonNode* view = SkeletonNode::create(name, 1.0f);
        view->setPosition(0, 0);
        view->setAnchor({0.5f, 0});
        add(view, 10);
        return view;
    };
    FrontView = makeView(files.front);
    BackView = makeView(files.back);
    SideView = makeView(files.side);
    SittingView = makeView(files.sitting);

    if (isStylist() && getPowerUP(0)) {
        for (SkeletonNode* view : {FrontView, BackView, SideView}) {
            auto* trail = engine::ParticleSystem::create("CharacterSpeedUp.plist");
            if (!trail) continue;
            trail->setPosition(view->size().width / 2, 0);
            view->add(trail, -1);
        }
    }
}

void Character::createHeadLayer() {
    HeadLayer = engine::Layer::create();
    HeadLayer->setSize({0, 0});
    HeadLayer->setPosition(-40, -40);
    add(HeadLayer, 20);
    // The stylist gets a bare layer with no bars, coins or pictures. Methods that touch those must
    // first rule out the stylist or test the pointer.
    if (isStylist()) return;

    FrontHolder = Sprite::create();
    FrontHolder->setPosition(29, 203);
    FrontHolder->setVisible(false);
    HeadLayer->add(FrontHolder, 2);

    FrontCoin = Sprite::create("PA_CharHeadCoin.png");
    FrontCoin->setPosition(FrontHolder->size().width * 0.5f, FrontHolder->size().height * 0.5f - 20);
    FrontCoin->setVisible(false);
    FrontHolder->add(FrontCoin, 1);

    SideHolder = Sprite::create();
    SideHolder->setPosition(91, 135);
    HeadLayer->add(SideHolder, 2);

    SideCoin = Sprite::create("PA_CharHeadCoin.png");
    SideCoin->setPosition(64, 149);
    SideCoin->setRotation(90);
    SideCoin->setVisible(false);
    HeadLayer->add(SideCoin, 1);

    // The change rate lets the bar shrink in height but not in width. The fill is a child of its
    // bubble top, so hiding, scaling or shaking the top takes the fill along.
    auto makeBar = [](Sprite* top, const char* fill) {
        auto* bar = engine::ProgressTimer::create(Sprite::create(fill));
        bar->setType(engine::ProgressTimer::Type::Bar);
        bar->setMidpoint({1, 0});
        bar->setChangeRate({0, 1});
        bar->setPercentage(100);
        bar->setPosition(top->size().width / 2, top->size().height / 2);
        top->add(bar, 1);
        return bar;
    };

    FrontTop = Sprite::create("PA_ThinkingPopupTop.png");
    FrontTop->setPosition(29, 185);
    FrontTop->setAnchor({0.5f, 0});
    HeadLayer->add(FrontTop, 1);
    FrontBar = makeBar(FrontTop, "PA_ThinkingPopupTopFill.png");

    SideTop = Sprite::create("PA_ThinkingPopupTopSide.png");
    SideTop->setPosition(57, 155);
    SideTop->setAnchor({0.5f, 0});
    HeadLayer->add(SideTop, 1);
    SideBar = makeBar(SideTop, "PA_ThinkingPopupTopFillSide.png");

    const Point wishAt{FrontTop->size().width * 0.5f, FrontTop->size().height * 0.5f + 6};
    WishShadow = Sprite::create();
    WishShadow->setPosition(wishAt);
    WishShadow->setScale(0.48f);
    WishShadow->setTint({0, 0, 0});
    FrontTop->add(WishShadow, 1);

    WishPicture = Sprite::create();
    WishPicture->setPosition(wishAt);
    WishPicture->setScale(0.48f);
    FrontTop->add(WishPicture, 1);

    SideWishPicture = Sprite::create();
    SideWishPicture->setPosition(SideTop->size().width * 0.5f + 5, SideTop->size().height * 0.5f);
    SideWishPicture->setScale(0.48f);
    SideTop->add(SideWishPicture, 1);

    for (engine::Node* node : std::initializer_list<engine::Node*>{SideHolder, SideBar, SideTop, SideWishPicture}) {
        node->setVisible(false);
    }

    Exclamation = engine::FrameAnimation::create({"ThinkingExlamation_0.png", "ThinkingExlamation_1.png",
                                                  "ThinkingExlamation_2.png", "ThinkingExlamation_3.png"},
                                                 0.1f);
    // The drain starts at creation, so patience already runs while the customer is walking in.
    startDrain();
}

void Character::startDrain() {
    // The tutorial customer keeps full patience while its walk-through runs.
    if (isHintAvailable) return;
    // Both bars get the same drain, so the bubble can switch between front and side without a
    // jump. Patience itself is read from FrontBar.
    FrontBar->run(act::progressFromTo(PatienceTime, 100, 0));
    SideBar->run(act::progressFromTo(PatienceTime, 100, 0));
}

// ---- views and walking ----

std::vector<SkeletonNode*> Character::views() const {
    std::vector<SkeletonNode*> all{FrontView, BackView, SideView};
    if (SittingView) all.push_back(SittingView);
    return all;
}

void Character::showCharacterAngle(int angle) {
    if (angle < AngleFront || angle > AngleSitting) {
        engine::logFailedCheck("Character angle out of range", __func__, __LINE__);
        return;
    }
    for (SkeletonNode* view : views()) view->setVisible(false);
    // Entries 3 and 4 are the same side view; what tells them apart is the mirrored scaleX from
    // Angles. The list follows the order of the angle constants, as Angles does.
    static constexpr std::array<SkeletonNode* Character::*, 5> Shown{
        &Character::FrontView, &Character::BackView, &Character::SideView, &Character::SideView,
        &Character::SittingView};
    if (SkeletonNode* view = this->*Shown[static_cast<std::size_t>(angle - 1)]) view->setVisible(true);
    const AngleLook& look = Angles[static_cast<std::size_t>(angle - 1)];
    setScaleX(look.scaleX);
    HeadLayer->setPosition(look.head);
}

// target chooses the goal tile for the route, while final is the exact spot the actor is put on at
// the end. A request made during a walk is dropped whole, without a report to the floor. The route
// starts from LastWalkPOS, the target of the previous request, rather than from the current
// position.
void Character::moveToward(Point target, Point final, int at, int index) {
    if (isWalking()) return;
    WalkAT = at;
    WalkIndex = index;
    const Graph::Node start = tileCoordForPosition(LastWalkPOS);
    const Graph::Node goal = tileCoordForPosition(target);
    LastWalkPOS = target;
    // Already on the goal tile: the arrival is reported at once, so whoever sent the actor still
    // gets its callback. Here neither the position nor the animation changes.
    if (start == goal) {
        CharacterWalkEnd(at, index);
        return;
    }
    // Unlike the two cases of standing still, a wall target ends without an arrival report.
    if (isWallAtTileCoord(goal)) {
        engine::log("Character %d: walk target (%.0f, %.0f) is on a wall tile, not walking", CharacterTag,
                    static_cast<double>(target.x), static_cast<double>(target.y));
        return;
    }

    stopByTag(WalkActionTag);
    WalkPath.clear();
    WalkCancelled = 0;
    // The route is used right after this call, so it must have been delivered, one connection at a
    // time and in order, before findPath returns.
    tiles_->findPath(start, goal, [this](const Graph::Connection& step) { WalkPath.push_back(step); });
    if (WalkPath.empty()) {
        // Nothing to walk: report the arrival where the actor stands, as when it is already there.
        engine::log("Character %d: no route from tile (%.0f, %.0f) to (%.0f, %.0f), not walking", CharacterTag,
                    static_cast<double>(start.x), static_cast<double>(start.y), static_cast<double>(goal.x),
                    static_cast<double>(goal.y));
        HeadLayer->setScale(1);
        Animation_Idle();
        CharacterWalkEnd(at, index);
        return;
    }
    // Scale 0 hides the bubble for the walk, and Animation_Random also takes it as a sign to stay
    // quiet. showHeadLayer brings it back after the arrival.
    HeadLayer->setScale(0);
    Animation_Walk();
    walkStep(final, at, index);
}

// Takes one connection off the route, turns the actor its way, moves one tile and calls itself
// again when the move ends. A route of three connections makes two timed moves; the third is not
// animated but placed straight on final. Setting WalkCancelled ends the chain at its next call,
// without an arrival.
void Character::walkStep(Point final, int at, int index) {
    if (WalkCancelled || WalkPath.empty()) return;
    const Graph::Connection step = WalkPath.front();
    WalkPath.erase(WalkPath.begin());
    // Sideways movement wins over up and down. A growing tile row means walking towards the
    // viewer, hence the front view.
    const float dx = step.to.x - step.from.x;
    const float dy = step.to.y - step.from.y;
    if (dx > 0) showCharacterAngle(AngleSide);
    else if (dx < 0) showCharacterAngle(AngleSideMirrored);
    else if (dy > 0) showCharacterAngle(AngleFront);
    else if (dy < 0) showCharacterAngle(AngleBack);

    if (!WalkPath.empty()) {
        auto* move = act::sequence(act::moveTo(static_cast<float>(WalkStepTime), positionForTileCoord(step.to)),
                                   act::call([this, final, at, index] { walkStep(final, at, index); }));
        move->setTag(WalkActionTag);
        run(move);
        return;
    }
    // What is left of the move must stop before the final position is set, or it could pull the
    // actor off that spot again.
    stopActions();
    setPosition(final);
    Animation_Idle();
    CharacterWalkEnd(at, index);
}

void Character::CharacterWalkEnd(int at, int index) {
    // The floor may remove a leaving customer inside its callback; keep it alive to the end.
    const engine::RefPtr<Character> keep(this);
    CharacterAT = at;
    CharacterChairIndex = index;
    scheduleRandomIdle(RandomIdleInterval);
    // What the customer does next depends on the place number. At 2 it sits down, stays ready and
    // keeps its steps; at 3 to 10 the step that brought it here is done and is dropped, and
    // IsReady goes to 0. This must happen before the floor callback and showHeadLayer, so both see
    // the next step at the front.
    if (!isStylist()) {
        switch (at) {
            case 2:
                showCharacterAngle(AngleSitting);
                IsReady = 1;
                break;
            case 3:
            case 7:
            case 10:
                eraseActivity();
                IsReady = 0;
                showCharacterAngle(AngleFront);
                break;
            case 4:
            case 5:
            case 6:
                eraseActivity();
                showCharacterAngle(AngleSitting);
                IsReady = 0;
                break;
            case 8:
                eraseActivity();
                showCharacterAngle(AngleFront);
                IsReady = 0;
                break;
            case 9:
                eraseActivity();
                showCharacterAngle(AngleBack);
                IsReady = 0;
                break;
            case 12:
                showCharacterAngle(AngleFront);
                IsReady = 0;
                setToolScale(0.8f);
                // At 12 the bubble shows a coin instead of a wish. It stays as long as StepList is
                // empty, because showNextActivity then returns before replacing the picture.
                for (Sprite* picture : {WishPicture, SideWishPicture, WishShadow}) {
                    picture->setPicture("CharPopup_Coin.png");
                }
                break;
            default:
                break;
        }
    }
    // The parent is noted before the callback and compared afterwards: if the floor removed the
    // customer or moved it to another node, the bubble is not opened again.
    engine::Node* floorNode = parent();
    if (auto* floor = dynamic_cast<Floor*>(floorNode)) floor->CharacterReachCallback(this);
    if (parent() && parent() == floorNode) showHeadLayer();
}

void Character::eraseActivity() {
    if (!StepList.empty()) StepList.erase(StepList.begin());
}

void Character::setGlow(float alpha) {
    if (isStylist()) return;
    // The sitting view is used without a null test, which holds because the stylist has already
    // returned. A skeleton without a "Glow" slot is passed over.
    for (SkeletonNode* view : {FrontView, SittingView, BackView}) {
        if (engine::SkeletonSlot* glow = view->findSlot("Glow")) glow->color.a = alpha;
    }
}

void Character::enableGlow() { setGlow(1); }

void Character::disableGlow() { setGlow(0); }

void Character::autoComplete() {
    if (!isStylist()) return;
    Animation_Idle();
    showCharacterAngle(AngleFront);
}

void Character::update(float) {
    // The order on the floor follows the tile row, so an actor lower on the map gets the higher
    // value and is drawn over one standing behind it.
    if (parent()) setZ(static_cast<int>(tileCoordForPosition(position()).y));
    if (!isStylist()) updateMood();
}

// ---- patience and mood ----

float Character::getCharacterPatience(const std::vector<int>& steps) const {
    // Patience in seconds: 100, plus the extra of each service from 41 to 70. Station steps such
    // as 4 or 9 add nothing, and outside view 1 it is a flat 100.
    if (Running_View != 1) return 100;
    float seconds = 100;
    for (int step : steps) {
        if (step > 40 && step <= 70) seconds += DC_getActivityPatience(step);
    }
    return seconds;
}

float Character::getCharacterPercentage() const { return FrontBar ? FrontBar->percentage() : 0; }

void Character::Inc_CharProgress_By(float x) {
    if (!FrontBar) return;
    AppriciationOK();
    // The percentage is read before the drain is replaced. The new drain lasts as long as the old
    // one had left but starts higher: with 120 s of patience, 50 percent left and x = 20, it runs
    // from 70 to 0 in 60 s. The gain shows in mood and pay band, not in waiting time. During the
    // tutorial the bars simply stay stopped.
    const float p = getCharacterPercentage();
    pauseProgress();
    if (isHintAvailable) return;
    const float seconds = PatienceTime * p / 100;
    FrontBar->run(act::progressFromTo(seconds, p + x, 0));
    SideBar->run(act::progressFromTo(seconds, p + x, 0));
}

void Character::pauseProgress() {
    if (!FrontBar) return;
    FrontBar->stopActions();
    SideBar->stopActions();
}

void Character::updateMood() {
    const float p = getCharacterPercentage();
    int next = MoodState;
    // Above 50 is normal, between 30 and 50 is sad, and 30 or less is angry. Exactly 50 belongs to
    // no change at all: each mood keeps itself there, so the bar does not flicker between two
    // moods on the border.
    switch (MoodState) {
        case MoodNormal:
            if (p <= 30) next = MoodAngry;
            else if (p < 50) next = MoodSad;
            break;
        case MoodSad:
            if (p <= 30) next = MoodAngry;
            else if (p > 50) next = MoodNormal;
            break;
        default:
            if (p > 30 && p < 50) next = MoodSad;
            else if (p > 50) next = MoodNormal;
            break;
    }
    if (next != MoodState) enterMood(next);
    // A customer who turns angry on the way keeps its walk animation; the angry body is held back
    // until it stands still.
    if (MoodState == MoodAngry && AngryBodyPending && !isWalking()) {
        AngryBodyPending = false;
        Animation_Angry();
        AngryMark = true;
        SadMark = false;
    }
}

void Character::enterMood(int state) {
    MoodState = state;
    switch (state) {
        case MoodNormal:
            stopBubbleTops();
            setBarPictures(false);
            break;
        case MoodSad:
            stopBubbleTops();
            setBarPictures(true);
            // The marks outlast the mood change: Animation_Idle chooses by them, so a customer
            // marked sad or angry goes back to that animation after a timed one. SadMark also
            // keeps "Sad" from restarting on a second entry.
            if (!SadMark) {
                Animation_Sad();
                SadMark = true;
            }
            break;
        default:
            setBarPictures(true);
            // Started once, on entering; the retry below repeats only the body animation.
            for (Sprite* top : {FrontTop, SideTop}) {
                auto* shake = act::forever(act::sequence(act::rotateTo(0.1f, -1), act::rotateTo(0.1f, 1)));
                top->run(shake);
            }
            AngryBodyPending = !AngryMark;
            if (AngryBodyPending && !isWalking()) {
                AngryBodyPending = false;
                Animation_Angry();
                AngryMark = true;
                SadMark = false;
            }
            break;
    }
}

void Character::stopBubbleTops() {
    // The shake repeats forever, so leaving the angry mood has to stop it and straighten the
    // bubble. The patience drain runs on the bars, not on these tops, and goes on undisturbed.
    for (Sprite* top : {FrontTop, SideTop}) {
        top->stopActions();
        top->setRotation(0);
    }
}

void Character::setBarPictures(bool red) {
    FrontBar->setSprite(Sprite::create(red ? "PA_ThinkingPopupTopFillRed.png" : "PA_ThinkingPopupTopFill.png"));
    SideBar->setSprite(
        Sprite::create(red ? "PA_ThinkingPopupTopFillSideRed.png" : "PA_ThinkingPopupTopFillSide.png"));
}

// ---- bill and bonus ----

int Character::coinsOf(int step) { return isActivity(step) ? DC_getActivityCoin(step) : 0; }

// Patience sets the share: above 50 percent band 2, above 20 band 1, otherwise band 0.
int Character::payBand() const {
    const float p = getCharacterPercentage();
    if (p > 50) return 2;
    if (p > 20) return 1;
    return 0;
}

namespace {

int bandCoins(int band, int coins) {
    // Nothing done is worth nothing, even at the lowest band; a small service still pays 1.
    if (coins <= 0) return 0;
    // Full price, half or a third, rounded down: 25 coins pay 25, 12 or 8. At the lowest band 2
    // coins would round to 0, and the minimum lifts that to 1.
    if (band == 2) return coins;
    if (band == 1) return coins / 2;
    return std::max(1, coins / 3);
}

int bandTip(int band, int tip) {
    if (band == 2) return tip;
    if (band == 1) return tip / 2;
    return 0;
}

// Multiplying before dividing keeps whole coins exact: 45 gives 675 / 100 = 6. A price below 7
// earns no tip.
int tipOf(int coins) { return coins * 15 / 100; }

}  // namespace

void Character::IncEarnCoinBy() {
    // The price is that of the step still next in line, so this must run before the step is taken
    // off the list. The same holds for the tip.
    EarnCoin += bandCoins(payBand(), coinsOf(getNextProcess()));
    ++CountForCombo;
}

void Character::IncTipBy() { TotalTip += bandTip(payBand(), tipOf(coinsOf(getNextProcess()))); }

void Character::IncAllEarnCoinBy() {
    int coins = 0;
    // The prices are added up before the band is applied, so rounding happens once: two services
    // of 5 at half pay give 5, not 2 + 2. CountForCombo is left alone here.
    for (int step : StepList) coins += coinsOf(step);
    EarnCoin += bandCoins(payBand(), coins);
}

void Character::IncAllTipBy() {
    int tip = 0;
    // Here each service is rounded on its own first: two prices of 6 give no tip, though 15
    // percent of 12 would be 1.
    for (int step : StepList) tip += tipOf(coinsOf(step));
    TotalTip += bandTip(payBand(), tip);
}

void Character::resetLastAttendTime() { LastAttendTime = engine::Director::get().clock().now(); }

std::int64_t Character::getTimeDifference() const { return engine::Director::get().clock().now() - LastAttendTime; }

namespace {

// A clock set back counts as a long wait, never as quick service.
bool isQuick(std::int64_t seconds) { return seconds >= 0 && seconds <= 9; }

}  // namespace

void Character::checkQuickAction() {
    // Below 20 percent patience there is no bonus and the time of last attendance stays as it was.
    // From there on the time is reset whether or not a bonus was paid. A 45-coin service attended
    // within 9 seconds adds 45 * 20 / 100 = 9.
    if (getCharacterPercentage() < 20) return;
    const int bonus = coinsOf(getNextProcess()) * 20 / 100;
    if (isQuick(getTimeDifference()) && bonus >= 1) {
        if (auto* floor = dynamic_cast<Floor*>(parent())) {
            if (CommonPlayAreaTopPanel* panel = floor->getCommonTopPanel()) {
                panel->AddAppriciationCoin(bonus, position() + Point{0, 150}, 1);
            }
        }
    }
    resetLastAttendTime();
}

void Character::giveAppriciationCoin() {
    if (getCharacterPercentage() < 50) return;
    if (!isQuick(getTimeDifference())) {
        resetLastAttendTime();
        return;
    }
    // Half the rate of checkQuickAction and a stricter patience limit: 45 coins give 4. A price
    // under 10 gives nothing and leaves the attendance time untouched, while a slow answer above
    // has already reset it.
    const int bonus = coinsOf(getNextProcess()) * 10 / 100;
    if (bonus < 1) return;
    if (auto* floor = dynamic_cast<Floor*>(parent())) {
        if (CommonPlayAreaTopPanel* panel = floor->getCommonTopPanel()) {
            panel->AddAppriciationCoin(bonus, position() + Point{0, 150}, 6);
        }
    }
    resetLastAttendTime();
}

// ---- head bubble ----

void Character::showHeadLayer() {
    if (!isStylist()) {
        showNextActivity();
        changeHeadLayer();
    }
    HeadLayer->setScale(1);
    PlayEffectOnce("thinking bubble.mp3");
}

void Character::hideHeadLayer() { HeadLayer->setScale(0); }

void Character::changeHeadLayer() {
    if (isStylist()) return;
    // At these places the bubble hangs to the side. Both sets of nodes are switched together, so
    // exactly one of them shows.
    const bool side = CharacterAT == 3 || CharacterAT == 5 || CharacterAT == 8 || CharacterChairIndex == 6;
    for (engine::Node* node : std::initializer_list<engine::Node*>{SideHolder, SideBar, SideTop, SideWishPicture}) {
        node->setVisible(side);
    }
    for (engine::Node* node :
         std::initializer_list<engine::Node*>{FrontHolder, FrontBar, FrontTop, WishPicture, WishShadow}) {
        node->setVisible(!side);
    }
}

void Character::showNextActivity() {
    if (isStylist() || StepList.empty()) return;
    setToolScale(1);
    // The shadow is a black copy of the wish and must not show behind the exclamation mark. It has
    // to follow setToolScale, which gives the shadow a size; revealWish sizes it again through
    // getPopupImage.
    WishShadow->setScale(0);
    Thinking = true;
    AnimationThinking();
    // Stopping first also drops a reveal still pending from an earlier call. Four frames of 0.1 s,
    // played twice, give 0.8 s before the wish appears, and until then Thinking holds back the
    // random idles.
    SideWishPicture->stopActions();
    WishPicture->stopActions();
    SideWishPicture->run(act::repeat(act::animate(Exclamation.get()), 2));
    WishPicture->run(act::sequence(act::repeat(act::animate(Exclamation.get()), 2), act::call([this] { revealWish(); })));
}

void Character::revealWish() {
    // The side picture has no reveal of its own, so its frames are stopped here lest a late one
    // cover the wish.
    SideWishPicture->stopActions();
    const std::string picture = getPopupImage();
    SideWishPicture->setPicture(picture);
    WishPicture->setPicture(picture);
    WishShadow->setPicture(picture);
    Thinking = false;
}

void Character::hideHeadCoins() {
    if (SideCoin) SideCoin->setVisible(false);
    if (FrontCoin) FrontCoin->setVisible(false);
}

void Character::showThinkingPopup() {
    if (isStylist()) return;
    FrontTop->setScale(1);
    SideTop->setScale(1);
    SideWishPicture->setScale(1);
}

void Character::setToolScale(float scale) {
    if (isStylist()) return;
    WishPicture->setScale(scale);
    SideWishPicture->setScale(scale);
    // Slightly larger than the picture, so that a dark rim shows around it.
    WishShadow->setScale(WishPicture->scale() * 1.075f);
}

std::string Character::getPopupImage() {
    // Besides naming the file this sets the scale of the wish pictures, so it is not a plain
    // query. Station pictures follow the station's upgrade level, while accessories have fixed
    // numbers.
    const int step = getNextProcess();
    auto station = [this](float scale, const char* pattern, const char* prefix) {
        setToolScale(scale);
        return engine::format(pattern, stationPictureNumber(prefix));
    };
    auto accessory = [this](float scale, int number) {
        setToolScale(scale);
        return engine::format("PA_Accessories%d.png", number);
    };
    switch (step) {
        case 3: return station(0.37f, "PA_ChangingRoom%d.png", ChangeRoomPrefix);
        case 4: return station(0.7f, "PA_JW_Chair%d.png", JewelleryChairPrefix);
        case 5: return station(0.7f, "PA_MKUp_Chair%d.png", MakeupChairPrefix);
        case 6: return station(0.7f, "PA_Nail_Chair%d.png", NailChairPrefix);
        case 7: return station(1, "PA_Clothdesk1Stand%d.png", ClothShowcasePrefix);
        case 8: return station(0.36f, "PA_Colorcloth%d.png", HatStationPrefix);
        case 9:
            setToolScale(1.2f);
            return "PA_Think_ClothSelectionImg.png";
        case 10:
            setToolScale(1);
            return "PA_Think_ClothPairImg.png";
        case 41: return accessory(1, 11);
        case 42: return accessory(0.9f, 13);
        case 43: return accessory(0.8f, 8);
        case 55:
            setToolScale(0.9f);
            return "PA_Think_Doctor.png";
        case 61:
        case 62:
        case 63:
        case 64:
            setToolScale(1);
            return "PA_Think_Doctor.png";
        default: break;
    }
    if (step >= 56 && step <= 59) {
        setToolScale(0.9f);
        const int shoes = DC_getLevel(ShoeSetPrefix, 0);
        // Shoes at level 1 or 2 have pictures of their own: step 58 gives number 21, so
        // "PA_AccessoriesShoesUp1_21.png" at level 1 and "PA_Accessories21.png" at other levels.
        if (shoes == 1 || shoes == 2) return engine::format("PA_AccessoriesShoesUp%d_%d.png", shoes, step - 37);
        return engine::format("PA_Accessories%d.png", step - 37);
    }
    // The picture numbers of the remaining services (the same pictures as their tools).
    static constexpr std::array<std::pair<int, int>, 15> Pictures{{
        {44, 6}, {45, 12}, {46, 7}, {47, 1}, {48, 9}, {49, 2}, {50, 10}, {51, 14}, {52, 15}, {53, 5}, {54, 4},
        {60, 3}, {65, 16}, {66, 17}, {67, 18},
    }};
    for (const auto& [activity, number] : Pictures) {
        if (activity == step) return accessory(0.9f, number);
    }
    // Steps 68 to 70 map to pictures 23 to 25.
    if (step >= 68 && step <= 70) return accessory(0.9f, step - 45);
    // An unlisted step gets a stand-by picture and keeps the scale set before.
    return "PA_Accessories3.png";
}

// ---- animations ----

void Character::resetViews() {
    for (SkeletonNode* view : views()) {
        view->stopActions();
        // The only actions on a view are the greeting's squash; stopped half-way it would leave
        // the body stretched for good.
        view->setScale(1);
        view->clearTracks();
    }
    // Without this a return to idle planned by an earlier animation would cut off the one started
    // next. The tracks are empty now, so the caller has to start an animation.
    cancelCall(ReturnToIdle);
}

void Character::play(const std::vector<SkeletonNode*>& named, const std::string& animation, bool loop) {
    for (SkeletonNode* view : named) {
        // Null views are skipped, which lets callers name the sitting view for the stylist too.
        if (view) view->setAnimation(SkeletonTrack, animation, loop);
    }
}

void Character::idleAfter(std::vector<SkeletonNode*> named, float seconds) {
    // The views are cleared before idling so the timed animation cannot run on. A second timed
    // animation started earlier than this takes over the same named timer, and then the later end
    // counts.
    callOnce(ReturnToIdle, seconds, [this, named](float) {
        for (SkeletonNode* view : named) {
            if (view) view->clearTracks();
        }
        Animation_Idle();
    });
}

void Character::scheduleRandomIdle(float interval) {
    callRepeating("Animation_Random", interval, [this](float) { Animation_Random(); });
}

void Character::Animation_Idle() {
    if (isWalking()) return;
    resetViews();
    if (isStylist()) {
        play(views(), "Idle", true);
        return;
    }
    // Angry outranks sad, since both marks choose the resting animation. The back view rests in
    // plain "Idle" whatever the mood.
    const char* mood = AngryMark ? "Angry" : SadMark ? "Sad" : "Idle";
    play({FrontView, SideView, SittingView}, mood, true);
    play({BackView}, "Idle", true);
}

void Character::Animation_Walk() {
    resetViews();
    cancelCall("Animation_Random");
    play({FrontView, BackView, SideView}, "Walk", true);
}

void Character::Animation_Random() {
    // Random idles are for an actor at rest with its bubble open; a mood, a thinking pause or a
    // walk must not be interrupted.
    if (isWalking() || AngryMark || SadMark || Thinking || HeadLayer->scaleX() == 0 || HeadLayer->scaleY() == 0) {
        return;
    }
    resetViews();
    const std::uint32_t r = randomDraw() % 5;
    // One draw in five is happy, one clapping and three a greeting. For the stylist these calls
    // return at once, and her own pick follows below, unless she is refusing.
    if (r == 0) Cust_AnimationHappy();
    else if (r == 1) Cust_AnimationClaping();
    else Cust_AnimationHI();
    if (!isStylist() || Refusing) return;
    static constexpr std::array<const char*, 3> Picks{"Random1", "Random2", "Happy"};
    FrontView->setAnimation(SkeletonTrack, Picks[randomDraw() % 3], false);
    callOnce(ReturnToIdle, 1.2f, [this](float) { FrontView->setAnimation(SkeletonTrack, "Idle", true); });
}

void Character::Animation_Sad() { play({FrontView, SideView, SittingView}, "Sad", true); }

void Character::Animation_Angry() { play({FrontView, SideView, SittingView}, "Angry", true); }

void Character::Cust_AnimationHappy() {
    if (isStylist()) return;
    play({SittingView, FrontView}, "Happy", false);
    idleAfter({SittingView, FrontView}, 1);
}

void Character::Cust_AnimationClaping() {
    if (isStylist()) return;
    play({SittingView, FrontView}, "Idle_EB", false);
    idleAfter({SittingView, FrontView}, 0.66f);
}

void Character::Cust_AnimationHI() {
    if (isStylist()) return;
    play({SittingView}, "Hi", false);
    play({FrontView}, randomDraw() % 2 == 1 ? "Random1" : "Random2", false);
    idleAfter({SittingView, FrontView}, 1);
    // Both views squash and stretch, then settle at scale 1. The sitting view is present here
    // because the stylist has already returned.
    for (SkeletonNode* view : {SittingView, FrontView}) {
        view->run(act::sequence(act::scaleTo(0.1f, 1.1f, 0.9f), act::scaleTo(0.1f, 0.9f, 1.1f),
                                act::scaleTo(0.1f, 1, 1)));
    }
    SittingView->run(act::sequence(act::scaleTo(0.1f, 1, 1.1f), act::scaleTo(0.1f, 1, 1)));
}

void Character::AnimationThinking() {
    if (isStylist()) return;
    play({FrontView, SittingView}, "Think", false);
    idleAfter({FrontView, SittingView}, 1);
}

void Character::DR_AnimationJWChair(float seconds, int activity) {
    // The place reached last decides which chair's work is played. A service that does not fit is
    // logged, and the return to idle is still planned.
    const char* animation = chairWorkAnimation(CharacterAT, activity);
    if (animation) {
        play({SideView}, animation, true);
    } else {
        engine::log("Character: no chair work for service %d at station %d", activity, CharacterAT);
    }
    idleAfter({SideView}, seconds);
}

void Character::DR_AnimationSideWork(float seconds) {
    play({SideView}, "Work1", true);
    idleAfter({SideView}, seconds);
}

void Character::DR_AnimationFrontWork(float seconds) {
    play({FrontView}, "Work", true);
    idleAfter({FrontView}, seconds);
}

void Character::DR_AnimationMeasurement(float seconds) {
    play({BackView}, "Measurement", true);
    idleAfter({BackView}, seconds);
}

void Character::DR_AnimationBackWork(float seconds) {
    play({BackView}, "Work1", false);
    BackView->queueAnimation(SkeletonTrack, "Work1", true);
    idleAfter({BackView}, seconds);
}

void Character::DoctorToolPickAnimationFront(float seconds) {
    play({FrontView}, "Work", true);
    idleAfter({FrontView}, seconds);
}

void Character::DoctorToolPickAnimationBack(float seconds) {
    play({BackView}, randomDraw() % 2 == 1 ? "Work-3" : "Work-4", true);
    idleAfter({BackView}, seconds);
}

void Character::Animation_ToolPick() {}

void Character::DoctorNoToolAnim() {
    play({FrontView}, "No-No", false);
    Refusing = true;
    idleAfter({FrontView}, RefusalSeconds);
    // The mark ends on a timer of its own: a random idle meanwhile resets the views and the
    // return to idle with them, and must neither leave her refusing nor standing without an
    // animation.
    callOnce("DoctorNoToolAnim", RefusalSeconds, [this](float) {
        Refusing = false;
        // Leave her alone if she walks, has a return to idle pending or already plays something;
        // otherwise her front view is empty and needs an idle.
        if (isWalking() || hasCall(ReturnToIdle) || !FrontView->currentAnimation(SkeletonTrack).empty()) return;
        Animation_Idle();
    });
}

void Character::Animation_ComputerBtnPress() {
    // No timer is needed: three presses are queued one after another and end in a looping idle by
    // themselves.
    play({BackView}, "Work1", false);
    BackView->queueAnimation(SkeletonTrack, "Work1", false);
    BackView->queueAnimation(SkeletonTrack, "Work1", false);
    BackView->queueAnimation(SkeletonTrack, "Idle", true);
}

void Character::Cust_AnimationClothSelection(float seconds) {
    play({BackView}, "Cloth Selection", true);
    idleAfter({BackView}, seconds);
}

void Character::Cust_AnimationMeasurement(float seconds) {
    // The customer is measured facing front, while the stylist's DR_AnimationMeasurement plays on
    // her back view; give both the same seconds if they are to end together.
    play({FrontView}, "Measurement", true);
    idleAfter({FrontView}, seconds);
}
