/*
 * Draws three different chemicals as the recipe and lets the player drag them to the bottle in any
 * order. Touching the pour area ends the drag at once and starts the chemical's flight, the
 * filling of the next layer and a delayed check for the win. Each poured entry in wanted_ is
 * replaced by Poured, so that array is both the recipe and the progress. A timed wait on the
 * popup's back picture locks out new picks while a layer fills and blends.
 */
#include "Classes/services/PerfumePopup.h"

#include <algorithm>

#include "Classes/state/EffectHelpers.h"
#include "Classes/state/HintAnimation.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr const char* Title = "Mix The Right Chemicals";
constexpr Point TitlePosition{570, 560};

constexpr Color3B ChemicalColour[PerfumePopup::Chemicals] = {
    {205, 54, 54}, {184, 84, 217}, {203, 137, 50}, {184, 20, 176},
    {10, 54, 255}, {239, 98, 27},  {119, 217, 70}, {97, 63, 239},
};
constexpr Point ChemicalAt[PerfumePopup::Chemicals] = {{322, 302}, {396, 302}, {470, 302}, {544, 302},
                                                       {322, 174}, {396, 174}, {470, 174}, {544, 174}};
constexpr Point LayerAt[PerfumePopup::Wanted] = {{743, 168}, {745, 219}, {745, 284}};
constexpr Point PanelAt[PerfumePopup::Wanted] = {{360, 415}, {448, 415}, {536, 415}};
constexpr Point PourHintTo{677, 350};
constexpr Point PourJumpTo{696, 431};
// The z a chemical takes while dragged, and when it is put back.
constexpr int DraggedZ = 10;
constexpr int RestingZ = 1;
constexpr float BusySeconds = 1.2f;

// The low three bits give 0 to 7, so chemicals are numbered 1 to 8.
int drawChemical() { return static_cast<int>(Director::get().random().nextU32() & 7) + 1; }

// Channel by channel, wrapping at 256 as colour bytes do.
Color3B mixed(std::initializer_list<Color3B> colours) {
    // Sums are kept in wider numbers and cut to a byte at the end. Chemicals 1 and 2 add up to
    // 389, 138 and 271, which become 133, 138 and 15.
    unsigned r = 0, g = 0, b = 0;
    for (Color3B c : colours) {
        r += c.r;
        g += c.g;
        b += c.b;
    }
    return {static_cast<std::uint8_t>(r % 256), static_cast<std::uint8_t>(g % 256), static_cast<std::uint8_t>(b % 256)};
}

}  // namespace

PerfumePopup::PerfumePopup() : ServicePopup({Title, TitlePosition, Order::Standard, {}}) {}

PerfumePopup* PerfumePopup::create() { return engine::create<PerfumePopup>(); }

Color3B PerfumePopup::chemicalColour(int number) { return ChemicalColour[number - 1]; }

void PerfumePopup::buildGame() {
    addPicture("PP_Background.png", {568, 264});
    for (int i = 0; i < Wanted; ++i) {
        auto* layer = ProgressTimer::create(Sprite::create(format("PP_Perfume_%d.png", i + 1)));
        layer->setType(ProgressTimer::Type::Bar);
        // Only the height changes, starting from the bottom, so the layer rises like liquid.
        layer->setMidpoint({0.5f, 0});
        layer->setChangeRate({0, 1});
        layer->setPosition(LayerAt[i]);
        layer->setPercentage(0);
        body()->add(layer, 0, 0);
        layers_[i] = layer;
    }
    bottle_ = addPicture("PP_Perfume_Bottle.png", {740, 280});

    wanted_[0] = drawChemical();
    // Redrawn until all three differ. Pouring marks every matching entry, so a repeated number
    // would complete the recipe after fewer than three pours and leave a layer empty.
    do wanted_[1] = drawChemical();
    while (wanted_[1] == wanted_[0]);
    do wanted_[2] = drawChemical();
    while (wanted_[2] == wanted_[0] || wanted_[2] == wanted_[1]);

    for (int i = 0; i < Wanted; ++i) {
        panel_[i] = addPicture(format("PP_Panel_Thumb%d.png", wanted_[i]), PanelAt[i], wanted_[i]);
    }
    addPicture("PP_Plush_sign.png", {403, 412});
    addPicture("PP_Plush_sign.png", {491, 412});
    for (int i = 0; i < Chemicals; ++i) {
        chemicals_[i] = addPicture(format("PP_Thumb%d.png", i + 1), ChemicalAt[i], i + 1);
        homes_[i] = ChemicalAt[i];
    }

    Point first = ChemicalAt[wanted_[0] - 1];
    hint()->OneWayHintAnimation(1.2f, first.x, first.y - 50, PourHintTo.x, PourHintTo.y, -1, 1);
}

