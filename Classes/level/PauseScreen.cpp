/*
 * Builds the pause menu and answers its taps. init lays out the panel, buttons and switches,
 * starts their entry animations and brings both audio volumes in line with the global music and
 * effects flags. A touch goes to onTouchesBegan, which tries the switches first, then Options and
 * Resume, then Level, and stops at the first that answers. A switch tap shuts the director's input
 * for half a second, and InputHeld remembers this so that onDetach can undo it. Resume wakes the
 * floor, reached as this layer's parent, and then detaches the screen.
 */
#include "Classes/level/PauseScreen.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/level/PlayArea.h"
#include "Classes/meta/SettingsPopup.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/ExitPopup.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/KxActions.h"
#include "Classes/state/MoreAppBTNCommon.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr Color4B ButtonText{76, 111, 11, 255};
constexpr float SlideDistance = 1000;

// Language 0 is drawn from the font file, every other language with a system font. Shrinking to
// fit keeps a long translation inside the box.
Label* PauseLabel(const std::string& text, Size box) {
    Label* label = LanguageID != 0 ? Label::createWithSystemFont(MultiLanguage(text), "Arial Rounded MT Bold", 45, box)
                                   : Label::createWithFont(MultiLanguage(text), "Montserrat-Bold.otf", 45, box);
    label->setShrinkToFit(true);
    return label;
}

}  // namespace

PauseScreen* PauseScreen::create() { return engine::create<PauseScreen>(); }

bool PauseScreen::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Welkabury : PauseScreen");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();
    callOnce("ShowBanner", 0.5f, [](float) { demoClass::Show_Banner(); });

    Size window = Director::get().windowSize();
    Backdrop = createSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2});
    Panel = createSprite(this, "Pause_Panel.png", {590, -640});
    MoreApps = MoreAppBTNCommon::create();
    add(MoreApps, 1);
    MoreApps->button()->setPosition(111, 555 + static_cast<float>(IPAD_ADJUST));
    OptionsBtn = AddButton("PauseBtn_3.png", {815, 436}, "Options");
    ResumeBtn = AddButton("PauseBtn_4.png", {603, 547}, nullptr);
    LevelBtn = AddButton("PauseBtn_2.png", {367, 437}, "Level");

    // The lambda captures nothing, so the copy kept in the panel's callback below stays valid
    // after init has returned.
    auto arrive = [](Sprite* button, float delay, Point at) {
        button->run(act::sequence(act::wait(delay), act::backOut(act::moveTo(0.5f, at))));
    };
    // Options and Resume are started from the end of this sequence, so their delays count from
    // when the panel has landed and the sound action is over. Level is outside the chain: its
    // delay counts from init, so it moves from 1.0 s to 1.5 s.
    Panel->run(act::sequence(act::wait(0.3f),
                             act::together(act::backOut(act::moveTo(0.5f, {590, 360})),
                                           KxSoundAction::create("popup open_common.mp3", 0.37f, 0)),
                             act::call([this, arrive] {
                                 arrive(OptionsBtn, 0.3f, {815, 436});
                                 arrive(ResumeBtn, 0.4f, {603, 547});
                             })));
    arrive(LevelBtn, 1.0f, {367, 437});

    BuildSwitch(MusicSwitch, {362, 304});
    BuildSwitch(SoundSwitch, {824, 305});
    // The flags outlive this screen, so the volumes are set from them here and the switches start
    // out showing what is heard.
    Audio& audio = Director::get().audio();
    audio.setMusicVolume(music != 0 ? 1.0f : 0.0f);
    audio.setEffectsVolume(effects != 0 ? 1.0f : 0.0f);

    // EnabledKeyBack dereferences KeyListener, which is filled in only after ListenAsScreen
    // returns, so the callback must not run before then.
    auto listeners = ListenAsScreen(this, true, ForwardTouches(this), [this] { EnabledKeyBack(); });
    KeyListener = listeners.keys;
    Listener = listeners.touches;
    // This input switch belongs to the director, not to this layer, so it is turned on here
    // whatever state it was left in.
    Director::get().input().setEnabled(true);
    return true;
}

// Buttons wait 1000 below their place until they slide up.
Sprite* PauseScreen::AddButton(const char* picture, Point at, const char* text) {
    // The argument is the resting place, and the caller must slide the button to the same point.
    // Options, resting at y 436, starts at 436 - 1000 = -564.
    Sprite* button = createSprite(this, picture, {at.x, at.y - SlideDistance});
    if (text) {
        Label* label = PauseLabel(text, {250, 45});
        label->setTextColor(ButtonText);
        label->setPosition(button->size().width / 2, button->size().height / 2 + 5);
        button->add(label);
    }
    return button;
}

