/*
 * Models the tape as a single offset: number i shows 21 + offset_ + i, and the fourth one lies
 * under the arrow. A tap on a live button changes the offset, rewrites all the labels, slides the
 * tape picture and then checks for a match. Button opacity doubles as the enabled state, so the
 * picture's look and whether it answers are changed together. A match turns both buttons off
 * before the tick is drawn and the base class is told of the win.
 */
#include "Classes/services/MeasurementPopup.h"

#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* Title = "Match The Right Measurement";
constexpr Point TitlePosition{570, 560};
constexpr Point NumberAt[MeasurementPopup::Numbers] = {{366, 380}, {438, 380}, {514, 380},
                                                       {591, 380}, {664, 380}, {737, 380}};
constexpr float InchWidth = 72;
// A button answers only at full opacity: 150 is dimmed at an end of the tape, 254 dead after
// the match.
constexpr std::uint8_t ButtonLive = 255;
constexpr std::uint8_t ButtonDimmed = 150;
constexpr std::uint8_t ButtonDead = 254;

Label* tapeLabel(const std::string& text) {
    Label* label = Label::createWithFont(text, "Montserrat-Bold.otf", 50, {144, 50});
    label->setShrinkToFit(true);
    label->setTextColor(Color4B::WHITE);
    label->enableOutline({255, 0, 255, 255}, 2);
    return label;
}

}  // namespace

MeasurementPopup::MeasurementPopup() : ServicePopup({Title, TitlePosition, Order::Standard, {}}) {}

MeasurementPopup* MeasurementPopup::create() { return engine::create<MeasurementPopup>(); }

void MeasurementPopup::buildGame() {
    const Size window = Director::get().windowSize();
    addPicture("MP_Background.png", {window.width * 0.5f, 264});
    addPicture("MP_Tag.png", {597, 155});
    addPicture("MP_Arrow.png", {592, 261});

    // Gives 27 to 32. The arrow starts on 24, so the match comes at offset 3 to 8; at offset 8 the
    // last number is 34, which is also the end of the tape.
    wanted_ = static_cast<int>(Director::get().random().nextU32() % 6) + 27;
    wantedLabel_ = tapeLabel(format("%d", wanted_) + " Inch");
    wantedLabel_->setPosition(591, 144);
    body()->add(wantedLabel_, 0, 0);

    next_ = addPicture("MP_Next.png", {833, 358});
    prev_ = addPicture("MP_Prev.png", {307, 358});
    // The tape starts at its low end, 21, so Prev begins dimmed; the first slide with Next brings
    // it to life.
    prev_->setOpacity(ButtonDimmed);

    Sprite* stencil = Sprite::create("MP_MeasureTape.png");
    stencil->setPosition(570, 352);
    clip_ = ClippingNode::create(stencil);
    clip_->setAlphaThreshold(0.2f);
    body()->add(clip_, 0, 0);
    tape_ = Sprite::create("MP_MeasureTapeMain.png");
    tape_->setPosition(887, 352);
    clip_->add(tape_);

    for (int i = 0; i < Numbers; ++i) {
        numbers_[i] = tapeLabel(format("%d", FirstNumber + i));
        numbers_[i]->setPosition(NumberAt[i]);
        body()->add(numbers_[i], 0, 0);
    }
    hint()->ShowTapHintHand(next_->position(), 0, 1.2f);
}

void MeasurementPopup::onTouchesBegan(const Touch&) {
    if (IsTapped(next_, touchPoint()) && next_->opacity() == ButtonLive) {
        hint()->HideHint();
        // The end is found by the label's text, so the tap that meets it only dims the button and
        // does not slide. The 34 here and the 21 below must agree with FirstNumber and the range
        // of wanted_.
        if (numbers_[Numbers - 1]->text() == "34") {
            next_->setOpacity(ButtonDimmed);
            return;
        }
        prev_->setOpacity(ButtonLive);
        slide(next_, 1);
    } else if (IsTapped(prev_, touchPoint()) && prev_->opacity() == ButtonLive) {
        if (numbers_[0]->text() == "21") {
            prev_->setOpacity(ButtonDimmed);
            return;
        }
        slide(prev_, -1);
    }
}

// The numbers change at once while the picture slides; slides started before the last one
// ended add up.
void MeasurementPopup::slide(Sprite* button, int step) {
    offset_ += step;
    PlayEffectOnce("arrow tap.mp3");
    TapEffect(button, 1, 1);
    // Next moves the picture 72 points to the left, and Prev the same distance to the right.
    tape_->run(act::moveBy(0.5f, {-InchWidth * static_cast<float>(step), 0}));
    ThochMethod(0.5f);
    for (int i = 0; i < Numbers; ++i) numbers_[i]->setText(format("%d", FirstNumber + offset_ + i));
    // The check reads the label under the arrow, so it must come after the labels are rewritten.
    viewComplete();
    ThochMethod(2.5f);
}

// Runs after every slide and returns quietly while the number is wrong, so a call does not by
// itself mean a win.
void MeasurementPopup::viewComplete() {
    Label* arrowed = numbers_[UnderArrow];
    if (arrowed->text() != format("%d", wanted_)) return;
    // 254 looks almost the same as 255 but fails the test for a live button, so no further slide
    // can move the matched number away.
    next_->setOpacity(ButtonDead);
    prev_->setOpacity(ButtonDead);
    PlayEffectOnce("right selection.mp3");
    tick_ = ProgressTimer::create(Sprite::create("Right_Mark.png"));
    tick_->setType(ProgressTimer::Type::Bar);
    tick_->setMidpoint({1, 1});
    tick_->setChangeRate({1, 0});
    tick_->setPercentage(0);
    // The tick becomes a child of the label, so half the label's size centres it on the number.
    tick_->setPosition(arrowed->size().width / 2, arrowed->size().height / 2);
    arrowed->add(tick_);
    // Calls the base version by name: this override would find the same match again and start
    // another tick. The win comes 1.8 seconds after the match.
    tick_->run(act::sequence(act::progressTo(0.8f, 100), act::wait(1.0f),
                             act::call([this] { ServicePopup::viewComplete(); })));
}

void MeasurementPopup::ThochMethod(float seconds) { popupBack()->run(act::wait(seconds)); }
