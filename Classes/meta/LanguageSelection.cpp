/*
 * Turns a tap on a flag into a stored language and a new level map. The content is built at scale
 * 0 and opened a second later by Start_Vocal. Flags, plates and names share one position index,
 * which LanguageAtFlag turns into a language number and getLanguageID turns back. A grey tint
 * marks the current flag and also keeps it from being picked, and while the backdrop runs any
 * action new touches are ignored.
 */
#include "Classes/meta/LanguageSelection.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The red value must differ from 255, because onTouchesBegan tests that channel alone to skip the
// current flag.
constexpr Color3B Greyed{75, 75, 75};

Sprite* AddSprite(Node* parent, const std::string& file, Point at, int z = 0) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(at);
    parent->add(sprite, z);
    return sprite;
}

}  // namespace

Scene* LanguageSelection::createScene() {
    Scene* scene = Scene::create();
    if (LanguageSelection* popup = create()) scene->add(popup);
    return scene;
}

LanguageSelection* LanguageSelection::create() { return engine::create<LanguageSelection>(); }

LanguageSelection::~LanguageSelection() = default;

// Searches LanguageAtFlag backwards: language 5 is found at position 3. The loop can start at 1
// because position 0 is also the answer when nothing matches.
int LanguageSelection::getLanguageID(int id) {
    for (int position = 1; position < FlagCount; ++position) {
        if (LanguageAtFlag[static_cast<std::size_t>(position)] == id) return position;
    }
    return 0;
}

bool LanguageSelection::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Welkabury  : LanguageSelection");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();
    demoClass::Show_Banner();

    auto listeners = ListenAsScreen(this, true, ForwardTouches(this), [this] { EnableKeyBack(); });
    KeyListener = listeners.keys;
    KeyListener->released = [this](int keyCode) { onKeyReleased(keyCode); };
    Listener = listeners.touches;

    Size window = Director::get().windowSize();
    Backdrop = AddSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2});
    Backdrop->setOpacity(0);
    Content = Layer::create();
    Content->setScale(0);
    add(Content);
    CloseBtn = AddSprite(Content, "Ep_Close.png", {868 * ScreenFitX(), 579 * ScreenFitY()}, 100);
    // Start_Vocal leaves children with tag 0 out of its hop, so this button and the title, also
    // added with tag 0, stay still.
    CloseBtn->setTag(0);

    callOnce("Start_Vocal", 1.0f, [this](float) { Start_Vocal(); });
    Create_PlayArea();
    return true;
}

void LanguageSelection::Create_PlayArea() {
    Label* title = Label::createWithFont(MultiLanguage("Language Selection"), "Montserrat-Bold.otf", 50, {500, 50});
    title->setShrinkToFit(true);
    title->setTextColor(Color4B::WHITE);
    title->enableOutline(Color4B::BLACK, 2);
    title->setPosition(553, 484);
    Content->add(title, 5, 0);
    AddSprite(Content, "LS_Popup.png", {568, 325});

    float fx = ScreenFitX();
    float fy = ScreenFitY();
    for (int k = 0; k < FlagCount; ++k) {
        auto i = static_cast<std::size_t>(k);
        // Four flags to a row: k = 5 falls in column 1 of the lower row, at x = 232 * fx + 208.
        // The picture files count from 1, so it shows LS_Flag_6.png.
        float x = 232 * fx + 208.0f * static_cast<float>(k % 4);
        bool top = k < 4;
        Flags[i] = AddSprite(Content, format("LS_Flag_%d.png", k + 1), {x, (top ? 481 : 302) * fy});
        Plates[i] = AddSprite(Content, "LS_button.png", {x, (top ? 396 : 214) * fy});
        Names[i] = AddSprite(Content, format("LS_FlagText_%d.png", k + 1), {x, (top ? 396 : 214) * fy});
    }
    Flags[static_cast<std::size_t>(getLanguageID(GetMultilanguage()))]->setTint(Greyed);
}

void LanguageSelection::Start_Vocal() {
    Backdrop->run(act::fadeTo(0.7f, 255));
    Content->setAnchor({0.5f, 0.25f});
    Content->run(act::sequence(act::backOut(act::scaleTo(0.5f, 1)), act::call([] { PopupOpenSFX(); })));
    for (Node* child : Content->children()) {
        // A jump by {0, 0} hops 20 up and lands where it began, so the layout is unchanged
        // afterwards.
        if (child->tag() != 0) child->run(act::backInOut(act::jumpBy(1.5f, {0, 0}, 20, 1)));
    }
}

void LanguageSelection::Touch_Method(float seconds) {
    Backdrop->stopActions();
    Backdrop->run(act::wait(seconds));
}

void LanguageSelection::EnableKeyBack() { KeyListener->setEnabled(true); }

void LanguageSelection::update(float) {}

void LanguageSelection::onKeyReleased(int) {}

bool LanguageSelection::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    if (Backdrop->actionCount() > 0) return true;
    Point at = touch.location();
    if (CloseBtn->isHit(at)) {
        ButtonSound();
        ItemEffect1(CloseBtn);
        Content->run(act::sequence(act::wait(0.4f), act::backIn(act::scaleTo(0.4f, 0)), act::call([this] {
                                       PopupCloseSFX();
                                       ButtonSound();
                                       // The parent is told before detach(), while this popup
                                       // still has one. Either cast gives null for another kind of
                                       // parent, and that call is then skipped.
                                       if (auto* map = dynamic_cast<LevelScreen*>(parent())) map->EnterLevelScreen();
                                       if (auto* powerUp = dynamic_cast<PowerUp*>(parent())) powerUp->EnterPowerUp();
                                       detach();
                                   })));
        return false;
    }
    for (int k = 0; k < FlagCount; ++k) {
        Sprite* picked = Flags[static_cast<std::size_t>(k)];
        if (picked->tint().r != 255 || !picked->isHit(at)) continue;
        // Whitening every flag first leaves just the new choice grey.
        for (Sprite* flag : Flags) flag->setTint(Color3B::WHITE);
        ButtonSound();
        ItemEffect1(picked);
        // Has to come before the fade, which it would otherwise stop. Its 1.5 s outlast the 1.0 s
        // until the scene changes, so no second flag can be picked meanwhile.
        Touch_Method(1.5f);
        Backdrop->run(act::fadeTo(0.45f, 0));
        LanguageID = LanguageAtFlag[static_cast<std::size_t>(k)];
        // Stored before the new map is created, so that its texts are looked up in the chosen
        // language.
        SetMultilanguage(LanguageID);
        picked->setTint(Greyed);
        Content->run(act::sequence(act::wait(0.4f), act::backIn(act::scaleTo(0.4f, 0)), act::call([] { PopupOpenSFX(); })));
        // The content has finished shrinking at 0.8 s, so the change of scene does not cut the
        // animation short.
        callOnce("NewMap", 1.0f, [](float) { Director::get().replaceScene(LevelScreen::createScene()); });
        return true;
    }
    return true;
}

void LanguageSelection::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void LanguageSelection::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }
