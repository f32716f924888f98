/*
 * Shows a scrolling list of long-term goals and pays diamonds for each finished one, once. The
 * goals sit in one constant table. getAchievmentData copies it into per-row arrays, CreateRow
 * builds widgets from those arrays, and UpdateProgress writes labels and bars from them, so data
 * has to be loaded before either runs. A press finds its row through the button's action tag and
 * is checked against the loaded progress and the stored taken flag. The popup hides by scaling
 * Content to zero and stays attached, so its update goes on telling the parent screen whether
 * something can be claimed.
 */
#include "Classes/meta/AchievmentPopup.h"

#include <algorithm>
#include <functional>

#include "Classes/bridge/demoClass.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/MetaText.h"
#include "Classes/meta/PowerUp.h"
#include "Classes/meta/SettingsPopup.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/EffectHelpers.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressCommit.h"
#include "Classes/state/ProgressStore.h"
#include "Classes/state/ScreenInput.h"
#include "Classes/state/SoundHelpers.h"
#include "engine/action/Actions.h"
#include "engine/base/Format.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"

using namespace engine;

namespace {

constexpr Color4B RowText{114, 37, 3, 255};
constexpr Color4B Green{60, 109, 28, 255};
// Action tags carry the row number: with 25 rows the back buttons use 100 to 124 and the reward
// buttons 500 to 524. AchivHolderPressed tells the two apart by comparing with RewardTagBase, so
// the back range has to end below 500.
constexpr int BackTagBase = 100;
constexpr int RewardTagBase = 500;

// Adds up the completed counts of several activities, so one goal can cover a group of them.
// Counts of 10, 0, 5, 0 and 0 for a list of five give 15, and an empty list gives 0.
int activityCount(std::initializer_list<int> activities) {
    int sum = 0;
    for (int activity : activities) sum += DC_getGlobalCompleteActivityCount(activity);
    return sum;
}

struct Goal {
    const char* title;
    const char* description;
    int coins;
    int diamonds;
    int target;
    // Kept as a function rather than a number because the table is built once: calling it at each
    // load gives the current count.
    std::function<int()> progress;
};

// The goals from the top of the list down.
const std::array<Goal, AchievmentPopup::RowCount>& goals() {
    // Built on the first call and then reused. The order matters beyond the display: the taken
    // flag is stored under the row number, which is counted from the table's end, so inserting,
    // removing or moving a goal ties existing flags to other goals. The array is sized by
    // RowCount, and a missing entry would leave a null title and an empty function that throws
    // when called.
    static const std::array<Goal, AchievmentPopup::RowCount> table{{
        {"Power Up Player", "Use Any Power Up For 20 Times", 100, 2, 20, DC_getGlobalLevelPowerUPUse},
        {"Super Power", "Use Any Power Up For 50 Times", 200, 3, 50, DC_getGlobalLevelPowerUPUse},
        {"Cashier", "Perform Cashout Combo For 50 Times", 300, 5, 50, DC_getGlobalCashComboCount},
        {"More Cash", "Perform Cashout Combo For 100 Times", 300, 7, 100, DC_getGlobalCashComboCount},
        {"Mr. Server", "Serve 50 Customers", 500, 9, 50, DC_getGlobalCompletePatientCount},
        {"Fashion Service", "Serve 250 Customers", 500, 10, 250, DC_getGlobalCompletePatientCount},
        {"Best Server", "Serve 500 Customers", 600, 11, 500, DC_getGlobalCompletePatientCount},
        {"Make Us Artist", "Perform Make Up For 150 Customers", 650, 13, 150, [] { return activityCount({46}); }},
        {"Nail Polisher", "Perform Nail Treatment For 150 Customers", 700, 15, 150, [] { return activityCount({55}); }},
        {"Sewer Machine Operator", "Make 150 Clothes On The Machine", 700, 17, 150, [] { return activityCount({68}); }},
        {"Measurement Skill", "Take Measurements Of 150 Customers", 750, 18, 150, [] { return activityCount({60}); }},
        // Jewellery sold is every jewellery service, and clothes sold the cupboard's cloth selection.
        {"Jewelry Love", "Sell Jewelry To 150 Customers", 750, 19, 150,
         [] { return activityCount({41, 42, 43, 44, 45}); }},
        {"Have A Seat", "Unlock All The Waiting Chairs", 800, 20, 3, DC_getGlobalUnlockWaitingChairCount},
        {"Classic Clothes", "Sell Clothes To 150 Customer", 850, 21, 150, [] { return activityCount({64}); }},
        {"Wait Less", "Fully Upgrade All The Waiting Chairs", 900, 24, 3, DC_getGlobalFullyUpgradeChairCount},
        {"Jewelry Chair", "Unlock All The Jewelry Chairs", 1000, 27, 2, DC_getGlobalUnlockJWChairCount},
        {"More Sewer Machine", "Unlock All The Sewer Machines", 1000, 30, 2, DC_getGlobalUnlockSewingMachineCount},
        {"Nail Treatments", "Unlock All The Nail Treatment Chairs", 1000, 31, 2, DC_getGlobalUnlockNLchairCount},
        {"Makeup Space", "Unlock All The Makeup Chairs", 1100, 32, 2, DC_getGlobalUnlockMkchairCount},
        {"Sell All", "Unlock All The Items", 1150, 33, 42, DC_getAllItemUnlockCount},
        {"Let's Grab", "Unlock All The Storage", 1500, 40, 5, DC_getGlobalLevelStoargeUnlock},
        {"Super Man", "Complete 15 levels without losing any customer", 1500, 41, 15,
         DC_getGlobalLevelWithoutLosingPatientCount},
        {"Beginner Service", "Reach to level 10", 1500, 42, 10, [] { return getLevelReach(0); }},
        {"Mediocre Service", "Reach to level 30", 1500, 43, 30, [] { return getLevelReach(0); }},
        {"Super Service", "Reach to level 50", 1500, 44, 50, [] { return getLevelReach(0); }},
    }};
    return table;
}

}  // namespace

// In a scene of its own the popup's parent is a plain Scene, so the casts to LevelScreen, PowerUp
// and SettingsPopup give null and closing just shrinks the popup.
Scene* AchievmentPopup::createScene() {
    Scene* scene = Scene::create();
    if (AchievmentPopup* layer = create()) scene->add(layer);
    return scene;
}

AchievmentPopup* AchievmentPopup::create() { return engine::create<AchievmentPopup>(); }

bool AchievmentPopup::init() {
    if (!Layer::init()) return false;
    GoogleAnalytics::sendScreen("ferlacq : AchievmentPopup");
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();
    // Has to come before createPlayArea, because CreateRow reads the titles, descriptions and coin
    // figures it fills in.
    getAchievmentData();
    createPlayArea();

    auto listeners = ListenAsScreen(this, true, ForwardTouches(this), [this] { EnabledKeyBack(); });
    KeyListener = listeners.keys;
    Listener = listeners.touches;

    startUpdate();
    // The popup is built invisible, and this delayed call opens it one second later.
    callOnce("EntryEffect", 1.0f, [this](float) { EntryEffect(); });
    return true;
}

void AchievmentPopup::getAchievmentData() {
    // The list is built bottom up: row 0 is the table's last goal.
    const auto& table = goals();
    // With 25 rows, row 0 takes table[24] and row 24 takes table[0], which puts the table's first
    // goal at the top of the list.
    for (int n = 0; n < RowCount; ++n) {
        const Goal& goal = table[index(RowCount - 1 - n)];
        Titles[index(n)] = goal.title;
        Descriptions[index(n)] = goal.description;
        Coins[index(n)] = goal.coins;
        Diamonds[index(n)] = goal.diamonds;
        Targets[index(n)] = goal.target;
        // Capping at the target keeps the bar at 100 or below. With 73 customers served, the goal
        // of 50 stores 50 and counts as complete, while the goal of 250 stores 73.
        Progress[index(n)] = std::min(goal.progress(), goal.target);
    }
}

