/*
 * Builds the level map and slides its parts on and off the screen around the popups that cover it.
 * `init` makes the side buttons and currency bar first, then `createPlayArea` fills one wide node
 * with the thumbnails and either plans `EnterLevelScreen` or, on a retry, parks the map and opens
 * the power-up popup. The current view id decides what `ExitCurrentScreen` closes, so it has to be
 * changed through `SetViewId` whenever another view takes over. Input has two gates: the touch
 * listener's enabled state, and the actions running on `Background`, which make the map ignore
 * taps while they last.
 */
#include "Classes/meta/LevelScreen.h"

#include <algorithm>

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/AchievmentPopup.h"
#include "Classes/meta/DailyChallengeCards.h"
#include "Classes/meta/MetaText.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MoreAppBTNCommon.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/ScreenInput.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// Opacity of a page arrow with no page behind it. Anything below 255 also stops the arrow from
// answering taps.
constexpr std::uint8_t Dimmed = 150;
// A locked thumbnail keeps this opacity: taps need 255.
constexpr std::uint8_t Locked = 254;
constexpr Color3B LockedNumber{99, 101, 99};
// Stars 0, 1 and 2 on a thumbnail, from the left.
constexpr std::array<Point, 3> StarPlaces{Point{6, 75}, Point{6, 120}, Point{6, 30}};
constexpr float DiamondRevealDelay = 3.667f;
// The slide of the map's parts onto the screen; leaving the map cuts it short.
constexpr int SlideInTag = 1011;

// `autoRemove` is true for the burst of a landing star or diamond and false for the sparkles that
// stay with the newest thumbnail.
void addParticles(Node* parent, const std::string& file, Point position, int z, ParticleSystem::Positioning positioning,
                  bool autoRemove) {
    ParticleSystem* particles = ParticleSystem::create(file);
    particles->setPosition(position);
    particles->setPositioning(positioning);
    particles->setAutoRemove(autoRemove);
    parent->add(particles, z);
}

// Drops in a star or the diamond: it shrinks from five times its size while it fades in, and
// the thumbnail bounces when it lands.
void reveal(Sprite* item, Sprite* thumb, float delay, const std::string& particles) {
    // The item must be hidden beforehand, since it stays as it is during the wait. Size and
    // opacity are set just before it turns visible, so it never flashes at full size.
    item->run(act::sequence(act::wait(delay), act::call([item] {
                                item->setScale(5);
                                item->setOpacity(0);
                                item->setVisible(true);
                            }),
                            act::together(act::scaleTo(0.3f, 1), act::fadeIn(0.2f)), act::call([item, thumb, particles] {
                                // Clears the bounce of the star before, so two scalings don't pull
                                // on the thumbnail at once. The pop-in of the newest level is over
                                // by then: it ends at 1.85 s, while the first star lands at about
                                // 2.63 s.
                                thumb->stopActions();
                                thumb->run(act::sequence(act::scaleTo(0.1f, 0.9f), act::backInOut(act::scaleTo(0.1f, 1))));
                                addParticles(item, particles, CentreOf(item), 100, ParticleSystem::Positioning::Free,
                                             true);
                            })));
}

}  // namespace

Scene* LevelScreen::createScene() {
    Scene* scene = Scene::create();
    // If the layer can't be created the scene is still returned, only empty.
    if (LevelScreen* layer = create()) scene->add(layer);
    return scene;
}

LevelScreen* LevelScreen::create() { return engine::create<LevelScreen>(); }