// Pictures and positions set here are provisional: ShowSwitch replaces them from the stored flag
// before the parts fade in.
void PauseScreen::BuildSwitch(SwitchKind kind, Point at) {
    Switch& view = Switches[kind];
    view.panel = createSprite(this, "Settings_PanelOn.png", at);
    view.knob = createSprite(view.panel, "Settings_MusicOn.png", {0, 0});
    view.label = PauseLabel("On", {100, 45});
    view.label->setTextColor(Color4B::WHITE);
    view.panel->add(view.label);
    ShowSwitch(kind, (kind == MusicSwitch ? music : effects) != 0);
    // Each part gets its own fade. The casts give the braced list a single element type, which the
    // loop needs.
    for (Node* part : {static_cast<Node*>(view.panel), static_cast<Node*>(view.knob), static_cast<Node*>(view.label)}) {
        part->setOpacity(0);
        part->run(act::sequence(act::wait(1.0f), act::fadeIn(1.0f)));
    }
}

// Redraws one switch without touching the flag or the volume; the caller keeps those in step.
void PauseScreen::ShowSwitch(SwitchKind kind, bool on) {
    Switch& view = Switches[kind];
    const char* knob = kind == MusicSwitch ? (on ? "Settings_MusicOn.png" : "Settings_MusicOff.png")
                                           : (on ? "Settings_SoundOn.png" : "Settings_SoundOff.png");
    view.panel->setPicture(on ? "Settings_PanelOn.png" : "Settings_PanelOff.png");
    view.knob->setPicture(knob);
    // The size is read after the picture change because the layout depends on it. With a panel 160
    // wide, on puts the knob at 145 and the label at 65, off puts them at 15 and 95.
    Size size = view.panel->size();
    view.knob->setPosition(on ? size.width - 15 : 15, size.height / 2);
    view.label->setText(MultiLanguage(on ? "On" : "Off"));
    view.label->enableOutline(on ? Color4B{0, 255, 0, 255} : Color4B::BLACK, 2);
    view.label->setPosition(size.width / 2 + (on ? -15.0f : 15.0f), size.height / 2);
}

void PauseScreen::EnabledKeyBack() { KeyListener->setEnabled(true); }

bool PauseScreen::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    // While the settings popup is open, the menu beneath it ignores taps.
    if (childByTag(SettingsTag)) return true;
    Point at = touch.location();
    for (SwitchKind kind : {MusicSwitch, SoundSwitch}) {
        Switch& view = Switches[kind];
        if (!view.panel->isHit(at)) continue;
        // Nothing answers for a moment, so a quick second tap cannot flip the switch back.
        Director::get().input().setEnabled(false);
        InputHeld = true;
        callOnce("EnableInput", 0.5f, [this](float) { releaseInput(); });
        ButtonSound();
        TapEffect(view.panel, 1, 1);
        int& state = kind == MusicSwitch ? music : effects;
        // Any nonzero flag becomes 0 and 0 becomes 1, so the flag is strictly 0 or 1 after the
        // first tap.
        state = state != 0 ? 0 : 1;
        ShowSwitch(kind, state != 0);
        Audio& audio = Director::get().audio();
        if (kind == MusicSwitch) {
            audio.setMusicVolume(state != 0 ? 1.0f : 0.0f);
        } else {
            audio.setEffectsVolume(state != 0 ? 1.0f : 0.0f);
        }
        return true;
    }
    for (Sprite* button : {OptionsBtn, ResumeBtn}) {
        // A running action marks the button as busy, which covers the slide-in as well as the wait
        // started below.
        if (!button->isHit(at) || button->actionCount() != 0) continue;
        // The delay keeps the button from answering again for two seconds.
        button->run(act::wait(2.0f));
        TapEffect(button, 1, 1);
        ButtonSound();
        if (button == ResumeBtn) {
            demoClass::Hide_Banner();
            // ResumeFloor finds the floor through parent(), so it has to run before detach() cuts
            // that link.
            callOnce("Resume", 1.0f, [this](float) {
                ResumeFloor();
                detach();
            });
        } else if (SettingsPopup* settings = SettingsPopup::create()) {
            add(settings, 10, SettingsTag);
        }
        return true;
    }
    if (LevelBtn->isHit(at)) {
        ButtonSound();
        TapEffect(LevelBtn, 1, 1);
        if (ExitPopup* exit = ExitPopup::create()) add(exit, 100);
    }
    return true;
}

// Called by the half-second timer or by onDetach, whichever comes first; clearing InputHeld keeps
// onDetach from releasing a second time.
void PauseScreen::releaseInput() {
    InputHeld = false;
    Director::get().input().setEnabled(true);
}

// Resuming takes the screen away a second after the tap, and a switch tapped in that second
// would otherwise leave the whole game deaf to taps for good.
void PauseScreen::onDetach() {
    if (InputHeld) releaseInput();
    Layer::onDetach();
}

// Under a parent that is not a PlayArea, or with no parent, the cast gives null and nothing is
// resumed.
void PauseScreen::ResumeFloor() {
    if (auto* floor = dynamic_cast<PlayArea*>(parent())) floor->ResumeAllActivity();
}

void PauseScreen::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void PauseScreen::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }
