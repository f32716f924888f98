/*
 * Draws the tutorial overlay as one movable hole in a dark sheet, with a ring and a speech panel
 * that follow it. CreateHintFor or HintForUpgrade builds the views first, since the Show methods
 * return at once while there is no hole. A walk-through then runs on two queues: ShowHint takes a
 * step number from the first, looks it up in the table, points at its first place and leaves the
 * remaining places in the second for the calls that follow. Touches are tested against the same
 * hole sprite, so what is drawn and what can be tapped move together.
 */
#include "Classes/level/WalkThroughHint.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Classes/bridge/demoClass.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ScreenInput.h"
#include "engine/action/Actions.h"
#include "engine/director/Director.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

// The opening step points at the first waiting chair, where the customer sits down.
constexpr Point FirstCustomer{239, 108};
// Where ShowHint points once both queues are empty.
constexpr Point BillingComputer{1055, 175};

// Where each step of a customer's list leads: the station to send the customer to, or the tool
// to fetch and the way back to the customer.
struct StepRow {
    // The step number as it stands in the list given to CreateHintFor. Numbers without a row are
    // skipped by ShowHint.
    int entry;
    // In tapping order, and never empty: ShowHint reads the first without a check. The row's text
    // and scales belong to that first place, while later places get theirs from ShowHint.
    std::vector<Point> places;
    const char* text;
    // This scale also sets how far from the centre a tap still counts, as meetsHole reads it;
    // scaleY changes only the drawn shape and where the panel sits.
    float scaleX;
    float scaleY;
};

// Built on the first call and kept for the whole run, so the row pointers stepFor hands out stay
// valid.
const std::vector<StepRow>& stepTable() {
    static const std::vector<StepRow> rows = {
        {3, {{73, 490}}, "Tap on the ChangeRoom", 0.5f, 0.9f},
        {4, {{60, 248}}, "Tap on the Chair", 0.4f, 0.4f},
        {5, {{784, 445}}, "Tap on the Chair", 0.5f, 0.5f},
        {6, {{1005, 441}}, "Tap on the Chair", 0.5f, 0.5f},
        {7, {{488, 277}}, "Tap on this Place", 0.4f, 0.4f},
        {8, {{809, 300}}, "Tap on the This Place", 0.9f, 0.9f},
        {9, {{529, 134}}, "Tap on the This Place", 0.9f, 0.9f},
        {10, {{659, 295}}, "Tap on the This Place", 0.9f, 0.9f},
        {41, {{724, 98}, {60, 273}}, "Take this tool", 0.4f, 0.4f},
        {42, {{777, 163}, {60, 273}}, "Take this tool", 0.4f, 0.4f},
        {43, {{792, 50}, {60, 278}}, "Take this tool", 0.4f, 0.4f},
        {46, {{850, 50}, {784, 470}}, "Take this tool", 0.4f, 0.4f},
        {48, {{738, 36}, {784, 470}}, "Take this tool", 0.4f, 0.4f},
        {52, {{667, 161}, {1005, 486}}, "Take this tool", 0.4f, 0.4f},
        {55, {{1005, 466}}, "Tap on the Customer", 0.4f, 0.9f},
        {56, {{622, 521}, {488, 337}}, "Tap on this Shoes", 0.4f, 0.4f},
        {60, {{1100, 35}, {488, 337}}, "Take this tool", 0.4f, 0.4f},
        {61, {{73, 490}}, "Tap on the Customer", 0.5f, 0.9f},
        {62, {{797, 315}}, "Tap on the Customer", 0.5f, 0.9f},
        {63, {{665, 305}}, "Tap on the Customer", 0.5f, 0.9f},
        {64, {{529, 134}}, "Tap on the Customer", 0.5f, 0.9f},
        {65, {{342, 557}, {76, 490}}, "Take this tool", 0.4f, 0.4f},
        {68, {{342, 557}, {431, 524}, {406, 524}, {73, 490}}, "Take this tool", 0.4f, 0.4f},
    };
    return rows;
}

// Returns null for a step without a row, which the caller has to check.
const StepRow* stepFor(int entry) {
    for (const StepRow& row : stepTable()) {
        if (row.entry == entry) return &row;
    }
    return nullptr;
}

}  // namespace