bool LevelScreen::init() {
    if (!Layer::init()) return false;
    Director& director = Director::get();
    director.audio().playMusic("level screen music.mp3", true);
    // The texture cache is emptied before the map makes its first sprite; done later, it would
    // drop pictures that had just been loaded.
    director.textures().removeUnused();
    director.textures().removeAll();
    callOnce("ShowBanner", 2.0f, [](float) { demoClass::Show_Banner(); });

    GoogleAnalytics::sendScreen("ferlacq : LevelScreen");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    // Both listeners are kept as members because the enable and disable methods at the end switch
    // them separately.
    auto listeners = ListenAsScreen(this, false, ForwardTouches(this), [this] { EnabledKeyBack(); });
    KeyListener = listeners.keys;
    KeyListener->released = [this](int keyCode) { onKeyReleased(keyCode); };
    Listener = listeners.touches;

    // Ends the state that the Play button on the title screen set.
    IsPlayTap = false;
    // Has to come before `createPlayArea`: on a retry that method calls `ExitCurrentScreen`, which
    // needs the map as the current view to park the map's parts.
    CurrentViewId = PreviousViewId = MapView;
    Page = 1;

    Size window = director.windowSize();
    Background = AddSprite(this, "LevelBG.png", {window.width / 2, window.height / 2});
    CreateSideButtons();
    // Needs `DailyMark`, which `CreateSideButtons` has just made.
    checkDailyChallengeCompleted();
    // The bar must exist before `createPlayArea`, whose retry path locks it.
    TopPanelLayer = TopPanel::create();
    TopPanelLayer->setPosition(0, static_cast<float>(IPAD_ADJUST));
    add(TopPanelLayer, TopPanelZ, LevelScreenTopPanelTag);
    createPlayArea();

    // For the first second the map is locked twice: by this wait on the background and by the
    // disabled listener, which `DailyRewardCallback` turns on again.
    Background->run(act::wait(1));
    DisableTouch();
    callOnce("DailyRewardCallback", 1.0f, [this](float) { DailyRewardCallback(); });
    if (!isIphone5) setScaleY(0.75f);
    return true;
}

// Makes the side buttons and records three places for each: where it starts, where it rests on the
// map, and where it goes when a popup opens.
void LevelScreen::CreateSideButtons() {
    Size window = Director::get().windowSize();
    const float W = window.width, H = window.height, A = static_cast<float>(IPAD_ADJUST);
    struct Layout {
        const char* file;
        int z;
        Point created, shown, hidden;
    };
    // Rows must stay in the order of the `SideButton` enum, which indexes `Sides`. The start and
    // hidden places may differ: the upgrade button comes in from above the screen but leaves to
    // the right.
    const std::array<Layout, SideButtonCount> layout{{
        {"CommonHome.png", 0, {50, H - 50 + A}, {50, H - 50 + A}, {-450, H - 50 + A}},
        {"UpgradeBTN.png", 0, {140, H + 450 + A}, {140, H - 50 + A}, {W + 500, H - 150}},
        {"Setting_Achv.png", 0, {-450, 410 + A}, {50, 410 + A}, {-450, 410 + A}},
        {"Setting_Multi.png", 10, {W + 500, H - 120 + A}, {W - 50, H - 120 + A}, {W + 500, 530 + A}},
        {"LeaderBoard_thumb.png", 10, {-450, 500 + A}, {50, 500 + A}, {140, H + 450}},
        {"Setting_Setting.png", 0, {W + 500, H - 210 + A}, {W - 50, H - 210 + A}, {W + 500, 430 + A}},
        {"Setting_Daily_Challenge.png", 0, {W + 500, 595 + A}, {W, 595 + A}, {W + 500, 595}},
    }};
    for (std::size_t i = 0; i < layout.size(); ++i) {
        Sides[i] = {AddSprite(this, layout[i].file, layout[i].created, layout[i].z), layout[i].created,
                    layout[i].shown, layout[i].hidden};
    }
    Sprite* daily = Sides[DailyChallenge].button;
    // Anchored at the middle of its right edge, so the shown x of `W` puts it flush with the
    // window's right side.
    daily->setAnchor({1, 0.5f});

    AchievementMark = AddSprite(Sides[Achievements].button, "EscalationMark.png", {74, 14});
    Sprite* rays = AddSprite(daily, "UpgradeRays.png", {34 * ScreenFitX(), 39 * ScreenFitY()}, -1);
    rays->setScale(0.5f);
    rays->run(act::forever(act::rotateBy(5, 360)));
    DailyMark = AddSprite(daily, "EscalationMark.png", {8, 11});
    Label* label = CreateTextLabel(MultiLanguage("Daily Challenges"), 40, {110, 67});
    label->setTextColor({121, 0, 7, 255});
    label->setPosition(121, 37);
    daily->add(label);
    // The marks pulse from the start but stay hidden until `checkDailyChallengeCompleted` or
    // `HideShowAchievementExclm` shows them.
    for (Sprite* mark : {AchievementMark, DailyMark}) {
        mark->setVisible(false);
        PulseMark(mark);
    }
}