// Builds everything in the hidden state, with the backdrop at opacity 0 and Content at scale 0,
// which is the state EntryEffect animates from and isShowing reports as closed. The close button
// hangs under Content so that it grows and shrinks with the panel.
void AchievmentPopup::createPlayArea() {
    Size window = Director::get().windowSize();
    Backdrop = AddSprite(this, "Complete_PopupBg_Dark.png", {window.width / 2, window.height / 2});
    Backdrop->setOpacity(0);
    Content = Layer::create();
    Content->setScale(0);
    add(Content);
    Panel = AddSprite(Content, "AC_PopUp.png", {window.width / 2, window.height / 2});
    Sprite* holder = AddSprite(Panel, "AC_NameHolder.png", {340, 428}, 1);
    Label* name = CreateTextLabel(MultiLanguage("Achievements"), 50, {243, 50});
    name->setTextColor(Color4B::WHITE);
    name->enableOutline(Color4B::BLACK, 2);
    name->setPosition(holder->size().width / 2, 30);
    holder->add(name);
    CloseButton = AddSprite(Content, "Ep_Close.png", {900, 525}, 100);

    Size panel = Panel->size();
    List = ScrollView::create({panel.width - 50, panel.height - 75});
    List->setBounce(true);
    List->setTouchEnabled(true);
    List->setScrollBarColor({0, 255, 0});
    List->setScrollBarPosition({0, 0});
    // Panel and List are both children of Content, so the panel's box can be used for the list's
    // position without converting it.
    Rect box = Panel->box();
    List->setPosition(box.minX(), box.minY() + 50);
    Content->add(List);
    // List has to exist by now, since CreateRow places each holder by the list's width and adds it
    // to the list's inner node.
    for (int n = 0; n < RowCount; ++n) CreateRow(n);
    // Read from a finished row, so this has to follow the loop. It must match the step in
    // CreateRow: for a holder 120 high the step is 130, the inner height 130 * 25 = 3250, and row
    // 24 sits at 65 + 24 * 130 = 3185, inside it.
    float rowHeight = Rows[0].holder->size().height + 10;
    List->setInnerSize({List->size().width, rowHeight * RowCount});
}

// Builds the widgets of one row from the arrays at the same index and keeps pointers to them in
// Rows. Progress figures and the claim state are left to UpdateProgress. The holder gets no
// callback of its own; presses come from the back and reward buttons.
void AchievmentPopup::CreateRow(int n) {
    Row& row = Rows[index(n)];
    row.holder = Button::create("ACV_Holder.png", "ACV_Holder.png", "ACV_Holder.png");
    Size size = row.holder->size();
    row.holder->setPosition(List->size().width / 2, 65 + n * (size.height + 10));
    List->inner()->add(row.holder);

    row.title = CreateTextLabel(MultiLanguage(Titles[index(n)]), 40, {350, 40}, TextAlign::Left, "Montserrat-Black.otf");
    row.title->setTextColor(RowText);
    row.title->setPosition(size.width / 2 - 3, size.height - 15);
    row.holder->add(row.title);
    row.description = CreateTextLabel(MultiLanguage(Descriptions[index(n)]), 20, {350, 40}, TextAlign::Left);
    row.description->setShrinkToFit(false);
    row.description->setTextColor(RowText);
    row.description->setPosition(size.width / 2 - 8, size.height - 55);
    row.holder->add(row.description);
    AddSprite(row.holder, "AC_Trophy.png", {60, size.height / 2 - 5});

    // Both buttons share this handler and the same position, and the action tag tells it which row
    // was pressed.
    auto pressed = [this](Button* button, Button::TouchEvent event) { AchivHolderPressed(button, event); };
    row.back = Button::create("AchivmentClaimBack.png");
    row.back->setPosition(size.width - 70, 80);
    row.back->setActionTag(n + BackTagBase);
    row.back->setCallback(pressed);
    row.holder->add(row.back);
    row.reward = Button::create("AchivRewardBtn.png", "AchivRewardBtn.png");
    row.reward->setPosition(size.width - 70, 80);
    row.reward->setActionTag(n + RewardTagBase);
    row.reward->setCallback(pressed);
    row.holder->add(row.reward);

    Sprite* coin = AddSprite(row.reward, "AC_BtnCoin.png", {25, 22});
    coin->setScale(1.2f);
    row.coinFigure = CreateFontLabel(format("%d", Coins[index(n)]), "Montserrat-Bold.otf", 35, {120, 35});
    row.coinFigure->setTextColor(Green);
    row.coinFigure->enableOutline({244, 243, 188, 255}, 1);
    row.coinFigure->setPosition(50 + coin->size().width / 2, 2 + coin->size().height / 2);
    // As a child of the coin, the figure is placed in the coin's coordinates and takes on its
    // scale of 1.2.
    coin->add(row.coinFigure);
    row.rewardLabel = CreateTextLabel(MultiLanguage("Reward"), 35, {123, 35});
    row.rewardLabel->setTextColor(Green);
    row.rewardLabel->setPosition(row.reward->size().width / 2, row.reward->size().height - 25);
    row.reward->add(row.rewardLabel, 1, 101);

    Sprite* back = AddSprite(row.holder, "AC_ProgressBack.png", {286, 22});
    row.bar = ProgressTimer::create(Sprite::create("AC_ProgressFill.png"));
    row.bar->setType(ProgressTimer::Type::Bar);
    // A midpoint at the left edge and a change rate of 1 across and 0 upwards make the bar fill
    // from left to right at full height.
    row.bar->setMidpoint({0, 0.5f});
    row.bar->setChangeRate({1, 0});
    row.bar->setPosition(23 + back->size().width / 2, 2 + back->size().height / 2);
    back->add(row.bar);
    row.percent = CreateFontLabel("0", "Montserrat-Bold.otf", 30, {143, 30});
    row.percent->setTextColor({115, 21, 0, 255});
    row.percent->enableOutline({115, 21, 0, 255}, 1);
    row.percent->setPosition(25, back->size().height / 2);
    back->add(row.percent);
}

// Writes the loaded progress into the widgets, so call getAchievmentData first or it shows old
// figures. It needs the rows made by createPlayArea.
void AchievmentPopup::UpdateProgress() {
    for (int n = 0; n < RowCount; ++n) {
        Row& row = Rows[index(n)];
        row.reward->loadPictures("AchivRewardBtn.png", "AchivRewardBtn.png");
        bool complete = IsComplete(n);
        // Three states: below the target reads "Reward", reached but not yet taken reads "Claim",
        // and reached and taken reads "Achieved".
        row.rewardLabel->setText(MultiLanguage(!complete ? "Reward" : getAchievmentTaken(n) ? "Achieved" : "Claim"));
        if (complete) row.rewardLabel->setTextColor(Green);
        // The casts avoid integer division, which would give 0 for every unfinished goal. 73 of
        // 250 gives 29.2 for the bar and "29" for the text.
        float percent = static_cast<float>(Progress[index(n)]) / static_cast<float>(Targets[index(n)]) * 100;
        row.bar->setPercentage(percent);
        row.percent->setText(format("%.0f", percent));
    }
}

// Loads the figures again, as counts may have moved on since init, and then plays the opening. It
// expects Content at scale 0, as createPlayArea, ExitEffect and Close leave it.
void AchievmentPopup::EntryEffect() {
    getAchievmentData();
    UpdateProgress();
    // Done while Content is still at scale 0, so the jump isn't seen. After the panel has opened,
    // the list scrolls up through the goals for two seconds.
    List->jumpToBottom();
    Backdrop->run(act::sequence(act::wait(0.1f), act::fadeIn(0.4f)));
    Content->run(act::sequence(act::wait(0.1f), act::call([] { PopupOpenSFX(); }),
                               act::backOut(act::scaleTo(0.5f, 1)), act::call([this] { List->scrollToTop(2.0f); })));
}

// Hides the popup at once, without animation. The actions are stopped first, or a running scale or
// fade would go on changing the values set here. Stopping them also drops the last step of a Close
// in progress, so the parent isn't told.
void AchievmentPopup::ExitEffect() {
    Content->stopActions();
    Content->setScale(0);
    Backdrop->stopActions();
    Backdrop->setOpacity(0);
}

// True during the opening and closing animations too, as soon as the scale has left 0 and until it
// is back there.
bool AchievmentPopup::isShowing() const { return Content->scaleX() != 0 && Content->scaleY() != 0; }

