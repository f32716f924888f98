/*
 * Builds the settings popup, answers its taps and closes it again. init wires the listeners,
 * Create_PlayArea fills Content with buttons, switches and links, and Start_Vocal then scales
 * Content up from 0. A tap goes through onTouchesBegan, where the first hit wins, and an action
 * running on Backdrop doubles as the lock that makes further taps be ignored. The music and sound
 * states live in globals that LookOf binds by reference, while the sign-in flag is polled by
 * update. Close disables the listeners, shrinks Content and detaches the popup; the remaining
 * methods log reports of the game service.
 */
#include "Classes/meta/SettingsPopup.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/AchievmentPopup.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/MetaText.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/meta/RateUsPopup.h"
#include "Classes/state/AppConfig.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/KxActions.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The audio engine treats 0 as "unset" on some phones, so off is a volume no one hears.
constexpr float SwitchedOff = 1e-8f;
// Seconds that taps stay ignored after a button is hit. It has to outlast the 0.3 s wait before
// the achievements open, or a second tap could land in between.
constexpr float ButtonLock = 0.5f;
constexpr Color4B LinkColour{115, 27, 0, 255};

// The caller gets a plain pointer, which is good only while the sprite stays in the scene tree
// under its parent. A higher z draws over siblings.
Sprite* AddSprite(Node* parent, const char* file, Point at, int z = 0) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(at);
    parent->add(sprite, z);
    return sprite;
}

// Takes the untranslated key: MultiLanguage is applied here, so text that is already translated
// would be looked up a second time.
Label* WhiteLabel(const std::string& text, float size, Size box) {
    Label* label = CreateTextLabel(MultiLanguage(text), size, box);
    label->setTextColor(Color4B::WHITE);
    label->enableOutline(Color4B::BLACK, 2);
    return label;
}

// What differs between the two switches. state refers to the global itself, so writing through a
// SwitchLook changes the setting, and setVolume is a pointer to member that is called on the audio
// engine.
struct SwitchLook {
    const char* knobOn;
    const char* knobOff;
    int& state;
    void (Audio::*setVolume)(float);
};

// Whatever is not MusicSwitch gets the sound look, so a third kind would need its own branch. The
// reference in the result is bound to a global and stays valid after the return.
SwitchLook LookOf(SettingsPopup::SwitchKind kind) {
    if (kind == SettingsPopup::MusicSwitch) return {"Settings_MusicOn.png", "Settings_MusicOff.png", music, &Audio::setMusicVolume};
    return {"Settings_SoundOn.png", "Settings_SoundOff.png", effects, &Audio::setEffectsVolume};
}

}  // namespace

// If the popup cannot be created, the scene comes back empty rather than null.
Scene* SettingsPopup::createScene() {
    Scene* scene = Scene::create();
    if (SettingsPopup* popup = create()) scene->add(popup);
    return scene;
}

SettingsPopup* SettingsPopup::create() { return engine::create<SettingsPopup>(); }

// Defaulted here and not in the header, where the listener types are only forward-declared:
// destroying the RefPtr members can need the full types.
SettingsPopup::~SettingsPopup() = default;

// The order matters: Content must exist before Create_PlayArea adds to it, and SignInLabel must
// exist before update runs.
bool SettingsPopup::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Welkabury  : SettingsPopup");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    // Passing true makes the popup swallow touches, so the screen below does not react to them;
    // TopPanel passes false for the opposite effect.
    auto listeners = ListenAsScreen(this, true, ForwardTouches(this), [this] { EnableKeyBack(); });
    KeyListener = listeners.keys;
    KeyListener->released = [this](int keyCode) { onKeyReleased(keyCode); };
    Listener = listeners.touches;

    Backdrop = AddSprite(this, "Complete_PopupBg_Dark.png", {568, 320});
    Backdrop->setOpacity(255);
    Content = Layer::create();
    Content->setPosition(-50, -30);
    // At scale 0 nothing in Content can be seen until Start_Vocal grows it to 1.
    Content->setScale(0);
    add(Content);
    CloseBtn = AddSprite(Content, "Ep_Close.png", {812, 528}, 100);
    CloseBtn->setTag(0);

    // Start_Vocal walks Content's children. A direct call at this point would find only the close
    // button, as Create_PlayArea has not added the others yet.
    callOnce("Start_Vocal", 0, [this](float) { Start_Vocal(); });
    Create_PlayArea();
    startUpdate();
    return true;
}