// Fills the map in its parked state; nothing here slides in until `EnterLevelScreen` runs.
void LevelScreen::createPlayArea() {
    Size window = Director::get().windowSize();
    PageLayer = Node::create();
    // Parked to the right, the same place `ExitLevelScreen` returns it to. As all thumbnails are
    // children of this node, moving it by one window width turns a page.
    PageLayer->setPosition(2000, 0);
    add(PageLayer, 1);
    NextPage = AddSprite(this, "LevelNext.png", {1072, 307}, 2);
    NextPage->setAnchor({0, 0.5f});
    PrevPage = AddSprite(this, "LevelPrev.png", {74, 307}, 2);
    PrevPage->setAnchor({1, 0.5f});

    for (int level = 0; level < LevelCount; ++level) CreateThumbnail(level);

    int reached = getLevelReach(0);
    // The level whose stars drop in is used once: the stored value goes back to -1, so the next
    // visit shows those stars at rest. A value outside 0 to 59 reveals nothing.
    int revealed = getWhichLevelStarEffect();
    if (revealed >= 0 && revealed < LevelCount) setWhichLevelStarEffect(-1);
    for (int level = 0; level < LevelCount; ++level) ShowStars(level, level == revealed && level <= reached);

    PrevPage->setOpacity(Dimmed);
    StarPlate = AddSprite(this, "LevelTotalStarBG.png", {window.width / 2, window.height / 2 + 1250}, 10);
    // 180 is 60 levels times three stars. It is written out here, so it has to change together
    // with `LevelCount`.
    StarTotal = Label::createWithFont(format("%d/180", getShopStar(Running_View)), "ARLRDBD.TTF", 23);
    StarTotal->setTextColor(Color4B::WHITE);
    StarTotal->enableOutline(Color4B::BLACK, 2);
    StarTotal->setPosition(92, 19);
    StarPlate->add(StarTotal);

    MoreApps = MoreAppBTNCommon::create();
    add(MoreApps, TopPanelZ);
    // The button is placed inside its layer. Popups move the whole layer away, and
    // `EnterLevelScreen` brings it back by setting the layer to (0, 0).
    MoreApps->button()->setPosition(55, 170);
    MoreApps->setScale(0.97f);
    MoreApps->setGlobalZ(10);

    if (isReplayLevel) {
        // A retry goes straight back to the power-up screen of the same level. The flag is
        // cleared here, so a later entry to the map (Play on the title screen, a language
        // change) shows the map again.
        isReplayLevel = false;
        Background->run(act::wait(0.5f));
        TopPanelLayer->DisableTouchForTime(0.5f);
        HideLevelButtons();
        // The view is still the map at this point, so this parks the map's parts before the popup
        // takes over the view id.
        ExitCurrentScreen();
        EnterPowerupPoup();
    } else {
        callOnce("EnterLevelScreen", 0.5f, [this](float) { EnterLevelScreen(); });
    }
}

void LevelScreen::CreateThumbnail(int level) {
    Size window = Director::get().windowSize();
    // Level 27, for example, is on page 2 counted from zero, in column 2 and row 1 (27 % 10 = 7, 7
    // / 5 = 1). Its x is 220 + 360 plus two window widths.
    int page = level / LevelsPerPage;
    int column = level % 5;
    int row = (level % LevelsPerPage) / 5;
    Thumb& thumb = Thumbs[static_cast<std::size_t>(level)];
    thumb.thumb = AddSprite(PageLayer, "LevelScreen_Thumb_Disable.png",
                            {220.0f + 180.0f * column + window.width * page, window.height / 2 + 115 - 220.0f * row});
    Sprite* sprite = thumb.thumb;
    // Numbers shown are one higher than the index and have at least two digits: index 8 reads 09,
    // index 9 reads 10.
    thumb.number = Label::createWithFont(level + 1 < 10 ? format("0%d", level + 1) : format("%d", level + 1),
                                         "ARLRDBD.TTF", 60);
    thumb.number->enableOutline(Color4B::BLACK, 2);
    thumb.number->enableShadow(Color4B::BLACK, {2, -2}, 0);
    thumb.number->setTextColor({LockedNumber.r, LockedNumber.g, LockedNumber.b, 255});
    thumb.number->setPosition(CentreOf(sprite));
    sprite->add(thumb.number, 1);
    Point diamondAt{sprite->size().width / 2, 1};
    // The shadows stay visible under the hidden diamond and stars, marking the places still to be
    // earned.
    AddSprite(sprite, "LevelThumbDiamondShadow.png", diamondAt);
    thumb.diamond = AddSprite(sprite, "LevelThumbDiamond.png", diamondAt);
    thumb.diamond->setVisible(false);
    for (std::size_t j = 0; j < StarPlaces.size(); ++j) {
        AddSprite(sprite, "LevelThumbStarShadow.png", StarPlaces[j]);
        thumb.stars[j] = AddSprite(sprite, "LevelThumbStar.png", StarPlaces[j]);
        thumb.stars[j]->setVisible(false);
    }

    int reached = getLevelReach(0);
    // Captures the pointers by value because a copy runs later from an action, when this method's
    // variables are gone.
    auto unlock = [sprite, number = thumb.number] {
        sprite->setOpacity(255);
        sprite->setPicture("LevelScreen_Thumb_Enable.png");
        number->setTextColor(Color4B::WHITE);
    };
    // `reached` is an index from zero and is itself playable, so only levels beyond it are locked.
    if (level > reached) {
        sprite->setOpacity(Locked);
        return;
    }
    unlock();
    if (level != reached) return;
    // The newest level pops in with its sparkles.
    sprite->setScale(0);
    // The wait matches the entrance of the map: `EnterLevelScreen` starts after 0.5 s and its page
    // slide takes 1.0 s, so the thumbnail pops in as its page settles.
    sprite->run(act::sequence(act::wait(1.5f), act::scaleTo(0.35f, 1), act::call(unlock)));
    addParticles(sprite, "GH_LevelThumbParticle.plist", CentreOf(sprite), -1, ParticleSystem::Positioning::Relative,
                 false);
    ParticleSystem* glitter = ParticleSystem::create("GH_LevelThumbParticleGlitter.plist");
    glitter->setPositioning(ParticleSystem::Positioning::Relative);
    sprite->add(glitter, 10);
    // Circles a 140 by 150 rectangle every two seconds, ending at the corner where the next round
    // begins.
    glitter->run(act::forever(act::sequence(act::moveTo(0.5f, {0, 150}), act::moveTo(0.5f, {140, 150}),
                                            act::moveTo(0.5f, {140, 0}), act::moveTo(0.5f, {0, 0}))));
}

void LevelScreen::ShowStars(int level, bool revealNow) {
    Thumb& thumb = Thumbs[static_cast<std::size_t>(level)];
    // The clamp keeps the index inside the three star sprites, whatever number the saved progress
    // gives.
    int earned = std::clamp(getHowManyStarInPerticularLevelOfShop(level), 0, 3);
    for (int j = 0; j < earned; ++j) {
        Sprite* star = thumb.stars[static_cast<std::size_t>(j)];
        if (revealNow) {
            // The stars start at about 2.33, 2.67 and 3.0 s. A drop takes 0.3 s, so each lands
            // before the next one appears.
            reveal(star, thumb.thumb, (j + 1) / 3.0f + 2, "SuccessStarParticle.plist");
        } else {
            star->setVisible(true);
        }
    }
    // One star is enough for the diamond; without a star the thumbnail keeps only its shadows.
    if (earned == 0) return;
    if (revealNow) {
        reveal(thumb.diamond, thumb.thumb, DiamondRevealDelay, "SuccessDiamondParticle.plist");
    } else {
        thumb.diamond->setVisible(true);
    }
}

void LevelScreen::EnterLevelScreen() {
    // Read again on each return, because a popup may have changed what can be claimed.
    checkDailyChallengeCompleted();
    SetViewId(MapView);

    Size window = Director::get().windowSize();
    // Opens on the page of the furthest level reached: index 27 gives page 3. The minimum matters
    // at 60, which would otherwise give page 7.
    Page = std::min(getLevelReach(0) / LevelsPerPage + 1, PageCount);
    PageLayer->stopActions();
    PageLayer->run(act::backInOut(act::moveTo(1.0f, {-(Page - 1) * window.width, 0})));
    PrevPage->setOpacity(Page == 1 ? Dimmed : 255);
    NextPage->setOpacity(Page == PageCount ? Dimmed : 255);

    Sides[Home].button->setPosition(Sides[Home].shown);
    MoreApps->setPosition(0, 0);
    // Each slide lasts 1.5 s with its wait and carries `SlideInTag`, so that `ExitLevelScreen` can
    // stop it. `then` runs after the landing; a zero wait stands for nothing to do.
    auto slideIn = [](Node* node, Point to, IntervalAction* then) {
        node->run(act::sequence(act::wait(0.5f), act::backInOut(act::moveTo(1.0f, to)), then))->setTag(SlideInTag);
    };
    slideIn(NextPage, {window.width - 90, window.height / 2}, act::wait(0));
    slideIn(PrevPage, {90, window.height / 2}, act::wait(0));
    // When the plate lands, `ShowLevelButtons` replaces whatever the side buttons are doing and
    // settles them at their shown places.
    slideIn(StarPlate, {window.width / 2, window.height / 2 + 225}, act::call([this] { ShowLevelButtons(); }));
    for (int i = Upgrade; i < SideButtonCount; ++i) slideIn(Sides[i].button, Sides[i].shown, act::wait(0));

    // Running on the background, this also locks the map for 0.6 s. The flag is cleared before the
    // popup opens, so the next return to the map doesn't open it again.
    Background->run(act::sequence(act::wait(0.6f), act::call([this] {
                                      if (!isRewardAvailable) return;
                                      isRewardAvailable = false;
                                      OpenDailyReward();
                                  })));
    if (isFromSuccess) OpenUpgradeAfterWin();
}

