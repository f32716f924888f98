/*
 * Provides the common frame of the service games, from setup and opening to the single report at
 * the end. `init` builds the body, lets the derived game add its pictures and schedules the
 * opening, which brings the body in and starts the time bar. Touches are stored in the popup's
 * space before the game's handlers run. The popup ends through a win or through the bar running
 * out, and both lead to `report`, which tells the floor and detaches the popup.
 */
#include "Classes/services/ServicePopup.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/HintAnimation.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr Point WindowCentre{568, 320};
constexpr Point TimeBarPosition{567, 512};
// Across the bar's background, left to right.
constexpr float HeartAcross[3] = {0.27f, 0.57f, 0.82f};

constexpr const char* TitleFont = "Montserrat-Bold.otf";
constexpr const char* TitleSystemFont = "Arial Rounded MT Bold";

}  // namespace

// The station and chair are filled in after the popup has been added, so code that runs during
// `init` or on being added must not rely on them. A customer tagged 3 gives the popup tag 8003.
void ServicePopup::openOn(Node* floor, ServicePopup* popup, int customerTag, int whichStation, int chairIndex) {
    floor->add(popup, ServicePopupZ, customerTag + ServicePopupTagOffset);
    popup->ChairIndex = chairIndex;
    popup->WhichStation = whichStation;
}

// Both orders create the hint and the body before calling `buildGame`, because the games use
// `hint()` and `addPicture` there. They differ in when input is hooked up, the title's size and
// translation, and the delay before the opening.
bool ServicePopup::init() {
    if (!Layer::init()) return false;
    bool late = look_.order == Order::Late;
    if (late) {
        GoogleAnalytics::sendScreen(look_.screenName);
        demoClass::Promotion_ShowHomeScreenPopup(false);
        demoClass::Promotion_HideMoreButton();
        listenForInput();
    }

    hint_ = HintAnimation::create();
    add(hint_, 100);
    backdrop_ = Sprite::create("Complete_PopupBg_Dark.png");
    backdrop_->setPosition(WindowCentre);
    add(backdrop_);
    // Invisible until `Start_Vocal` fades it in.
    backdrop_->setOpacity(0);

    if (late) {
        callOnce("Start_Vocal", 1.0f, [this](float) { Start_Vocal(); });
        buildBody(55, look_.title);
        buildGame();
        return true;
    }
    buildBody(50, MultiLanguage(look_.title));
    buildGame();
    listenForInput();
    Director::get().input().setEnabled(true);
    callOnce("Start_Vocal", 0.1f, [this](float) { Start_Vocal(); });
    return true;
}

// Creates the body first, since `addPicture` adds to it. Its scale of 0 hides all its contents
// until `Start_Vocal` lets it grow.
void ServicePopup::buildBody(float titleSize, const std::string& titleText) {
    body_ = Layer::create();
    add(body_);
    body_->setScale(0);
    back_ = addPicture("Common_Popup_Back.png", WindowCentre);

    // The title size serves as both font size and box height; a title too long for the 600 wide
    // box is shrunk to fit.
    Size box{600, titleSize};
    title_ = LanguageID != 0 ? Label::createWithSystemFont(titleText, TitleSystemFont, titleSize, box)
                             : Label::createWithFont(titleText, TitleFont, titleSize, box);
    title_->setPosition(look_.titlePosition);
    title_->setTextColor({255, 255, 255, 255});
    title_->enableOutline({0, 0, 255, 255}, 2);
    title_->setShrinkToFit(true);
    body_->add(title_, 0, 0);
}

// Touches are listened for at once, but the back key listener stays disabled until the named step
// runs 1.0 s later.
void ServicePopup::listenForInput() {
    keys_ = KeyListener::create();
    keys_->released = [](int) {};
    keys_->setEnabled(false);
    listen(keys_.get());
    callOnce(look_.keyBackStep, 1.0f, [this](float) { keyBackStep(); });

    touches_ = TouchListener::create();
    touches_->began = [this](const Touch& touch) {
        // The handlers get their position through `touchPoint()`, so it has to be updated before
        // each of them is called.
        touchPoint_ = toLocal(touch.location());
        onTouchesBegan(touch);
        // Returning true claims the touch, so its moves and its end are delivered here too.
        return true;
    };
    touches_->moved = [this](const Touch& touch) {
        touchPoint_ = toLocal(touch.location());
        onTouchesMoved(touch);
    };
    touches_->ended = [this](const Touch& touch) {
        touchPoint_ = toLocal(touch.location());
        onTouchesEnded(touch);
    };
    // Swallowing keeps claimed touches from reaching listeners beneath the popup.
    touches_->setSwallowing(true);
    listen(touches_.get());
}

