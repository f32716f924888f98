// The level map's taps, back key and the popups it opens.
#include "Classes/bridge/demoClass.h"
#include "Classes/meta/AchievmentPopup.h"
#include "Classes/meta/LanguageSelection.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/DailyChallenge.h"
#include "Classes/meta/DailyReward.h"
#include "Classes/meta/MainScreen.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/meta/SettingsPopup.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/shop/UpgradePopup.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/MoreAppBTNCommon.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr std::uint8_t Dimmed = 150;
// Longer than `PopupDelay`, so map and bar ignore taps from the tap itself until one second after
// the popup opens.
constexpr float PopupLock = 1.5f;
constexpr float PopupDelay = 0.5f;
// Where the more-apps layer waits while the upgrades are over the map.
constexpr Point MoreAppsAway{100000, 100000};

}  // namespace

// A button takes a tap only when it is hit, at rest and fully opaque. This keeps sliding buttons
// and dimmed page arrows from reacting.
bool LevelScreen::Answers(const Sprite* button, Point world) const {
    return button->isHit(world) && button->actionCount() == 0 && button->opacity() == 255;
}

bool LevelScreen::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    // The background's running actions are the map's input lock.
    if (Background->actionCount() > 0) return true;
    // Hit tests take the touch in world coordinates, while `TouchLocation` holds it in this
    // layer's own.
    Point at = touch.location();
    Size window = Director::get().windowSize();

    if (Answers(Sides[Home].button, at)) {
        TapEffect(Sides[Home].button, 1, 1);
        Sound_TapSound();
        GoToTitle(0.5f, 1.0f);
        return true;
    }
    if (Answers(NextPage, at)) {
        TapEffect(NextPage, 1, 1);
        Sound_TapSound();
        // No range check is needed here: on the last page the arrow is dimmed, so `Answers`
        // refuses it and `Page` stays within `PageCount`. `PrevPage` guards page 1 in the same
        // way.
        ++Page;
        PageLayer->run(act::backInOut(act::moveBy(0.5f, {-window.width, 0})));
        if (Page == PageCount) NextPage->setOpacity(Dimmed);
        PrevPage->setOpacity(255);
        return true;
    }
    if (Answers(PrevPage, at)) {
        TapEffect(PrevPage, 1, 1);
        Sound_TapSound();
        --Page;
        PageLayer->run(act::backInOut(act::moveBy(0.5f, {window.width, 0})));
        if (Page == 1) PrevPage->setOpacity(Dimmed);
        NextPage->setOpacity(255);
        return true;
    }
    for (SideButton button : {Achievements, Language, Leaderboard, Settings, DailyChallenge, Upgrade}) {
        if (!Answers(Sides[button].button, at)) continue;
        TapEffect(Sides[button].button, 1, 1);
        Sound_TapSound();
        if (button == Leaderboard) {
            // One action does two jobs: it delays the leaderboard by half a second and, while it
            // runs, locks the map.
            Background->run(act::sequence(act::wait(0.5f), act::call([this] { ShowLeaderboard(); })));
        } else {
            OpenFromSideButton(button);
        }
        return true;
    }
    for (int level = 0; level < LevelCount; ++level) {
        Sprite* thumb = Thumbs[static_cast<std::size_t>(level)].thumb;
        // Locked thumbnails have opacity 254 and fail this test, so opacity alone separates
        // playable levels from locked ones.
        if (thumb->opacity() != 255 || !thumb->isHit(at)) continue;
        OpenLevel(level);
        return true;
    }
    return true;
}

void LevelScreen::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void LevelScreen::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

// The bar is locked separately because the wait on the background holds back only the map's own
// touch handler.
void LevelScreen::LockFor(float seconds) {
    Background->run(act::wait(seconds));
    TopPanelLayer->DisableTouchForTime(seconds);
}

void LevelScreen::OpenFromSideButton(SideButton button) {
    LockFor(PopupLock);
    if (button == Upgrade) {
        isUpgradeTap = true;
        // `EnterLevelScreen` moves the layer back to (0, 0) when the map returns.
        MoreApps->setPosition(MoreAppsAway);
    }
    // The old view must be closed before the `Enter` call, because that call changes the view id
    // by which `ExitCurrentScreen` picks what to close.
    callOnce("OpenPopup", PopupDelay, [this, button](float) {
        HideLevelButtons();
        ExitCurrentScreen();
        switch (button) {
            case Achievements: EnterAchievmentScreen(); break;
            case Language: EnterLanguageSelection(); break;
            case Settings: EnterSettingScreen(); break;
            case DailyChallenge: EnterDailyChallengeScreen(); break;
            default: EnterUpgradeScreen(); break;
        }
    });
}

void LevelScreen::OpenLevel(int level) {
    Sprite* thumb = Thumbs[static_cast<std::size_t>(level)].thumb;
    TapEffect(thumb, 1, 1);
    Sound_TapSound();
    PlayEffectOnce("card match particle.mp3");
    // The thumbnail's position is relative to `PageLayer`, so the particles are added to that node
    // and move along with the page.
    AddParticle(PageLayer, "SurprizeGiftCompleteParticle.plist", thumb->position(), false, true, 0)->setZ(100);
    // Counted from one, unlike the index: thumbnail 27 sets 28.
    WhichLevel = level + 1;
    LockFor(PopupLock);
    callOnce("OpenPopup", PopupDelay, [this](float) {
        HideLevelButtons();
        ExitCurrentScreen();
        EnterPowerupPoup();
    });
}