void LevelScreen::ShowLevelButtons() {
    Sides[Home].button->setPosition(Sides[Home].shown);
    for (int i = Upgrade; i < SideButtonCount; ++i) {
        // An unfinished slide or hide would compete with the new move. Until the move ends the
        // button has a running action, and `Answers` refuses taps on it.
        Sides[i].button->stopActions();
        Sides[i].button->run(act::backOut(act::moveTo(0.2f, Sides[i].shown)));
    }
}

void LevelScreen::HideLevelButtons() {
    for (int i = Upgrade; i < SideButtonCount; ++i) {
        Sides[i].button->stopActions();
        Sides[i].button->run(act::moveTo(0.2f, Sides[i].hidden));
    }
    // Home jumps instead of sliding, here and in `ShowLevelButtons`.
    Sides[Home].button->setPosition(Sides[Home].hidden);
}

void LevelScreen::ExitLevelScreen() {
    Size window = Director::get().windowSize();
    for (Node* node : {static_cast<Node*>(NextPage), static_cast<Node*>(PrevPage), static_cast<Node*>(StarPlate)}) {
        // Stopping the plate's slide also drops the `ShowLevelButtons` call at its end, which
        // would bring the side buttons back over a popup. Other actions on these nodes go on.
        node->stopByTag(SlideInTag);
    }
    NextPage->setPosition(window.width + 410, window.height / 2);
    PrevPage->setPosition(-410, window.height / 2);
    StarPlate->setPosition(window.width / 2, window.height / 2 + 1225);
    PageLayer->stopActions();
    PageLayer->setPosition(2000, 0);
    // Only positions are set. A move begun by `HideLevelButtons` just before keeps running and
    // takes the buttons on to their hidden places.
    for (int i = Upgrade; i < SideButtonCount; ++i) Sides[i].button->setPosition(Sides[i].created);
    Sides[Home].button->setPosition(Sides[Home].hidden);
}

void LevelScreen::ExitCurrentScreen() {
    switch (CurrentViewId) {
        case MapView:
            ExitLevelScreen();
            return;
        case DailyChallengeView:
            // Updates the mark on the side button, then leaves the switch so that the popup is
            // removed by its tag.
            checkDailyChallengeCompleted();
            break;
        case AchievementsView:
            // The achievements list plays its exit and stays attached, so `EnterAchievmentScreen`
            // can find it by tag and show it again.
            if (auto* kept = dynamic_cast<AchievmentPopup*>(childByTag(ViewTag(AchievementsView)))) kept->ExitEffect();
            return;
        default:
            break;
    }
    removeByTag(ViewTag(CurrentViewId));
}

void LevelScreen::SetViewId(int view) {
    // Entering the view that is already current leaves the previous one untouched, so it doesn't
    // turn into a copy of the current id.
    if (CurrentViewId != view) PreviousViewId = CurrentViewId;
    CurrentViewId = view;
}

void LevelScreen::checkDailyChallengeCompleted() {
    DailyMark->setVisible(AnyDailyChallengeClaimable());
}

void LevelScreen::HideShowAchievementExclm(bool shown) { AchievementMark->setVisible(shown); }

// An enabled listener is not enough for a tap to work: the background must have no running action
// either.
void LevelScreen::EnableTouch() { Listener->setEnabled(true); }
void LevelScreen::DisableTouch() { Listener->setEnabled(false); }
void LevelScreen::DailyRewardCallback() { EnableTouch(); }
void LevelScreen::EnabledKeyBack() { KeyListener->setEnabled(true); }
void LevelScreen::DisableKeyBack() { KeyListener->setEnabled(false); }