Sprite* ServicePopup::addPicture(const std::string& file, Point position, int tag, int z) {
    Sprite* sprite = Sprite::create(file);
    sprite->setPosition(position);
    body_->add(sprite, z, tag);
    return sprite;
}

void ServicePopup::EnabledKeyBack() { keys_->setEnabled(true); }

// The point is taken to world space because the node may sit deeper in the tree, under a body with
// a different scale.
bool ServicePopup::IsTapped(const Node* node, Point point) const { return node->isHit(toWorld(point)); }

void ServicePopup::Start_Vocal() {
    backdrop_->run(act::fadeTo(0.5f, 255));
    // Grows out of the point at 30 % of the window's width and 25 % of its height.
    body_->setAnchor({0.3f, 0.25f});
    body_->run(act::sequence(act::wait(0.3f), act::backOut(act::scaleTo(0.3f, 1)), act::wait(0.8f),
                             act::call([] { PopupOpenSFX(); })));
    // Only direct children of the body are looked at, so a picture nested in another one does not
    // jump by itself even if it has a tag.
    for (Node* child : body_->children()) {
        if (child->tag() != 0) child->run(act::backInOut(act::jumpBy(1.0f, {0, 0}, 20, 1)));
    }
    showPrograssBar();
}

// The bar is a child of its background, which is in the body, so it shrinks away with the body on
// a win. Its steps are one sequence, with the heart and time-over calls placed between the
// stretches.
void ServicePopup::showPrograssBar() {
    barBack_ = addPicture("Common_ProGrass_Bg.png", TimeBarPosition);
    Size back = barBack_->size();
    bar_ = ProgressTimer::create(Sprite::create("Common_ProGrass.png"));
    bar_->setType(ProgressTimer::Type::Bar);
    bar_->setMidpoint({1, 1});
    bar_->setChangeRate({1, 0});
    bar_->setPosition(back.width / 2, back.height / 2);
    barBack_->add(bar_);
    bar_->setPercentage(100);
    // Mirrored, so the bar shrinks from its right end toward its left end on screen.
    bar_->setScale(-1, 1);

    for (int i = 0; i < 3; ++i) {
        hearts_[i] = Sprite::create("BPCheckUp_Heart.png");
        hearts_[i]->setPosition(back.width * HeartAcross[i], back.height * 0.5f);
        barBack_->add(hearts_[i]);
    }

    // The bar steps back up a little as each heart goes, so the last heart's stretch reads as
    // the longest: 3.6 + 4.0 + 5.0 + 7.4 = 20 s.
    bar_->run(act::sequence(act::progressFromTo(3.6f, 100, 82), act::call([this] { emptyHeart(2); }),
                            act::progressFromTo(4.0f, 72, 57), act::call([this] { emptyHeart(1); }),
                            act::progressFromTo(5.0f, 52, 27), act::call([this] { emptyHeart(0); }),
                            act::progressFromTo(7.4f, 37, 0), act::call([this] { timeOver(); })));
}

// Called with 2, 1 and 0 after 3.6, 7.6 and 12.6 s, so the hearts empty from right to left.
void ServicePopup::emptyHeart(int index) {
    Sprite* heart = hearts_[index];
    heart->setPicture("BPCheckUp_HeartEmpty.png");
    AddParticle(heart, "SuccessStarParticle.plist", {25 * ScreenFitX(), 27 * ScreenFitY()}, false, true, 0);
}

void ServicePopup::timeOver() {
    PopupCloseSFX();
    // This detaches the popup, so nothing after it may use the popup's members.
    report();
    engine::log("Time Over");
}

void ServicePopup::viewComplete() {
    // A game may call this again while the closing sequence runs; without the flag a second burst
    // and a second report would be started.
    if (successStarted_) return;
    successStarted_ = true;
    // Added to the popup and not to the body, which is about to shrink to nothing.
    AddParticle(this, "PopupPhase1Complete.plist", WindowCentre, false, true, 10);
    PlayEffectOnce("popup complete particle.mp3");
    body_->run(act::sequence(act::wait(0.5f), act::call([] { PopupCloseSFX(); }),
                             act::backIn(act::scaleTo(0.4f, 0))));
    // The body is closed after 0.5 + 0.4 = 0.9 s, just before this report. The time bar keeps
    // running meanwhile: after a win at 19.5 s, time-over reports at 20 s and this call never
    // comes.
    run(act::sequence(act::wait(1.0f), act::call([this] { report(); })));
}

// Removing the popup stops every action and call under it, the other ending's included.
void ServicePopup::report() {
    // The floor is found as the popup's parent, so the report must come before detaching. A parent
    // that is no `Floor` gets no report, but the popup is still removed.
    if (auto* floor = dynamic_cast<Floor*>(parent())) floor->ActivityDoneCallBack(WhichStation, ChairIndex);
    detach();
}