// The wait started by pour is the lock, and it opens by itself when that action ends.
bool PerfumePopup::isBusy() const { return popupBack()->actionCount() > 0; }

void PerfumePopup::onTouchesBegan(const Touch&) {
    if (isBusy()) return;
    for (int i = 0; i < Chemicals; ++i) {
        Sprite* chemical = chemicals_[i];
        if (!IsTapped(chemical, touchPoint())) continue;
        // An entry already poured no longer holds its number, so picking that chemical again is
        // refused like a wrong one.
        if (std::find(wanted_.begin(), wanted_.end(), chemical->tag()) == wanted_.end()) {
            dragging_ = false;
            TapEffectWrong(chemical);
            return;
        }
        PlayEffectOnce("object pick_common.mp3");
        hint()->HideHint();
        picked_ = i;
        dragging_ = true;
        chemical->setPosition(body()->toLocal(toWorld(touchPoint())));
        return;
    }
}

void PerfumePopup::onTouchesMoved(const Touch&) {
    if (!dragging_) return;
    Sprite* chemical = chemicals_[picked_];
    chemical->setPosition(body()->toLocal(toWorld(touchPoint())));
    chemical->setZ(DraggedZ);
    // The chemical's whole box counts, not just the finger, and the pour starts without waiting
    // for the lift.
    if (chemical->box().intersectsRect(PourArea)) pour();
}

void PerfumePopup::pour() {
    Sprite* chemical = chemicals_[picked_];
    for (int& wanted : wanted_) {
        if (wanted == chemical->tag()) wanted = Poured;
    }
    // The layer needs 0.45 + 0.7 = 1.15 seconds to fill and blend, so 1.2 seconds lets it finish
    // before another pick.
    popupBack()->run(act::wait(BusySeconds));
    hint()->HideHint();
    // Ends the drag, so later moves of the same touch cannot pour twice and lifting the finger
    // does not pull the chemical out of its flight.
    dragging_ = false;

    // The jump to the bottle and the tilt sequence start together; the first wait of 0.2 seconds
    // holds the tilt until the jump ends. The chemical is home after 1.6 seconds.
    chemical->run(act::together(
        act::jumpTo(0.2f, PourJumpTo, 100, 1),
        act::sequence(act::wait(0.2f), act::rotateBy(0.2f, 60), act::wait(0.7f),
                      act::together(act::rotateTo(0, 0), act::moveTo(0.5f, homes_[picked_])))));
    backdrop()->run(act::sequence(act::wait(0.85f), act::call([this] { viewComplete(); })));

    int filled = ++pourCount_;
    ProgressTimer* layer = layers_[filled - 1];
    layer->setTint(ChemicalColour[picked_]);
    // Captures this pour's own number, so the blend does not depend on pourCount_ when the filling
    // ends.
    layer->run(act::sequence(act::wait(0.45f), act::progressTo(0.7f, 100), act::call([this, filled] { mixLayers(filled); })));
}

// Each newly filled layer blends into the ones below it.
void PerfumePopup::mixLayers(int filled) {
    if (filled == 2) {
        Color3B mix = mixed({layers_[1]->tint(), layers_[0]->tint()});
        for (int i = 0; i < 2; ++i) layers_[i]->setTint(mix);
    } else if (filled == 3) {
        // The lower two layers already hold their joint mix, so it counts twice. After chemicals 1
        // and 2 give 133, 138, 15, adding chemical 3 turns all layers to 213, 157, 80.
        Color3B mix = mixed({layers_[2]->tint(), layers_[1]->tint(), layers_[0]->tint()});
        for (ProgressTimer* layer : layers_) layer->setTint(mix);
    }
}

void PerfumePopup::onTouchesEnded(const Touch&) { ToolTouchEnd(); }

void PerfumePopup::ToolTouchEnd() {
    // Only a chemical dropped short of the bottle is put back here; a poured one returns through
    // its own action.
    if (!dragging_) return;
    dragging_ = false;
    chemicals_[picked_]->setPosition(homes_[picked_]);
    chemicals_[picked_]->setZ(RestingZ);
}

void PerfumePopup::viewComplete() {
    // Called after each pour, and passes the win on only when no wanted number is left.
    if (std::all_of(wanted_.begin(), wanted_.end(), [](int w) { return w == Poured; })) ServicePopup::viewComplete();
}