void SettingsPopup::Start_Vocal() {
    // On the first opening the opacity is already 255, so this fade changes nothing visible. Being
    // an action on Backdrop, it still keeps taps ignored for 0.7 s.
    Backdrop->run(act::fadeTo(0.7f, 255));
    Content->setAnchor({0.5f, 0.25f});
    // After a wait of 0.5 s the growth takes another 0.5 s, so Content reaches full size 1 s after
    // the call. The opening sound starts with the growth, not with the call.
    Content->run(act::sequence(act::wait(0.5f), act::call([] { PopupOpenSFX(); }),
                               act::backOut(act::scaleTo(0.5f, 1))));
    // Children tagged 0 (close button, title and panel picture) sit still. The others make one
    // jump 20 units high with no net travel, so they end where they began and the opening can be
    // played again.
    for (Node* child : Content->children()) {
        if (child->tag() != 0) child->run(act::backInOut(act::jumpBy(1.5f, {0, 0}, 20, 1)));
    }
}

// labelAt is measured inside the button, because the label is the button's child and follows its
// bounce effects. For the leaderboard button, {131, 29} is a spot on the picture, not on the
// popup.
Sprite* SettingsPopup::AddButton(const char* picture, Point at, const char* text, Point labelAt, Size box) {
    Sprite* button = AddSprite(Content, picture, at);
    Label* label = WhiteLabel(text, 30, box);
    label->setPosition(labelAt);
    button->add(label);
    return button;
}

// The label itself is the tap target: onTouchesBegan tests it directly, and an underline added to
// it is just a child picture.
Label* SettingsPopup::AddLink(const char* text, Point at, Size box) {
    Label* link = CreateTextLabel(MultiLanguage(text), 20, box);
    link->setTextColor(LinkColour);
    link->setPosition(at);
    Content->add(link);
    return link;
}

