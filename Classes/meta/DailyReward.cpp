/*
 * Runs a pick-one-of-eight popup as chains of timed actions. Building the board starts the first
 * turn: BoxEffectStart shows the amounts, circles the pots and then sets the backdrop's tag to
 * PickAllowed, without which a tap on a pot does nothing. The backdrop thus has two jobs: its tag
 * gates picks, and while it runs any action new touches are ignored. Pick credits the award at
 * once and brings up two buttons. One leads through a video and update to a second turn, the other
 * opens every pot and detaches the layer.
 */
#include "Classes/meta/DailyReward.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/MetaText.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/KxActions.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Format.h"
#include "engine/base/Random.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/FrameAnimation.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"

using namespace engine;

namespace {

// One step per channel apart, too little to see: the tint doubles as the record that a pot was
// picked. It is not reset between turns, so the second turn cannot pick the same pot again.
constexpr Color3B Picked{254, 254, 254};
constexpr Color3B NotPicked{255, 255, 255};
constexpr Color4B AmountColour{68, 111, 33, 255};
constexpr Color4B AmountOutline{246, 244, 166, 255};
constexpr const char* LidClosed = "DR_CoinBox_UpAnim_1.png";

IntervalAction* lidFrames(std::vector<int> frames) {
    std::vector<std::string> pictures;
    for (int frame : frames) pictures.push_back(format("DR_CoinBox_UpAnim_%d.png", frame));
    return act::animate(FrameAnimation::create(std::move(pictures), 0.1f));
}

}  // namespace

Scene* DailyReward::createScene() {
    Scene* scene = Scene::create();
    if (DailyReward* layer = create()) scene->add(layer);
    return scene;
}

DailyReward* DailyReward::create() { return engine::create<DailyReward>(); }

bool DailyReward::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("Welkabury  : DailyReward");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    auto listeners = ListenAsScreen(this, true, ForwardTouches(this), [this] { EnableKeyBack(); });
    KeyListener = listeners.keys;
    Listener = listeners.touches;

    Backdrop = AddSprite(this, "Complete_PopupBg_Dark.png", {568, 320});
    Backdrop->setOpacity(0);
    // Pots stay locked until the first turn's circling ends.
    Backdrop->setTag(NoPick);
    // Everything but the backdrop hangs under this node, so one scale opens and closes the whole
    // popup while the backdrop fades on its own.
    Content = Layer::create();
    Content->setScale(0);
    add(Content);
    CloseButton = AddSprite(Content, "Ep_Close.png", {845, 473}, 100);

    callOnce("Start_Vocal", 0, [this](float) { Start_Vocal(); });
    Create_PlayArea();
    return true;
}

void DailyReward::Start_Vocal() {
    Backdrop->run(act::fadeIn(0.3f));
    Content->setAnchor({0.5f, 0.2f});
    // Only the width gets a head start; the height still grows from 0, and both end at 1.1.
    Content->setScaleX(0.6f);
    Content->run(act::sequence(act::backOut(act::scaleTo(0.5f, 1.1f)), act::call([] { PopupOpenSFX(); })));
}

void DailyReward::Create_PlayArea() {
    ValueSET();
    AddSprite(Content, "DR_Popup.png", {555, 339});
    // The slots run round the board: top row left to right, then bottom row right to left. Slots
    // keeps this order, while Shuffled is the copy that each turn mixes.
    Slots = {{310, 405}, {473, 405}, {636, 405}, {799, 405}, {799, 270}, {636, 270}, {473, 270}, {310, 270}};
    Shuffled = Slots;
    for (int j = PotCount - 1; j >= 0; --j) {
        Sprite* pot = AddSprite(Content, "DR_CoinBox.png", Slots[index(j)]);
        pot->setTag(j);
        Size size = pot->size();
        // An empty holder behind the pot, in which Pick later places the turning rays.
        Markers[index(j)] = Sprite::create();
        Markers[index(j)]->setPosition(size.width / 2, 3 + size.height / 2);
        pot->add(Markers[index(j)], -1);
        Lids[index(j)] = AddSprite(pot, LidClosed, {size.width / 2, size.height / 2}, 1);
        Items[index(j)] = AddSprite(pot, format("DR_Item_%d.png", j), {size.width / 2, 15 + size.height / 2}, 1);
        Items[index(j)]->setVisible(false);
        Pots[index(j)] = pot;
    }
    BoxEffectStart(0.9f);

    Label* title = CreateTextLabel(MultiLanguage("DAILY REWARD"), 50, {250, 49});
    title->setTextColor(Color4B::WHITE);
    title->enableOutline(Color4B::BLACK, 2);
    title->setPosition(553, 474);
    Content->add(title, 0, 0);
    PickOne = CreateTextLabel(MultiLanguage("PICK ANY ONE"), 30, {500, 80});
    PickOne->setTextColor(Color4B::WHITE);
    PickOne->setPosition(558, 161);
    Content->add(PickOne, 0, 0);

    MissOut = AddSprite(Content, "DR_MISSOUT.png", {328, 148});
    MissOut->setScale(0);
    Label* miss = CreateTextLabel(MultiLanguage("MISS OUT"), 30, {159, 30});
    miss->setTextColor(AmountColour);
    miss->enableOutline(AmountOutline, 2);
    miss->setPosition(75, 30);
    MissOut->add(miss);
    WatchVideo = AddSprite(Content, "DR_WatchVideo.png", {725, 154});
    WatchVideo->setScale(0);
    Label* more = CreateTextLabel(MultiLanguage("Watch Ad To\n  Pick One More"), 25, {150, 45});
    more->setTextColor(Color4B::WHITE);
    more->enableOutline(Color4B::BLACK, 2);
    more->setPosition(159, 36);
    WatchVideo->add(more);
}