WalkThroughHint* WalkThroughHint::create() { return engine::create<WalkThroughHint>(); }

bool WalkThroughHint::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("ferlacq : WalkThroughHint");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    auto listeners = ListenAsScreen(
        this, true, &TouchPoint, [this](const Touch& touch) { return onTouchesBegan(touch); },
        [this] { EnabledKeyBack(); });
    KeyListener = listeners.keys;
    Listener = listeners.touches;
    Director::get().input().setEnabled(true);
    return true;
}

// Replaces the queued steps with a copy of the list. The opening step is a flag and not an entry,
// so the first ShowHint points at the customer without using up a step.
void WalkThroughHint::CreateHintFor(const std::vector<int>& activities) {
    HintActivities.assign(activities.begin(), activities.end());
    buildViews(86);
    HintFirstStep = true;
}

void WalkThroughHint::HintForUpgrade() { buildViews(88); }

// Must run before any Show method, as it creates the hole, panel and label they move. Everything
// starts at the screen's centre and is placed properly by the first hint.
void WalkThroughHint::buildViews(float characterY) {
    const Size window = Director::get().windowSize();
    const Point centre{window.width / 2, window.height / 2};

    Clip = ClippingNode::create();
    // Inverted, the clip draws the dark sheet everywhere except where the stencil is.
    Clip->setInverted(true);
    Clip->setAlphaThreshold(0.2f);
    add(Clip);
    Sprite* dark = Sprite::create("Complete_PopupBg_Dark.png");
    dark->setPosition(centre);
    Clip->add(dark);

    Hole = Sprite::create("Hint_CircleForClipping.png");
    Hole->setPosition(centre);
    Hole->setScale(0.5f, 0.95f);
    Hole->setOpacity(0);
    add(Hole, -1);
    // The same sprite is a child of the overlay and the clip's stencil, so moving it moves the
    // opening, and its position can be compared directly with touches in the overlay's space.
    Clip->setStencil(Hole);

    Ring = Sprite::create("Hint_CircleBoundary.png");
    Ring->setPosition(centre);
    Ring->setScale(0.5f, 0.95f);
    add(Ring, 10);

    Panel = Sprite::create("HitPopup.png");
    Panel->setPosition(centre);
    Panel->setAnchor({0, 0.5f});
    add(Panel, 10);
    Sprite* character = Sprite::create("Hint_Character.png");
    character->setPosition(370, characterY);
    character->setScale(0.9f);
    Panel->add(character);
    // The word is a placeholder until setInstruction. The fixed box with shrinking keeps longer
    // translations inside the panel.
    Text = Label::createWithFont("Hello", "ARLRDBD.TTF", 30, {275, 80});
    Text->setPosition(165, 57);
    Text->setShrinkToFit(true);
    Text->setTextColor(Color4B::WHITE);
    Text->enableOutline(Color4B::BLACK, 4);
    Panel->add(Text);
}

// The ring has to take the same place and scale as the hole, or the outline would drift off the
// opening.
void WalkThroughHint::spotlight(Point at, float scaleX, float scaleY) {
    for (Sprite* s : {Hole, Ring}) {
        s->setPosition(at);
        s->setScale(scaleX, scaleY);
    }
}

void WalkThroughHint::setInstruction(const std::string& text) { Text->setText(text); }

// Reads the hole's box, so it must follow spotlight. Past x 568 the panel's right edge meets the
// hole's left side and dropLeft applies; otherwise its left edge meets the right side and
// dropRight applies.
void WalkThroughHint::placePanel(float dropLeft, float dropRight) {
    const Rect box = Hole->box();
    const float middle = box.origin.y + box.size.height / 2;
    if (Hole->x() > 568) {
        Panel->setAnchor({1, 0.5f});
        Panel->setPosition(box.origin.x, middle - dropLeft);
    } else {
        Panel->setAnchor({0, 0.5f});
        Panel->setPosition(box.origin.x + box.size.width, middle - dropRight);
    }
}