// Runs once per popup, from init. A second call would add a second set of children and leave the
// members pointing at the newer one. Positions are in Content's coordinates, except for nodes
// added to a button, a panel or a link.
void SettingsPopup::Create_PlayArea() {
    Title = WhiteLabel("Setting", 45, {250, 45});
    Title->setPosition(594, 529);
    Content->add(Title, 5, 0);
    AddSprite(Content, "Settings_Popup.png", {588, 335})->setTag(0);

    // Kept out of sight: the layout once had section headings.
    Label* connect = CreateTextLabel(MultiLanguage("Connect"), 30);
    connect->setTextColor(LinkColour);
    // This is the spot (596, 487) with 100000 added on both axes, far off the screen. The headings
    // below are parked the same way: (666, 255) becomes (100666, 100255).
    connect->setPosition(100596, 100487);
    Content->add(connect);
    for (auto [text, at] : {std::pair{"Sound", Point{100666, 100255}}, std::pair{"Music", Point{100517, 100255}}}) {
        Label* heading = CreateTextLabel(MultiLanguage(text), 22, {83, 45});
        heading->setTextColor(Color4B::BLACK);
        heading->setPosition(at);
        Content->add(heading);
    }

    LeaderboardBtn = AddButton("Settings_leaderboard.png", {460, 425}, "Leaderboard", {131, 29}, {150, 30});
    AchievementBtn = AddButton("Settings_achivement.png", {704, 425}, "Achievement", {130, 29}, {150, 30});
    MoreAppsBtn = AddButton("Settings_credit.png", {460, 357}, "More App Ad", {131, 30}, {143, 30});

    SignInBtn = AddSprite(Content, "Settings_sign-out.png", {581, 292});
    // The text starts empty because update is the one place that chooses between Sign In and Sign
    // Out. LanguageID 0 uses the Montserrat font file at size 30, any other language a system font
    // at 15.
    SignInLabel = LanguageID != 0 ? Label::createWithSystemFont("", "Arial Rounded MT Bold", 15, {143, 30})
                                  : Label::createWithFont("", "Montserrat-Bold.otf", 30, {143, 30});
    SignInLabel->setShrinkToFit(true);
    SignInLabel->setTextColor(Color4B::WHITE);
    SignInLabel->enableOutline(Color4B::BLACK, 2);
    SignInLabel->setPosition(94, 25);
    SignInBtn->add(SignInLabel);
    // Fills the label now, so it is not blank until the first scheduled update.
    update(0);

    RateUsBtn = AddButton("Settings_rate-us.png", {704, 357}, "Rate Us", {133, 29}, {144, 30});

    BuildSwitch(MusicSwitch, {474, 228});
    BuildSwitch(SoundSwitch, {723, 228});

    const char* icons[] = {"Settings_FBIcon.png", "Settings_TwitterIcon.png", "Settings_YoutubeIcon.png"};
    // Placed off the screen but still created, because onTouchesBegan calls isHit on each entry
    // and a null one would crash. The loop is bounded by SocialIcons, so enlarging that array
    // needs more names in icons.
    for (std::size_t i = 0; i < SocialIcons.size(); ++i) SocialIcons[i] = AddSprite(Content, icons[i], {100000, 100000});

    PrivacyLink = AddLink("Privacy Policy", {470, 167}, {133, 45});
    AddSprite(PrivacyLink, "SP_UnderLIne1.png", {68, 12});
    AndLabel = AddLink("And", {579, 167}, {133, 45});
    TermsLink = AddLink("Terms of service", {710, 167}, {200, 45});
    AddSprite(TermsLink, "SP_UnderLIne2.png", {99, 12});
}

// Draws the switch from the stored state without changing it, and applies the matching volume, so
// opening the settings also brings the audio engine in line with the globals. Any nonzero state
// counts as on.
void SettingsPopup::BuildSwitch(SwitchKind kind, Point at) {
    SwitchLook look = LookOf(kind);
    bool on = look.state != 0;
    Switch& view = Switches[kind];
    view.panel = AddSprite(Content, on ? "Settings_PanelOn.png" : "Settings_PanelOff.png", at);
    Size size = view.panel->size();
    view.knob = AddSprite(view.panel, on ? look.knobOn : look.knobOff,
                          on ? Point{size.width - 15, size.height / 2} : Point{5, size.height / 2});
    view.label = WhiteLabel(on ? "On" : "Off", 30, {100, 30});
    // The label moves 15 units away from the knob's side. On a panel 160 wide, On is centred at 65
    // with the knob at the right, and Off at 95 with the knob at the left.
    view.label->setPosition(size.width / 2 + (on ? -15.0f : 15.0f), size.height / 2);
    view.panel->add(view.label);
    (Director::get().audio().*look.setVolume)(on ? 1.0f : SwitchedOff);
}

// Reuses the nodes made by BuildSwitch, which must have run for this kind first.
void SettingsPopup::FlipSwitch(SwitchKind kind) {
    SwitchLook look = LookOf(kind);
    Switch& view = Switches[kind];
    // This is the new state, not the current one. With state 1 it is false: state becomes 0, the
    // label reads Off and the volume drops to SwitchedOff.
    bool on = look.state == 0;
    look.state = on ? 1 : 0;
    Size size = view.panel->size();
    view.label->setText(MultiLanguage(on ? "On" : "Off"));
    view.label->enableOutline(Color4B::BLACK, 2);
    view.knob->setPosition(on ? size.width - 5 : 5, size.height / 2);
    view.label->setPosition(size.width / 2 + (on ? -15.0f : 15.0f), size.height / 2);
    view.panel->setPicture(on ? "Settings_PanelOn.png" : "Settings_PanelOff.png");
    view.knob->setPicture(on ? look.knobOn : look.knobOff);
    (Director::get().audio().*look.setVolume)(on ? 1.0f : SwitchedOff);
}