// One pair of amounts serves the whole turn: even pots all hold the coins and odd pots all hold
// the diamonds. A draw of 47 gives 47 % 21 = 5, so 85 coins; a draw of 6 gives 6 & 3 = 2, so 3
// diamonds.
void DailyReward::ValueSET() {
    RandomSource& random = Director::get().random();
    Coins = static_cast<int>(random.nextU32() % 21) + 80;
    Diamonds = static_cast<int>(random.nextU32() & 3) + 1;
}

// Leaves the new badge in CurrentReward at scale 0. The caller has to start its animation before
// the next call overwrites that pointer. The amount must stay the badge's first child, because
// BoxEffectStart fetches it with front().
void DailyReward::AddBadge(int pot, float y, const char* font, Size box) {
    Sprite* owner = Pots[index(pot)];
    Size size = owner->size();
    Sprite* badge = AddSprite(owner, "PU_USEBIG.png", {size.width / 2, size.height / 2 + y});
    badge->setScale(0);
    Label* amount = CreateFontLabel(format("%d", AmountOf(pot)), font, 45, box);
    amount->setTextColor(Color4B::WHITE);
    amount->setPosition(size.width / 2 + 25, size.height / 2 - 30);
    badge->add(amount);
    CurrentReward = badge;
}

void DailyReward::BoxEffectStart(float lead) {
    Director::get().random().shuffle(Shuffled);
    // The amounts have to be drawn before the badges below are made, since each badge writes its
    // number once as text.
    ValueSET();
    for (int i = 0; i < PotCount; ++i) {
        // The lid moves from 1.0 s to 1.6 s and the item shows from 1.1 s to 1.5 s, so it comes
        // and goes while the lid is up.
        Lids[index(i)]->run(act::sequence(act::wait(1), lidFrames({1, 2, 3, 3, 2, 1}), act::wait(2)));
        Items[index(i)]->run(act::sequence(act::wait(1.1f), act::show(), act::wait(0.4f), act::hide()));
    }
    // Running the sounds on the backdrop also makes the popup ignore touches, the close button
    // included, until this sequence is over, which takes at least 1.5 s.
    Backdrop->run(act::sequence(act::wait(1.1f), KxSoundAction::create("pot in.mp3", 0.31f, 0), act::wait(0.4f),
                                KxSoundAction::create("pot out.mp3", 0.42f, 0)));
    for (int j = 0; j < PotCount; ++j) {
        AddBadge(j, -50, "Montserrat-Bold.otf", {200, 50});
        Label* amount = dynamic_cast<Label*>(CurrentReward->children().front());
        amount->enableOutline(Color4B::BLACK, 2);
        // A badge is gone after 1 + 0.3 + 1.8 + 0.3 = 3.4 s.
        CurrentReward->run(act::sequence(act::wait(1), act::backOut(act::scaleTo(0.3f, 0.6f)), act::wait(1.8f),
                                         act::backOut(act::scaleTo(0.3f, 0))));
    }
    // With a lead of 0.9 the pots set off at 3.6 s, just after the badges are gone. With 0.3, as
    // in the second turn, they set off at 3.0 s and the badges shrink on the way.
    float circling = lead + 2.7f;
    for (int i = 0; i < PotCount; ++i) {
        std::vector<IntervalAction*> moves{act::wait(circling)};
        for (int step = 1; step <= 4; ++step) {
            // Pot i visits the four shuffled slots after its own index: pot 6 goes to 7, 0, 1 and
            // 2. All pots advance by the same step, so no two of them end a step on the same slot.
            moves.push_back(act::moveTo(0.5f, Shuffled[index((i + step) % PotCount)]));
        }
        // All eight pots arrive together, 2 s after setting off, and each sets the same tag, so
        // the repeats change nothing.
        moves.push_back(act::call([this] { Backdrop->setTag(PickAllowed); }));
        Pots[index(i)]->run(act::sequence(moves));
    }
    callOnce("RoundSound", circling, [](float) { Director::get().audio().playEffect("pot round effect.mp3", true); });
}