// For the steps {4, 41} successive calls point at the customer, the chair at (60, 248), the tool
// at (724, 98), the way back at (60, 273), and then the billing computer.
void WalkThroughHint::ShowHint() {
    if (!Hole) return;
    // Only the showing is delayed; the hole, text and panel below change at once, so they are in
    // place when the overlay appears.
    run(act::sequence(act::wait(0.3f), act::show()));
    if (HintFirstStep) {
        HintFirstStep = false;
        spotlight(FirstCustomer, 0.4f, 0.9f);
        setInstruction(MultiLanguage("Tap on the customer"));
        placePanel(0, 0);
        return;
    }
    // A step the table does not know leads nowhere: it is passed over.
    while (!HintActivities.empty() && HintPlaces.empty()) {
        const int entry = HintActivities.front();
        HintActivities.pop_front();
        const StepRow* row = stepFor(entry);
        if (!row) continue;
        HintCurrent = entry;
        HintPlaces.insert(HintPlaces.end(), row->places.begin(), row->places.end());
        setInstruction(MultiLanguage(row->text));
        spotlight(HintPlaces.front(), row->scaleX, row->scaleY);
        HintPlaces.pop_front();
        placePanel(0, 0);
        return;
    }
    // Reached only with places left over from an earlier step. Entry 68 has four: after the first,
    // three remain and the sewing machine is shown, then two remain and the cloth is shown, and
    // the last one is the way back.
    if (HintPlaces.size() >= 2) {
        setInstruction(MultiLanguage(HintClothStep == 0 ? "Tap on Sewing Machine" : "Tap on Cloth."));
        ++HintClothStep;
        spotlight(HintPlaces.front(), 0.5f, 0.5f);
        HintPlaces.pop_front();
    } else if (HintPlaces.size() == 1) {
        const std::string back = "Come back to the customer";
        setInstruction(HintCurrent == 56 ? MultiLanguage(back) : back);
        spotlight(HintPlaces.front(), 0.5f, 0.9f);
        HintPlaces.pop_front();
    } else {
        spotlight(BillingComputer, 0.35f, 0.35f);
        setInstruction(MultiLanguage("Take the coins & check out the customer"));
    }
    placePanel(0, 0);
}

// Leaves the walk-through's queues alone, so the next ShowHint carries on from where it was.
void WalkThroughHint::ShowHintForBooster() {
    if (!Hole) return;
    setVisible(true);
    const Size window = Director::get().windowSize();
    spotlight({window.width - 270, window.height - 40 + static_cast<float>(IPAD_ADJUST)}, 0.3f, 0.3f);
    setInstruction(MultiLanguage("Tap On The Button To Serve All The Customers"));
    placePanel(50, 30);
}

void WalkThroughHint::ShowHintForUpgrade() {
    if (!Hole) return;
    setVisible(true);
    spotlight({425, 137}, 0.65f, 0.3f);
    setInstruction(MultiLanguage("Tap on the Upgrade Button"));
    // A negative drop raises the panel: the hole at x 425 puts it on the right, 20 above the
    // hole's middle.
    placePanel(-20, -20);
}

void WalkThroughHint::HideHint() { setVisible(false); }

// The back key does nothing here.
void WalkThroughHint::EnabledKeyBack() { KeyListener->setEnabled(true); }

// With a horizontal scale of 0.4 the radius is 108 * 0.4 = 43.2. Around a centre of (239, 108), a
// touch at (194, 108) still counts: its square reaches x 196, which is 43 away.
bool WalkThroughHint::meetsHole(Point point) const {
    if (!Hole) return false;
    // The 2 x 2 square from the touch point against the circle: its nearest point to the centre.
    const Point centre = Hole->position();
    const float nearestX = std::clamp(centre.x, point.x, point.x + 2);
    const float nearestY = std::clamp(centre.y, point.y, point.y + 2);
    const float radius = HoleRadius * Hole->scaleX();
    return std::hypot(nearestX - centre.x, nearestY - centre.y) <= radius;
}

// The touch is claimed whether or not it meets the hole; what differs is whether it is swallowed.
bool WalkThroughHint::onTouchesBegan(const Touch& touch) {
    TouchPoint = toLocal(touch.location());
    if (isVisible() && meetsHole(TouchPoint)) {
        // Let this one touch through, then close the hole again.
        Listener->setSwallowing(false);
        // The delayed call uses a plain pointer; the action runs on this overlay, which holds the
        // listener in its RefPtr.
        TouchListener* listener = Listener.get();
        run(act::sequence(act::wait(0.01f), act::call([listener] { listener->setSwallowing(true); })));
    }
    return true;
}