// Polling isSignIn means sign-in code has no need to know the popup: whenever the flag changes,
// the next update corrects the label.
void SettingsPopup::update(float) { SignInLabel->setText(MultiLanguage(isSignIn ? "Sign Out" : "Sign In")); }

// The lock is nothing but a wait running on Backdrop, whose action count onTouchesBegan checks.
// Stopping the earlier actions first makes the new time replace the old one, and it also cuts
// short a fade in progress.
void SettingsPopup::Touch_Method(float seconds) {
    Backdrop->stopActions();
    Backdrop->run(act::wait(seconds));
}

void SettingsPopup::EnableKeyBack() { KeyListener->setEnabled(true); }

// A released key does nothing here; Close is reached only through the close button.
void SettingsPopup::onKeyReleased(int) {}

// Returns true on every path, so the popup claims touches that hit nothing or arrive during the
// lock. Hit tests use the touch's own location, while TouchLocation keeps the same point in layer
// coordinates. A button sets the lock before it acts; the close button needs none, since Close
// disables the listener.
bool SettingsPopup::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    if (Backdrop->actionCount() > 0) return true;
    Point at = touch.location();
    if (CloseBtn->isHit(at)) {
        Close();
        return true;
    }
    if (LeaderboardBtn->isHit(at)) {
        Touch_Method(ButtonLock);
        ButtonSound();
        BouncingJelly(LeaderboardBtn, 0.2f, 0);
        // When signed out, this tap only starts the sign-in. Nothing here opens the board
        // afterwards, so the player has to tap again.
        if (!isSignIn) {
            demoClass::signIn();
        } else {
            // The score is sent before the board is requested; in the reverse order the board
            // could be asked for without it.
            demoClass::submitScore(getLevelReach(0), LeaderboardId.c_str());
            demoClass::showLeaderboard(LeaderboardId.c_str());
        }
        return true;
    }
    if (AchievementBtn->isHit(at)) {
        Touch_Method(ButtonLock);
        ButtonSound();
        ItemEffect1(AchievementBtn);
        // The 0.3 s leave time for the button's effect. The tap lock lasts 0.5 s, so the
        // achievements layer is due before another tap is accepted.
        callOnce("OpenAchievements", 0.3f, [this](float) {
            if (Layer* achievements = CreateAchievmentPopup()) add(achievements, ChildZ, AchievementsTag);
        });
        return true;
    }
    if (MoreAppsBtn->isHit(at)) {
        Touch_Method(ButtonLock);
        ButtonSound();
        BouncingJelly(MoreAppsBtn, 0.2f, 0);
        Director::get().openUrl(DeveloperPageUrl);
        return true;
    }
    for (auto [link, url] : {std::pair{PrivacyLink, PrivacyPageUrl}, std::pair{TermsLink, TermsPageUrl}}) {
        if (!link->isHit(at)) continue;
        Touch_Method(ButtonLock);
        ButtonSound();
        TapEffect(link, 1, 1);
        Director::get().openUrl(url);
        return true;
    }
    if (SignInBtn->isHit(at)) {
        Touch_Method(ButtonLock);
        ButtonSound();
        BouncingJelly(SignInBtn, 0.2f, 0);
        // isSignIn is not touched here. The label changes once the flag itself does, through
        // update.
        if (isSignIn) {
            demoClass::signOut();
        } else {
            demoClass::signIn();
        }
        return true;
    }
    if (RateUsBtn->isHit(at)) {
        Touch_Method(ButtonLock);
        ButtonSound();
        ItemEffect1(RateUsBtn);
        if (RateUsPopup* rateUs = RateUsPopup::create()) add(rateUs, ChildZ);
        return true;
    }
    for (SwitchKind kind : {MusicSwitch, SoundSwitch}) {
        // The panel is the tap target for the whole switch; knob and label are its children and
        // are not tested on their own.
        if (!Switches[kind].panel->isHit(at)) continue;
        Touch_Method(ButtonLock);
        ButtonSound();
        ItemEffect1(Switches[kind].panel);
        FlipSwitch(kind);
        return true;
    }
    for (Sprite* icon : SocialIcons) {
        if (!icon->isHit(at)) continue;
        Touch_Method(ButtonLock);
        ButtonSound();
        ItemEffect1(icon);
        return true;
    }
    return true;
}