void DailyReward::ResetDailyReward() {
    // Hidden by scale, so they cannot be tapped until the next pick brings them back.
    for (Sprite* button : {WatchVideo, MissOut}) {
        // Pick leaves these buttons pulsing forever; without this stop the pulse would bring their
        // scale back to 1.
        button->stopActions();
        button->setScale(0);
    }
    PickOne->setScale(1);
}

// Blocks new touches for the given time by giving the backdrop a wait to run. It first stops
// whatever the backdrop was doing, so a fade meant to go on must be started after this call.
void DailyReward::Touch_Method(float seconds) {
    Backdrop->stopActions();
    Backdrop->run(act::wait(seconds));
}

void DailyReward::EnableKeyBack() { KeyListener->setEnabled(true); }

int DailyReward::pickState() const { return Backdrop->tag(); }

// Tries the close button first, then the pots, then the two buttons, and acts on the first that
// applies. A locked or already picked pot does not use up the tap, which goes on to the buttons.
bool DailyReward::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    if (Backdrop->actionCount() > 0) return true;
    Point at = touch.location();
    if (CloseButton->isHit(at)) {
        Close();
        return true;
    }
    for (int j = 0; j < PotCount; ++j) {
        Sprite* pot = Pots[index(j)];
        if (pot->isHit(at) && Backdrop->tag() != NoPick && pot->tint() == NotPicked) {
            Pick(j);
            return true;
        }
    }
    if (MissOut->opacity() == 255 && MissOut->isHit(at)) {
        MissOutAll();
    } else if (WatchVideo->opacity() == 255 && WatchVideo->isHit(at)) {
        AskForVideo();
    }
    return true;
}

void DailyReward::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void DailyReward::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void DailyReward::Pick(int j) {
    Sprite* pot = Pots[index(j)];
    pot->setTint(Picked);
    // The buttons started below are full size after 1.3 s, so this 1.5 s block keeps them from
    // being tapped while they grow, and keeps a double tap from counting twice.
    Touch_Method(1.5f);
    ButtonSound();
    TapEffect(pot, 1, 1);
    // Locks the other pots until another turn has finished circling.
    Backdrop->setTag(NoPick);
    Items[index(j)]->setVisible(true);
    Lids[index(j)]->run(lidFrames({1, 2, 3}));

    Sprite* panel = AddSprite(pot, "DR_CoinPanel.png", {94, 6});
    panel->setScale(0);
    panel->run(act::sequence(act::wait(0.3f), act::backOut(act::scaleTo(0.3f, 1))));
    Label* amount = CreateFontLabel(format("%d", AmountOf(j)), "BD_Cartoon_Shout_0.ttf", 55, {45, 25});
    amount->setTextColor(AmountColour);
    amount->enableOutline(AmountOutline, 2);
    amount->setPosition(54, 14);
    panel->add(amount);
    CurrentReward = panel;

    // The panel's position is in the pot's own space, so it goes through world space into this
    // layer's.
    Point from = toLocal(pot->toWorld(panel->position()));
    TopPanel* bar = nullptr;
    // Without a level map above this layer, bar stays null and the amount is added directly by
    // INCCoin or INCDiamond.
    if (LevelScreen* map = nearest<LevelScreen>()) bar = map->TopPanelLayer;
    {
        // The award and its daily count stand or fall together.
        ProgressCommit commit;
        if (j % 2 == 0) {
            incAchievment(4, 1, 0);
            if (bar) {
                bar->AddCoinToPanel(Coins, from);
            } else {
                INCCoin(Coins);
            }
        } else if (bar) {
            bar->AddDiamondToPanel(Diamonds, from);
        } else {
            INCDiamond(Diamonds);
        }
    }
    PlayEffectOnce("coin put.mp3");
    callOnce("CoinAddSound", 0.39f, [](float) { PlayEffectOnce("coin add sound.mp3"); });

    RandomSource& random = Director::get().random();
    for (Sprite* button : {WatchVideo, MissOut}) {
        // Each button draws its own pause, so the two do not pulse in step; a draw of 0.5 gives
        // 4.5 s.
        float pause = 3 + 3 * static_cast<float>(random.nextFloat());
        button->run(act::sequence(act::wait(1), act::backOut(act::scaleTo(0.3f, 1)),
                                  act::call([button, pause] {
                                      button->run(act::forever(act::sequence(act::wait(pause), act::scaleTo(0.1f, 1.1f),
                                                                             act::scaleTo(0.1f, 1))));
                                  })));
    }
    PickOne->setScale(0);
    Sprite* rays = AddSprite(Markers[index(j)], "RecomRays.png",
                             {pot->size().height / 2 - 50, pot->size().width / 2 - 50}, -2);
    rays->setScale(0.8f);
    rays->run(act::forever(act::rotateBy(5, 360)));
}