void LevelScreen::ShowLeaderboard() {
    // Signed out, the tap only starts the sign-in; the leaderboard needs another tap afterwards.
    if (!isSignIn) {
        demoClass::signIn();
        return;
    }
    // The score sent is the index of the furthest level, counted from zero, and it is submitted
    // before the board is shown.
    demoClass::submitScore(getLevelReach(0), LeaderboardId.c_str());
    demoClass::showLeaderboard(LeaderboardId.c_str());
}

void LevelScreen::GoToTitle(float delay, float fade) {
    // Both listeners go off at once, so neither a tap nor the back key can start something else
    // during the delay.
    DisableKeyBack();
    DisableTouch();
    TopPanelLayer->SaveTimer();
    callOnce("GoToTitle", delay, [fade](float) {
        Director::get().replaceScene(MainScreen::createScene(), Transition::circle(fade));
    });
}

// Looks at the attached children instead of the view id, since the daily reward and the upgrades
// after a win open without changing that id.
bool LevelScreen::IsPopupOpen() const {
    for (Node* child : children()) {
        if (child->z() != PopupZ) continue;
        // A closed daily challenge or achievements list stays attached, hidden; it does not
        // count as open.
        if (auto* daily = dynamic_cast<::DailyChallenge*>(child); daily && !daily->isShowing()) continue;
        if (auto* goals = dynamic_cast<AchievmentPopup*>(child); goals && !goals->isShowing()) continue;
        return true;
    }
    // The shop opened from the currency bar sits on the bar.
    for (Node* child : TopPanelLayer->children()) {
        // The cast leaves out the bar's own children that are not layers, even if they are placed
        // this high.
        if (child->z() >= TopPanelZ && dynamic_cast<Layer*>(child)) return true;
    }
    return false;
}

void LevelScreen::onKeyReleased(int keyCode) {
    // Both checks are needed: the view id covers popups opened through `OpenPopup`, and
    // `IsPopupOpen` covers those added while the map stays the current view.
    if (keyCode != key::kBack || CurrentViewId != MapView || IsPopupOpen()) return;
    DisableKeyBack();
    DisableTouch();
    Director::get().audio().stopAllEffects();
    Director::get().replaceScene(MainScreen::createScene(), Transition::circle(0.5f));
}

void LevelScreen::OpenPopup(int view, Layer* popup, const char* name) {
    if (!popup) {
        log("%s is not part of this build; the map comes back", name);
        // The callers have already parked the map, so without this the player would be left on an
        // empty background.
        EnterLevelScreen();
        return;
    }
    // The tag is what `ExitCurrentScreen` later uses to remove the popup.
    add(popup, PopupZ, ViewTag(view));
    SetViewId(view);
}

// Each popup of the map is made in one place below, so it drops in here when it is built.
void LevelScreen::EnterPowerupPoup() { OpenPopup(PowerUpView, PowerUp::create(), "PowerUp"); }
void LevelScreen::EnterUpgradeScreen() { OpenPopup(UpgradeView, UpgradePopup::create(), "UpgradePopup"); }
void LevelScreen::EnterAchievmentScreen() {
    // The list is made once and kept: later openings bring the same one back.
    if (auto* kept = dynamic_cast<AchievmentPopup*>(childByTag(ViewTag(AchievementsView)))) {
        // This path skips `OpenPopup`, so the view id has to be set here.
        kept->EntryEffect();
        SetViewId(AchievementsView);
        return;
    }
    OpenPopup(AchievementsView, AchievmentPopup::create(), "AchievmentPopup");
}
void LevelScreen::EnterDailyChallengeScreen() {
    // The leading `::` is needed because inside this class the plain name means the `SideButton`
    // value.
    OpenPopup(DailyChallengeView, ::DailyChallenge::create(), "DailyChallenge");
}
void LevelScreen::EnterLanguageSelection() { OpenPopup(LanguageView, LanguageSelection::create(), "LanguageSelection"); }
void LevelScreen::EnterSettingScreen() { OpenPopup(SettingsView, SettingsPopup::create(), "SettingsPopup"); }

void LevelScreen::OpenDailyReward() {
    // Added without a tag or a change of view, so the map remains the current view beneath it.
    if (DailyReward* reward = DailyReward::create()) add(reward, PopupZ);
}

// The popup shows the recommendations, or takes itself away when there are none. The map keeps
// its own view meanwhile: a popup that goes by itself brings nothing back, and the map must still
// answer its back key afterwards.
void LevelScreen::OpenUpgradeAfterWin() {
    MoreApps->setPosition(MoreAppsAway);
    if (UpgradePopup* popup = UpgradePopup::create()) add(popup, PopupZ, ViewTag(UpgradeView));
}