// Runs once: with both listeners off, a second tap cannot start another closing sequence. The
// popup stays attached for 0.8 s while Content waits 0.4 s and shrinks for 0.4 s.
void SettingsPopup::Close() {
    // Must come before ButtonSound, or the click of the close button would be silenced along with
    // the other effects.
    Director::get().audio().stopAllEffects();
    stopActions();
    // Drops delayed calls that are still pending, so none of them opens something on a popup that
    // is leaving.
    cancelAllCalls();
    ButtonSound();
    ItemEffect1(CloseBtn);
    KeyListener->setEnabled(false);
    Listener->setEnabled(false);
    Backdrop->run(act::together(act::fadeTo(0.45f, 0),
                                act::sequence(act::wait(0.4f), KxSoundAction::create("well come pop up out.mp3", 0.42f, 0))));
    // The parent is told at the end of the shrinking, not at the tap, so the screen below wakes up
    // only when the popup has gone from view.
    Content->run(act::sequence(act::wait(0.4f), act::backIn(act::scaleTo(0.4f, 0)), act::call([this] {
                                   // Under the pause screen nothing below waits to be brought back.
                                   if (auto* map = dynamic_cast<LevelScreen*>(parent())) map->EnterLevelScreen();
                                   if (auto* powerUp = dynamic_cast<PowerUp*>(parent())) powerUp->EnterPowerUp();
                                   // Has to be last: parent() is needed by the casts above, and
                                   // detaching may release the popup itself.
                                   detach();
                               })));
}

Layer* SettingsPopup::CreateAchievmentPopup() { return AchievmentPopup::create(); }

// A drag only updates the remembered position; buttons act when the touch begins, so sliding onto
// one does not press it.
void SettingsPopup::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void SettingsPopup::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

// Status 1002 also shows the player an alert; any other status is just logged.
void SettingsPopup::onConnectionStatusChanged(int status) {
    log("connection status change: %d", status);
    if (status == 1002) {
        Director::get().messageBox(
            MultiLanguage("Failed to sign in. Please check your internet connection and try again!"), "Alert");
    }
}

void SettingsPopup::onScoreSubmitted(const std::string& leaderboard, long score, bool allTimeHigh, bool weeklyHigh,
                                     bool dailyHigh) {
    log("on score %ld submitted to leaderboard:%s", score, leaderboard.c_str());
    log("all time hi %d", allTimeHigh ? 1 : 0);
    log("weekly hi %d", weeklyHigh ? 1 : 0);
    log("daily hi %d", dailyHigh ? 1 : 0);
}

void SettingsPopup::onIncrementalAchievementUnlocked(const std::string& name) {
    log("incremental achievement %s unlocked.", name.c_str());
}

// The overload taken depends on the argument's type: an int step 3 is logged as 3, a double step
// 2.5 as 2.5 with one decimal.
void SettingsPopup::onIncrementalAchievementStep(const std::string& name, int step) {
    log("incremental achievent %s step: %d", name.c_str(), step);
}