// Searches from row 0, the bottom of the list, and stops at the first complete row that isn't
// taken. Completion comes from the progress loaded last, but the taken flag is asked for on each
// call, so after a claim the next call moves on to another row.
int AchievmentPopup::isAchievmentUnlocked() {
    int found = -1;
    for (int n = 0; n < RowCount && found < 0; ++n) {
        if (IsComplete(n) && !getAchievmentTaken(n)) found = n;
    }
    // The cast gives null for another kind of parent, or for none, so just the screen that matches
    // gets its mark set. It is switched off as well as on.
    if (auto* map = dynamic_cast<LevelScreen*>(parent())) map->HideShowAchievementExclm(found != -1);
    if (auto* powerUp = dynamic_cast<PowerUp*>(parent())) powerUp->HideShowAchievementExclmPower(found != -1);
    return found;
}

// Called for its side effect on the parent's mark; the row it returns isn't needed here.
void AchievmentPopup::update(float) { isAchievmentUnlocked(); }

void AchievmentPopup::AchivHolderPressed(Button* button, Button::TouchEvent event) {
    // A press reports several events; acting on Ended alone handles it once.
    if (event != Button::TouchEvent::Ended) return;
    // Tag 507 is at least 500 and gives row 7; tag 103 is below it and gives row 3.
    int n = button->actionTag() >= RewardTagBase ? button->actionTag() - RewardTagBase : button->actionTag() - BackTagBase;
    // The range check has to stand first, because the checks after it use n as an index. The taken
    // check is what stops a second press from paying again.
    if (n < 0 || n >= RowCount || !IsComplete(n) || getAchievmentTaken(n)) return;
    Row& row = Rows[index(n)];
    TapEffect(row.reward, 1, 1);
    ButtonSound();
    // Stays null when no LevelScreen is found, and the diamonds are then added directly instead of
    // through the panel.
    TopPanel* bar = nullptr;
    if (LevelScreen* map = nearest<LevelScreen>()) bar = map->TopPanelLayer;
    {
        // The taken flag and the diamonds stand or fall together.
        ProgressCommit commit;
        setAchievmentTaken(n, true);
        if (bar) {
            // The reward button's position is relative to the holder, so it is the holder that
            // converts it to world coordinates.
            bar->AddDiamondToPanel(Diamonds[index(n)], row.holder->toWorld(row.reward->position()));
        } else {
            INCDiamond(Diamonds[index(n)]);
        }
    }
    // Sets the text here so that the row changes at once, without waiting for the next
    // UpdateProgress.
    row.rewardLabel->setText(MultiLanguage("Achieved"));
}

// Passed to ListenAsScreen as the key callback. It just switches the key listener on and doesn't
// close the popup.
void AchievmentPopup::EnabledKeyBack() { KeyListener->setEnabled(true); }

bool AchievmentPopup::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    // Content has actions while it opens or closes. Ignoring the button during that time keeps a
    // second tap from starting Close again.
    if (CloseButton->isHit(touch.location()) && Content->actionCount() == 0) Close();
    return true;
}

void AchievmentPopup::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void AchievmentPopup::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void AchievmentPopup::Close() {
    Listener->setSwallowing(false);
    ButtonSound();
    TapEffect(CloseButton, 1, 1);
    Backdrop->run(act::sequence(act::wait(0.5f), act::fadeTo(0.4f, 0)));
    Content->run(act::sequence(act::wait(0.5f), act::call([] { PopupCloseSFX(); }), act::backIn(act::scaleTo(0.4f, 0)),
                               act::call([this] {
                                   // Runs as the last step, once the panel has shrunk. The popup
                                   // isn't removed here, and the cast that matches the parent
                                   // decides which screen is resumed.
                                   if (auto* map = dynamic_cast<LevelScreen*>(parent())) map->EnterLevelScreen();
                                   if (auto* powerUp = dynamic_cast<PowerUp*>(parent())) powerUp->EnterPowerUp();
                                   if (auto* settings = dynamic_cast<SettingsPopup*>(parent())) settings->Start_Vocal();
                               })));
}