// Credits nothing, as Pick has already paid out. Pending calls are cancelled and both listeners
// switched off first, so no late sound or second tap can interfere with the closing. The layer
// detaches after 0.8 s, when the backdrop's 0.45 s fade is over.
void DailyReward::Close() {
    Director::get().audio().stopAllEffects();
    ButtonSound();
    stopActions();
    cancelAllCalls();
    KeyListener->setEnabled(false);
    Listener->setEnabled(false);
    Backdrop->run(act::fadeTo(0.45f, 0));
    Content->run(act::sequence(act::wait(0.4f), act::backIn(act::scaleTo(0.4f, 0)), act::call([this] {
                                   PopupCloseSFX();
                                   // Kept as the last step, since the layer may be gone once it is
                                   // detached.
                                   detach();
                               })));
}

void DailyReward::MissOutAll() {
    // This is still the picked pot's panel; it has to be hidden before AddBadge below replaces the
    // pointer.
    if (CurrentReward) CurrentReward->setVisible(false);
    MissOut->stopActions();
    Director::get().audio().stopAllEffects();
    stopActions();
    cancelAllCalls();
    ButtonSound();
    KeyListener->setEnabled(false);
    Listener->setEnabled(false);
    Backdrop->run(act::fadeTo(1.0f, 0));
    for (int j = 0; j < PotCount; ++j) {
        Sprite* lid = Lids[index(j)];
        // The lids are open at 0.3 s and shut again at 1.3 s, as the items vanish. The badges stay
        // until the content shrinks at 2.5 s, and the layer detaches at 2.9 s.
        lid->run(act::sequence(lidFrames({1, 2, 3}), act::wait(1), act::call([lid] { lid->setPicture(LidClosed); })));
        Items[index(j)]->run(act::sequence(act::wait(0.1f), act::show(), act::wait(1.2f), act::hide()));
        AddBadge(j, -60, "BD_Cartoon_Shout_0.ttf", {200, 60});
        CurrentReward->run(act::sequence(act::wait(0.3f), act::backOut(act::scaleTo(0.3f, 0.6f))));
    }
    Content->run(act::sequence(act::wait(2.5f), act::backIn(act::scaleTo(0.4f, 0)), act::call([this] { detach(); })));
}

// The video's result arrives through a key, not a callback, so this starts the per-frame update
// that watches for it. If the key is never set, the popup stays as it is and can still be closed.
void DailyReward::AskForVideo() {
    Touch_Method(0.6f);
    ButtonSound();
    TapEffect(WatchVideo, 1, 1);
    if (CurrentReward) CurrentReward->run(act::scaleTo(0.2f, 0));
    startUpdate();
    demoClass::showVideoAd(VideoRewardKey);
}

void DailyReward::update(float) {
    if (!demoClass::checkInApp(VideoRewardKey)) return;
    // One more turn, once per popup: the button goes out of reach for good.
    WatchVideo->setPosition(100000, 100000);
    // The key is cleared and written out before the new turn starts, so that one video gives one
    // turn.
    Director::get().store().setBool(VideoRewardKey, false);
    Director::get().store().flush();
    ResetDailyReward();
    BoxEffectStart(0.3f);
    stopUpdate();
}