void SettingsPopup::onIncrementalAchievementStepError(const std::string& name, int step, int code,
                                                      const std::string& message) {
    log("incremental achievent step error: %s step: %d. %d:%s", name.c_str(), step, code, message.c_str());
}

void SettingsPopup::onIncrementalAchievementStep(const std::string& name, double step) {
    log("incremental achievent %s step: %.1lf", name.c_str(), step);
}

void SettingsPopup::onIncrementalAchievementStepError(const std::string& name, double step, int code,
                                                      const std::string& message) {
    log("incremental achievent step error: %s step: %.1lf. %d:%s", name.c_str(), step, code, message.c_str());
}

void SettingsPopup::onAchievementUnlocked(const std::string& name, bool newlyUnlocked) {
    log("achievement %s unlocked (new %d)", name.c_str(), newlyUnlocked ? 1 : 0);
}

void SettingsPopup::onAchievementUnlockError(const std::string& name, int code, const std::string& message) {
    log("achievement %s unlock error. %d:%s", name.c_str(), code, message.c_str());
}

void SettingsPopup::onAchievementsLoaded(bool forceReload, const std::string& metadata) {
    log("load achievements fr: %d, metadata: %s", forceReload ? 1 : 0, metadata.c_str());
}

void SettingsPopup::onSetSteps(const std::string& name, int steps) {
    log("achievement set steps: %s, steps: %d", name.c_str(), steps);
}

void SettingsPopup::onSetStepsError(const std::string& name, int steps, int code, const std::string& message) {
    log("achievement set steps error: %s, steps: %d. %d:%s", name.c_str(), steps, code, message.c_str());
}

void SettingsPopup::onSetSteps(const std::string& name, double steps) {
    log("achievement set steps: %s, steps: %.1lf", name.c_str(), steps);
}

void SettingsPopup::onSetStepsError(const std::string& name, double steps, int code, const std::string& message) {
    log("achievement set steps error: %s, steps: %.1lf. %d:%s", name.c_str(), steps, code, message.c_str());
}

void SettingsPopup::onReveal(const std::string& name) { log("achievement revealed: %s", name.c_str()); }

void SettingsPopup::onRevealError(const std::string& name, int code, const std::string& message) {
    log("achievement reveal error: %s. %d:%s", name.c_str(), code, message.c_str());
}

void SettingsPopup::onMyScore(const std::string& leaderboard, int timeScope, int collectionScope, long score) {
    log("get my score in leaderboard %s time scope %d collection scope %d = %ld", leaderboard.c_str(), timeScope,
        collectionScope, score);
}

// The leaderboard and both scopes are dropped; the log line carries just the code and the message.
void SettingsPopup::onMyScoreError(const std::string&, int, int, int code, const std::string& message) {
    log("get my score error %d:%s", code, message.c_str());
}

void SettingsPopup::onPlayerCenteredScores(const std::string&, int, int, const std::string& scores) {
    log("%s", scores.c_str());
}

void SettingsPopup::onPlayerCenteredScoresError(const std::string&, int, int, int, const std::string&) {
    log("error retriving user centered score");
}

void SettingsPopup::onGameData(const std::string& action, const std::string& name, const std::string& data,
                               const std::string& error) {
    // The error is tested before the action, so a failed load is logged as a failure and never as
    // loaded data, even when action is "load".
    if (!error.empty()) {
        log("game data failed:%s", error.c_str());
    } else if (action == "load") {
        log("load game data, %s : %s", name.c_str(), data.c_str());
    } else if (action == "save") {
        log("save game data, %s : %s", name.c_str(), data.c_str());
    } else {
        log("unknow game data action: %s", action.c_str());
    }
}

void SettingsPopup::onSaveGameData(bool success, const std::string& error) {
    log("%s suc:%d, e:%s", "onSaveGameData", success ? 1 : 0, error.c_str());
}

// Accepts the report and drops it: neither the names nor the error are logged.
void SettingsPopup::onGameDataNames(const std::vector<std::string>&, const std::string&) {}
