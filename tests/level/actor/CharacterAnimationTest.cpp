/*
 * Checks how an actor's views, head bubble and random choices behave over time, by building actors
 * on the fixture's small map and advancing the harness frame by frame. The tests are mostly
 * tables: a row scripts the random numbers, creates an actor, starts an animation or change, then
 * compares what the views play with what is expected just before and just after a deadline. The
 * script must be set before the actor is created, because a customer's body takes the first
 * number. Power-ups and furniture levels are global, so rows that depend on them set them before
 * use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Classes/state/DesignData.h"
#include "Classes/state/ProgressStore.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/level/actor/ActorFixture.h"

namespace actor_test {
namespace {

using engine::SkeletonNode;

// Frames until a timer of `seconds` started between frames has fired.
int framesFor(double seconds) { return static_cast<int>(std::ceil(seconds * 60 - 1e-6)); }

// Returns the alpha of the slot, or -1 when the view has no such slot. A skeleton without the slot
// therefore fails a comparison with 0 as well as one with 1, instead of passing as unlit.
float glowOf(SkeletonNode* view) {
    engine::SkeletonSlot* slot = view->findSlot("Glow");
    return slot ? slot->color.a : -1;
}

// Adds nothing to the fixture but a suite name. The inherited TearDown reads the log lines left at
// the end of a test, so a missing animation or picture fails the test even where no expectation
// looks at it.
class CharacterAnimationTest : public ActorTest {};

// Pins the mapping from the scripted draw to the body, and from the body to its gender and four
// skeleton names. Bodies 1 to 6 expect gender 1 and bodies 7 to 10 expect gender 0.
TEST_F(CharacterAnimationTest, BodyTypeAndViewsFollowTheServices) {
    struct Case {
        std::vector<int> steps;
        std::uint32_t draw;
        int body;
        int gender;
        const char* front;
        const char* back;
        const char* side;
        const char* sitting;
    };
    // The body is the draw modulo the size of the pool, plus one. Steps {4, 41} use the pool of
    // six, so a draw of 9 gives 9 % 6 + 1 = 4; step {64} uses the pool of ten, so 19 gives 19 % 10
    // + 1 = 10. Draws beyond the pool size are there to prove the wrap.
    const Case cases[] = {
        {{46}, 0, 1, 1, "Front Girl1", "Back Girl1", "SideGirl_1", "Front Sit Girl1"},
        {{47}, 1, 2, 1, "Front Girl2", "Back Girl2", "SideGirl_2", "Front Sit Girl2"},
        {{4, 41}, 9, 4, 1, "Front Girl4", "Back Girl4", "SideGirl_4", "Front Sit Girl4"},
        {{55}, 4, 5, 1, "Front Women1", "Back Women1", "Side Women1", "Front Sit Women1"},
        {{6, 50}, 5, 6, 1, "Front Women2", "Back Women2", "Side Women2", "Front Sit Women2"},
        {{61}, 6, 7, 0, "FrontBoy1", "BackBoy1", "SideBoy1", "FrontSitBoy1"},
        {{3, 61}, 7, 8, 0, "FrontBoy2", "BackBoy2", "SideBoy2", "FrontSitBoy2"},
        {{56}, 8, 9, 0, "FrontMan1", "BackMan1", "SideMan1", "FrontSitMan1"},
        {{64}, 19, 10, 0, "FrontMan2", "BackMan2", "SideMan2", "FrontSitMan2"},
        {{}, 2, 3, 1, "Front Girl3", "Back Girl3", "SideGirl_3", "Front Sit Girl3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.steps));
        // Must come before addActor, since the body is drawn while the customer is being created.
        h.useScriptedRandom({c.draw});
        Character* customer = addActor(1, c.steps, tile(1, 3));
        EXPECT_EQ(customer->getWhichCharacter(), c.body);
        EXPECT_EQ(customer->Gender, c.gender);
        EXPECT_EQ(customer->getFrontView()->skeletonName(), c.front);
        EXPECT_EQ(customer->getBackView()->skeletonName(), c.back);
        EXPECT_EQ(customer->getSideView()->skeletonName(), c.side);
        // An assertion rather than an expectation, because the lines below dereference the sitting
        // view.
        ASSERT_NE(customer->getSittingView(), nullptr);
        EXPECT_EQ(customer->getSittingView()->skeletonName(), c.sitting);
        for (SkeletonNode* view : {customer->getFrontView(), customer->getBackView(), customer->getSideView(),
                                   customer->getSittingView()}) {
            // The views share the actor's origin and are anchored at the middle of their bottom
            // edge, so switching from one view to another does not shift the figure, and the
            // actor's position is the point it stands on.
            EXPECT_EQ(view->position(), (engine::Point{0, 0}));
            EXPECT_EQ(view->anchor(), (engine::Point{0.5f, 0}));
            EXPECT_EQ(view->z(), 10);
            EXPECT_EQ(glowOf(view), 0);
        }
        EXPECT_EQ(customer->IsReady, 1);
        EXPECT_EQ(customer->getHeadLayer()->z(), 20);
        // Takes the customer off the floor before the next row adds its own. The pointer is not
        // used after this.
        customer->detach();
    }
}

// A step at a jewellery, make-up or nail station (4, 5, 6) or one of their services (41 to 55)
// anywhere in the list makes a girl or woman, one of six; any other list draws among all ten.
TEST_F(CharacterAnimationTest, AJewelleryMakeUpOrNailStepMakesAGirlOrWoman) {
    // The rows try both ends of the service range, 41 and 55, and one long list whose deciding
    // step, 5, comes last after four steps that would leave the pool at ten. A check of the first
    // step alone would fail that row.
    struct Case {
        std::vector<int> steps;
        int body;
    };
    // With a draw of 7: body 2 of six, body 8 of ten.
    const Case cases[] = {
        {{4}, 2},  {{5}, 2},      {{6}, 2},     {{41}, 2},     {{55}, 2},      {{3, 61, 9, 64, 5}, 2},
        {{3}, 8},  {{7, 56}, 8},  {{61}, 8},    {{70}, 8},     {{2, 12}, 8},   {{}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.steps));
        // One draw tells the two pools apart: 7 % 6 + 1 = 2 and 7 % 10 + 1 = 8. A draw below 6
        // would give the same body from both pools and prove nothing.
        h.useScriptedRandom({7});
        Character* customer = addActor(1, c.steps, tile(1, 3));
        EXPECT_EQ(customer->getWhichCharacter(), c.body);
        customer->detach();
    }
}

// The customer's head bubble as it is built: where each part sits, on what, and what shows.
TEST_F(CharacterAnimationTest, TheHeadBubbleIsBuiltWithTheFrontBubbleShowing) {
    Character* customer = addActor(1, {41}, tile(1, 3));
    engine::Node* head = customer->getHeadLayer();
    engine::Sprite* frontTop = customer->getFrontTop();
    engine::Sprite* sideTop = customer->getSideTop();
    const engine::Size top = frontTop->size();
    const engine::Size side = sideTop->size();
    // The expected positions below are computed from these sizes. If a picture had failed to load
    // and measured zero, the centred positions would collapse to the corner and could match by
    // accident, so the test stops here.
    ASSERT_GT(top.width, 0);
    ASSERT_GT(side.width, 0);
    struct Case {
        const char* what;
        engine::Node* node;
        engine::Node* parent;
        int z;
        engine::Point position;
        bool visible;
        float scale;
        float rotation;
    };
    // Positions are relative to the parent in the same row. The bars sit at the exact centre of
    // their bubble, while the wish and its shadow are raised by 6 and the side wish is moved right
    // by 5. The two coins differ in parent: the front coin hangs on its holder, but the side coin
    // hangs directly on the head layer and is turned by 90, so moving the side holder would not
    // carry its coin along.
    const Case cases[] = {
        {"front holder", customer->getFrontHolder(), head, 2, {29, 203}, false, 1, 0},
        {"front coin", customer->getFrontCoin(), customer->getFrontHolder(), 1, {0, -20}, false, 1, 0},
        {"side holder", customer->getSideHolder(), head, 2, {91, 135}, false, 1, 0},
        {"side coin", customer->getSideCoin(), head, 1, {64, 149}, false, 1, 90},
        {"front top", frontTop, head, 1, {29, 185}, true, 1, 0},
        {"front bar", customer->getFrontBar(), frontTop, 1, {top.width / 2, top.height / 2}, true, 1, 0},
        {"side top", sideTop, head, 1, {57, 155}, false, 1, 0},
        {"side bar", customer->getSideBar(), sideTop, 1, {side.width / 2, side.height / 2}, false, 1, 0},
        {"wish shadow", customer->getWishShadow(), frontTop, 1, {top.width / 2, top.height / 2 + 6}, true, 0.48f, 0},
        {"wish", customer->getWishPicture(), frontTop, 1, {top.width / 2, top.height / 2 + 6}, true, 0.48f, 0},
        {"side wish", customer->getSideWishPicture(), sideTop, 1, {side.width / 2 + 5, side.height / 2}, false,
         0.48f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.node->parent(), c.parent);
        EXPECT_EQ(c.node->z(), c.z);
        EXPECT_EQ(c.node->position(), c.position);
        EXPECT_EQ(c.node->isVisible(), c.visible);
        EXPECT_FLOAT_EQ(c.node->scale(), c.scale);
        EXPECT_EQ(c.node->rotation(), c.rotation);
    }
    EXPECT_EQ(frontTop->pictureName(), "PA_ThinkingPopupTop.png");
    EXPECT_EQ(sideTop->pictureName(), "PA_ThinkingPopupTopSide.png");
    EXPECT_EQ(frontTop->anchor(), (engine::Point{0.5f, 0}));
    EXPECT_EQ(sideTop->anchor(), (engine::Point{0.5f, 0}));
    EXPECT_EQ(customer->getFrontCoin()->pictureName(), "PA_CharHeadCoin.png");
    EXPECT_EQ(customer->getSideCoin()->pictureName(), "PA_CharHeadCoin.png");
    // Shadow and wish share position, order and scale at this point, so the tint is what
    // distinguishes them here.
    EXPECT_EQ(customer->getWishShadow()->tint(), engine::Color3B::BLACK);
    EXPECT_EQ(customer->getWishPicture()->tint(), engine::Color3B::WHITE);
    for (const auto& [bar, fill] : {std::pair{customer->getFrontBar(), "PA_ThinkingPopupTopFill.png"},
                                    std::pair{customer->getSideBar(), "PA_ThinkingPopupTopFillSide.png"}}) {
        SCOPED_TRACE(fill);
        EXPECT_EQ(bar->sprite()->pictureName(), fill);
        EXPECT_EQ(bar->type(), engine::ProgressTimer::Type::Bar);
        EXPECT_EQ(bar->midpoint(), (engine::Point{1, 0}));
        EXPECT_EQ(bar->changeRate(), (engine::Point{0, 1}));
        EXPECT_EQ(bar->percentage(), 100);
    }

    // Both coins start hidden, so they are shown first; otherwise hideHeadCoins could do nothing
    // and the checks would still pass.
    customer->getFrontCoin()->setVisible(true);
    customer->getSideCoin()->setVisible(true);
    customer->hideHeadCoins();
    EXPECT_FALSE(customer->getFrontCoin()->isVisible());
    EXPECT_FALSE(customer->getSideCoin()->isVisible());
    // Zeroed so that the scales of 1 below must come from showThinkingPopup. No frame is stepped
    // in between, which means the call has to set them at once rather than through an action. The
    // side wish goes to 1 here, not back to the 0.48 it was built with.
    customer->getFrontTop()->setScale(0);
    customer->getSideTop()->setScale(0);
    customer->getSideWishPicture()->setScale(0);
    customer->showThinkingPopup();
    for (engine::Node* node : std::initializer_list<engine::Node*>{frontTop, sideTop, customer->getSideWishPicture()}) {
        EXPECT_EQ(node->scale(), 1);
    }
}

// Builds one stylist with the power-up off and one with it on. The trail is looked for straight
// after creation without a step, so the power-up must be set before addActor.
TEST_F(CharacterAnimationTest, TheStylistHasThreeViewsAndATrailWhileTheSpeedPowerUpIsArmed) {
    for (bool armed : {false, true}) {
        SCOPED_TRACE(armed);
        SetPowerUP(0, armed);
        Character* stylist = addActor(Character::StylistKind, {}, tile(1, 3));
        EXPECT_EQ(stylist->getWhichCharacter(), 11);
        EXPECT_EQ(stylist->Gender, 0);
        EXPECT_EQ(stylist->getSittingView(), nullptr);
        EXPECT_EQ(stylist->getFrontView()->skeletonName(), "MainCharacter_Front");
        EXPECT_EQ(stylist->getBackView()->skeletonName(), "MainCharacter_Back");
        EXPECT_EQ(stylist->getSideView()->skeletonName(), "MainCharacter_Side");
        // The stylist has a head layer like a customer, but none of the bubble parts are built
        // into it.
        EXPECT_EQ(stylist->getHeadLayer()->childCount(), 0u);
        for (SkeletonNode* view : {stylist->getFrontView(), stylist->getBackView(), stylist->getSideView()}) {
            std::vector<engine::ParticleSystem*> trails;
            for (engine::Node* child : view->children()) {
                // Other kinds of children may hang on a view, so the cast picks out the particle
                // systems before they are counted.
                if (auto* trail = dynamic_cast<engine::ParticleSystem*>(child)) trails.push_back(trail);
            }
            ASSERT_EQ(trails.size(), armed ? 1u : 0u);
            if (armed) {
                EXPECT_EQ(trails[0]->file(), "CharacterSpeedUp.plist");
                EXPECT_EQ(trails[0]->position(), (engine::Point{40, 0}));
                EXPECT_EQ(trails[0]->z(), -1);
            }
            EXPECT_EQ(playing(view), "Idle");
        }
        // Both calls are made on an actor without a sitting view. They must get past the null view
        // and leave the stylist in her idle loop.
        stylist->enableGlow();
        stylist->Cust_AnimationHappy();
        EXPECT_EQ(playing(stylist->getFrontView()), "Idle");
        stylist->detach();
    }
    // The last pass leaves the power-up armed. It is global state, so it is put back for the tests
    // that run later in the same process.
    SetPowerUP(0, false);
}

// Each timed animation plays on its views, on track 1, and the idle loop follows after its time,
// even when that is shorter than the animation itself.
TEST_F(CharacterAnimationTest, TimedAnimationsEndInIdleAfterTheirTime) {
    // Runs each row up to one frame before its deadline, where the animation must still play, and
    // then one frame further, where it must have given way to idle. Both halves matter: the first
    // catches an early return, the second a late one.
    struct Played {
        // A pointer to a getter, not to a view, because the table is written before the actor of
        // the row exists.
        SkeletonNode* (Character::*view)() const;
        const char* animation;
        bool loop;
    };
    struct Case {
        const char* what;
        int kind;
        int at;
        // Numbers in the order they are consumed. A customer spends the first on its body, so in
        // {0, 1} the greeting sees 1, is odd and plays Random1, while {0, 2} gives Random2. The
        // stylist draws no body, so in the tool pick rows the first number already chooses between
        // Work-3 and Work-4.
        std::vector<std::uint32_t> draws;
        std::function<void(Character*)> start;
        std::vector<Played> played;
        double seconds;
    };
    const auto front = &Character::getFrontView;
    const auto back = &Character::getBackView;
    const auto side = &Character::getSideView;
    const auto sitting = &Character::getSittingView;
    const Case cases[] = {
        {"happy", 1, 2, {0}, [](Character* a) { a->Cust_AnimationHappy(); },
         {{sitting, "Happy", false}, {front, "Happy", false}}, 1.0},
        {"clapping", 1, 2, {0}, [](Character* a) { a->Cust_AnimationClaping(); },
         {{sitting, "Idle_EB", false}, {front, "Idle_EB", false}}, 0.66},
        {"hi, odd draw", 1, 2, {0, 1}, [](Character* a) { a->Cust_AnimationHI(); },
         {{sitting, "Hi", false}, {front, "Random1", false}}, 1.0},
        {"hi, even draw", 1, 2, {0, 2}, [](Character* a) { a->Cust_AnimationHI(); },
         {{sitting, "Hi", false}, {front, "Random2", false}}, 1.0},
        {"thinking", 1, 2, {0}, [](Character* a) { a->AnimationThinking(); },
         {{front, "Think", false}, {sitting, "Think", false}}, 1.0},
        {"cloth selection", 1, 9, {0}, [](Character* a) { a->Cust_AnimationClothSelection(2.5f); },
         {{back, "Cloth Selection", true}}, 2.5},
        {"customer measured", 1, 3, {0}, [](Character* a) { a->Cust_AnimationMeasurement(0.4f); },
         {{front, "Measurement", true}}, 0.4},
        {"earring", 11, 4, {0}, [](Character* a) { a->DR_AnimationJWChair(0.8f, 42); },
         {{side, "C1_Earing", true}}, 0.8},
        {"bracelet", 11, 4, {0}, [](Character* a) { a->DR_AnimationJWChair(0.8f, 45); },
         {{side, "C1_Bracelet", true}}, 0.8},
        {"eyeliner", 11, 5, {0}, [](Character* a) { a->DR_AnimationJWChair(1.5f, 48); },
         {{side, "C2_Eyeliner", true}}, 1.5},
        {"nail cutter", 11, 6, {0}, [](Character* a) { a->DR_AnimationJWChair(1.0f, 53); },
         {{side, "C3_NailCutter", true}}, 1.0},
        {"side work", 11, 9, {0}, [](Character* a) { a->DR_AnimationSideWork(0.5f); }, {{side, "Work1", true}},
         0.5},
        {"front work", 11, 7, {0}, [](Character* a) { a->DR_AnimationFrontWork(3); }, {{front, "Work", true}},
         3.0},
        {"stylist measures", 11, 3, {0}, [](Character* a) { a->DR_AnimationMeasurement(2); },
         {{back, "Measurement", true}}, 2.0},
        {"shoes", 11, 7, {0}, [](Character* a) { a->DR_AnimationBackWork(1.5f); }, {{back, "Work1", false}},
         1.5},
        {"tool pick, front", 11, 1, {0}, [](Character* a) { a->DoctorToolPickAnimationFront(0.7f); },
         {{front, "Work", true}}, 0.7},
        {"tool pick, back, odd draw", 11, 1, {1}, [](Character* a) { a->DoctorToolPickAnimationBack(0.7f); },
         {{back, "Work-3", true}}, 0.7},
        {"tool pick, back, even draw", 11, 1, {0}, [](Character* a) { a->DoctorToolPickAnimationBack(0.7f); },
         {{back, "Work-4", true}}, 0.7},
        {"no tool", 11, 4, {0}, [](Character* a) { a->DoctorNoToolAnim(); }, {{front, "No-No", false}}, 1.16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.useScriptedRandom(c.draws);
        Character* actor = addActor(c.kind, {}, tile(1, 3));
        // Set before the animation starts, since the chair work looks up its animation from the
        // place as well as the service.
        actor->setCharacterAT(c.at);
        h.step();
        c.start(actor);
        for (const Played& p : c.played) {
            EXPECT_EQ(playing((actor->*p.view)()), p.animation);
            EXPECT_EQ((actor->*p.view)()->isLooping(1), p.loop);
            // The animation belongs on track 1. Track 0 has to stay empty, or two animations would
            // be mixed on the same skeleton.
            EXPECT_EQ((actor->*p.view)()->currentAnimation(0), "");
        }
        // A time that is not a whole number of frames is rounded up: 0.66 s is 39.6 frames, so
        // clapping must still play after 39 and be over after 40. Products such as 0.7 * 60 may
        // land a hair above a whole number, and the small subtraction in framesFor keeps that from
        // adding a frame.
        h.step(framesFor(c.seconds) - 1);
        for (const Played& p : c.played) EXPECT_EQ(playing((actor->*p.view)()), p.animation);
        h.step();
        // Checks the views that took no part as well, because the return to idle applies to the
        // whole actor and not just to the view that was working.
        for (SkeletonNode* view : {actor->getFrontView(), actor->getBackView(), actor->getSideView(),
                                   actor->getSittingView()}) {
            // The stylist has no sitting view, so its getter gives null.
            if (!view) continue;
            EXPECT_EQ(playing(view), "Idle");
            EXPECT_TRUE(view->isLooping(1));
        }
        // Matters for the row without a tool, where the refusal has to end together with its
        // animation.
        EXPECT_FALSE(actor->isRefusing());
        actor->detach();
    }
}

// The stylist starts an animation while an earlier one still waits to return to idle: she
// refuses at one jewellery chair and works at the other, which shares her standing point, or
// the other way round. The later animation runs its whole time.
TEST_F(CharacterAnimationTest, AnAnimationStartedBeforeTheLastOneEndsRunsItsWholeTime) {
    using View = SkeletonNode* (Character::*)() const;
    // The second animation starts 30 frames after the first, whose return to idle is then still
    // pending. If that old timer were left running, it would cut the second animation off. In the
    // first row the refusal would end at frame 70, while the chair work started at frame 30 has to
    // last until frame 120.
    struct Case {
        const char* what;
        std::vector<std::uint32_t> draws;
        std::function<void(Character*)> first;
        double firstSeconds;
        std::function<void(Character*)> second;
        View view;
        const char* animation;
        double secondSeconds;
    };
    const Case cases[] = {
        {"work after refusing", {0}, [](Character* a) { a->DoctorNoToolAnim(); }, 1.16,
         [](Character* a) { a->DR_AnimationJWChair(1.5f, 42); }, &Character::getSideView, "C1_Earing", 1.5},
        {"refusing after work", {0}, [](Character* a) { a->DR_AnimationFrontWork(1); }, 1.0,
         [](Character* a) { a->DoctorNoToolAnim(); }, &Character::getFrontView, "No-No", 1.16},
        {"work after a random pick", {4, 0}, [](Character* a) { a->Animation_Random(); }, 1.2,
         [](Character* a) { a->DR_AnimationFrontWork(2); }, &Character::getFrontView, "Work", 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.useScriptedRandom(c.draws);
        Character* stylist = addActor(Character::StylistKind, {}, tile(1, 3));
        stylist->setCharacterAT(4);
        h.step();
        // Deadlines are kept as absolute frame numbers, because the two animations overlap and are
        // measured from different starts.
        const std::uint64_t firstAt = h.frame();
        c.first(stylist);
        h.step(30);
        const std::uint64_t secondAt = h.frame();
        c.second(stylist);
        while (h.frame() < firstAt + static_cast<std::uint64_t>(framesFor(c.firstSeconds)) + 1) h.step();
        // One frame past the moment when the first animation's return was due. The second must
        // still be playing here, which proves that the old return was dropped.
        EXPECT_EQ(playing((stylist->*c.view)()), c.animation);
        while (h.frame() < secondAt + static_cast<std::uint64_t>(framesFor(c.secondSeconds)) - 1) h.step();
        // The last frame of the second animation's own time. For the first row this is 89 frames
        // after its start, with idle expected on the 90th.
        EXPECT_EQ(playing((stylist->*c.view)()), c.animation);
        h.step();
        for (SkeletonNode* view : {stylist->getFrontView(), stylist->getBackView(), stylist->getSideView()}) {
            EXPECT_EQ(playing(view), "Idle");
        }
        // In the first row the refusal was interrupted by work, so its flag has to be cleared even
        // though the refusal never reached its own end.
        EXPECT_FALSE(stylist->isRefusing());
        stylist->detach();
    }
}

// The stylist's work at the jewellery, make-up and nail chairs, named by where she stands and the
// service; a service of another station shows no work but still ends in idle.
TEST_F(CharacterAnimationTest, ChairWorkIsNamedByStationAndService) {
    // A null animation marks a pair of place and service that has no work to show.
    struct Case {
        int at;
        int activity;
        const char* animation;
    };
    // The null rows cover a service that belongs to a different chair, such as 41 at place 5, and
    // services without chair work at their place, such as 55 at place 6. A new service needs an
    // entry for its own place, or it falls into this second group.
    const Case cases[] = {
        {4, 41, "C1_Ring"},       {4, 42, "C1_Earing"},       {4, 43, "C1_Neckless"},   {4, 44, "C1_Bangals"},
        {4, 45, "C1_Bracelet"},   {5, 46, "C2_Lipstick"},     {5, 47, "C2_Powder"},     {5, 48, "C2_Eyeliner"},
        {5, 49, "C2_ColorMakeup"}, {6, 50, "C3_NailBuffer"},  {6, 51, "C3_PoliseRemover"}, {6, 52, "C3_Perfume"},
        {6, 53, "C3_NailCutter"}, {6, 54, "C3_Plucker"},
        {5, 41, nullptr},         {4, 46, nullptr},           {6, 55, nullptr},         {7, 56, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.at << " service " << c.activity);
        // The check of the log below must see messages from this row alone, and an earlier null
        // row would otherwise leave its message behind.
        h.clearLogs();
        Character* stylist = addActor(Character::StylistKind, {}, tile(1, 3));
        stylist->setCharacterAT(c.at);
        h.step();
        stylist->DR_AnimationJWChair(0.8f, c.activity);
        EXPECT_EQ(playing(stylist->getSideView()), c.animation ? c.animation : "Idle");
        EXPECT_TRUE(stylist->getSideView()->isLooping(1));
        // Compares in both directions: the message must appear for a null row and must be absent
        // when an animation was found. The text is not among the faults that TearDown rejects, so
        // logging it does not fail the test.
        EXPECT_EQ(h.logged("no chair work"), c.animation == nullptr);
        h.step(framesFor(0.8));
        EXPECT_EQ(playing(stylist->getSideView()), "Idle");
        stylist->detach();
    }
}

// The work is started without looping and one more entry waits behind it on the track. After 31
// frames, well inside the 3 s, the same animation is playing but now loops, so that entry must
// have taken over. This is how work longer than the animation is filled.
TEST_F(CharacterAnimationTest, ABackWorkRunsOnceThenLoops) {
    Character* stylist = addActor(11, {}, tile(1, 3));
    h.step();
    stylist->DR_AnimationBackWork(3);
    EXPECT_EQ(stylist->getBackView()->queuedCount(1), 1u);
    h.step(framesFor(0.5) + 1);
    EXPECT_EQ(playing(stylist->getBackView()), "Work1");
    EXPECT_TRUE(stylist->getBackView()->isLooping(1));
}

// Here the return to idle is the last entry on the track rather than a timer. Three entries wait
// behind the first press; after 89 frames the press still plays, and after 91 the looping idle has
// been reached. The frame between is left unchecked.
TEST_F(CharacterAnimationTest, TheBillingPressEndsInALoopingIdleThroughTheQueue) {
    Character* stylist = addActor(11, {}, tile(1, 3));
    h.step();
    stylist->Animation_ComputerBtnPress();
    EXPECT_EQ(playing(stylist->getBackView()), "Work1");
    EXPECT_EQ(stylist->getBackView()->queuedCount(1), 3u);
    h.step(framesFor(1.5) - 1);
    EXPECT_EQ(playing(stylist->getBackView()), "Work1");
    h.step(2);
    EXPECT_EQ(playing(stylist->getBackView()), "Idle");
    EXPECT_TRUE(stylist->getBackView()->isLooping(1));
}

// Thinking lasts 60 frames and the cloth selection starts at frame 30 on a different view. The old
// return would fall 30 frames into the new animation, which instead has to play for its full 120
// frames.
TEST_F(CharacterAnimationTest, ALaterTimedAnimationIsNotCutShortByAnEarlierOne) {
    Character* customer = addActor(1, {}, tile(1, 3));
    h.step();
    customer->AnimationThinking();
    h.step(30);
    customer->Cust_AnimationClothSelection(2);
    h.step(framesFor(2) - 1);
    EXPECT_EQ(playing(customer->getBackView()), "Cloth Selection");
    h.step();
    EXPECT_EQ(playing(customer->getBackView()), "Idle");
}

// The greeting squashes the front and sitting views; a view reset half-way through it (the
// customer sent to a station right after the tap that greeted it) must not leave them squashed.
TEST_F(CharacterAnimationTest, TheGreetingsSquashIsUndoneByAViewResetHalfWay) {
    // The rows are three ways of resetting the views. The risk is that a reset stops the scale
    // actions without restoring the scale, which would leave the figure permanently distorted.
    struct Case {
        const char* what;
        std::function<void(Character*)> reset;
    };
    // The first row captures the fixture because tile is one of its members; the other two need
    // nothing but the actor.
    const Case cases[] = {
        {"a walk", [this](Character* a) { a->moveToward(tile(7, 1), tile(7, 1), 13, 0); }},
        {"the idle loop", [](Character* a) { a->Animation_Idle(); }},
        {"a random idle without a greeting", [](Character* a) { a->Animation_Random(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.useScriptedRandom({0});
        Character* customer = addActor(1, {}, tile(1, 1));
        h.step();
        customer->Cust_AnimationHI();
        // Six frames is 0.1 s into the squash. The values below prove that the figure really is
        // distorted before the reset, so the final checks cannot pass for lack of a squash.
        h.step(6);
        // Both scale actions run on the sitting view and the later one wins each frame.
        EXPECT_FLOAT_EQ(customer->getFrontView()->scaleX(), 1.1f);
        EXPECT_FLOAT_EQ(customer->getFrontView()->scaleY(), 0.9f);
        EXPECT_FLOAT_EQ(customer->getSittingView()->scaleX(), 1);
        EXPECT_FLOAT_EQ(customer->getSittingView()->scaleY(), 1.1f);
        // Moves on so that the reset arrives at frame 9, in the middle of the movement and not at
        // one of its turning points.
        h.step(3);
        c.reset(customer);
        // Long enough for a scale action that survived the reset to show itself. The checks below
        // want exactly 1, not nearly 1.
        h.step(60);
        for (const engine::SkeletonNode* view : {customer->getFrontView(), customer->getSittingView()}) {
            EXPECT_EQ(view->scaleX(), 1);
            EXPECT_EQ(view->scaleY(), 1);
        }
        customer->detach();
    }
}

TEST_F(CharacterAnimationTest, IdleAndWalkLoops) {
    Character* customer = addActor(1, {}, tile(1, 1));
    h.step();
    // A walk cancels the idle that a timed animation had pending.
    customer->Cust_AnimationClothSelection(0.1f);
    // The target is two rows below the start but walled off, so the route follows the corridor: 6
    // tiles right, 2 down and 6 left, 14 in all. That keeps the customer walking well past the 6
    // frames after which the cloth selection would have returned it to idle.
    customer->moveToward(tile(1, 3), tile(1, 3), 13, 0);
    h.step(framesFor(0.1) + 1);
    ASSERT_TRUE(customer->isWalking());
    for (SkeletonNode* view : {customer->getFrontView(), customer->getBackView(), customer->getSideView()}) {
        EXPECT_EQ(playing(view), "Walk");
        EXPECT_TRUE(view->isLooping(1));
    }
    // The sitting view takes no part in a walk, so it is cleared rather than given a walk
    // animation.
    EXPECT_EQ(playing(customer->getSittingView()), "");
    // A request for idle during a walk must be ignored, or the customer would slide along in its
    // standing pose.
    customer->Animation_Idle();
    EXPECT_EQ(playing(customer->getFrontView()), "Walk");
    ASSERT_TRUE(h.runUntil([&] { return !floor_->arrivals.empty(); }, 100));
    // Arrival starts idle on the sitting view too, which had been empty during the walk.
    for (SkeletonNode* view : {customer->getFrontView(), customer->getBackView(), customer->getSideView(),
                               customer->getSittingView()}) {
        EXPECT_EQ(playing(view), "Idle");
    }
}

// The glow is a slot colour on the skeleton, so anything that resets a view could wipe it. The
// test goes through a greeting with its return to idle and then a whole walk with its arrival, and
// looks for the glow afterwards.
TEST_F(CharacterAnimationTest, TheGlowSurvivesIdleRestartsAndWalks) {
    Character* customer = addActor(1, {}, tile(1, 1));
    h.step();
    customer->enableGlow();
    for (SkeletonNode* view : {customer->getFrontView(), customer->getSittingView(), customer->getBackView()}) {
        EXPECT_EQ(glowOf(view), 1);
    }
    // The side view is left out of the glow, so code that checks for a glowing customer must not
    // rely on that view.
    EXPECT_EQ(glowOf(customer->getSideView()), 0);
    customer->Cust_AnimationHI();
    h.step(framesFor(1) + 1);
    ASSERT_EQ(playing(customer->getFrontView()), "Idle");
    customer->moveToward(tile(1, 3), tile(1, 3), 13, 0);
    ASSERT_TRUE(h.runUntil([&] { return !floor_->arrivals.empty(); }, 100));
    for (SkeletonNode* view : {customer->getFrontView(), customer->getSittingView(), customer->getBackView()}) {
        EXPECT_EQ(glowOf(view), 1);
    }
    customer->disableGlow();
    for (SkeletonNode* view : {customer->getFrontView(), customer->getSittingView(), customer->getBackView()}) {
        EXPECT_EQ(glowOf(view), 0);
    }
}

// The random idle: every 10 s from creation, every 8 s from each arrival, never while the
// customer is busy or its bubble is hidden.
TEST_F(CharacterAnimationTest, RandomIdleRunsOnItsScheduleUnlessTheCustomerIsBusy) {
    // The time is counted from after the change has been applied, which for the arrival row is the
    // moment the schedule restarts with the shorter interval.
    struct Case {
        const char* what;
        std::function<void(Character*)> before;
        double at;
        const char* front;
    };
    // The bar decides before the draw does: at 40 percent the customer is sad and at 25 angry,
    // although the scripted number would have chosen Happy. With the bubble hidden the turn passes
    // without an animation and the view stays idle.
    const Case cases[] = {
        {"first after 10 s", [](Character*) {}, 10, "Happy"},
        {"bubble hidden", [](Character* a) { a->hideHeadLayer(); }, 10, "Idle"},
        {"sad", [](Character* a) { a->getFrontBar()->setPercentage(40); }, 10, "Sad"},
        {"angry", [](Character* a) { a->getFrontBar()->setPercentage(25); }, 10, "Angry"},
        {"every 8 s after an arrival", [](Character* a) { a->CharacterWalkEnd(13, 0); }, 8, "Happy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        h.useScriptedRandom({0, 0});
        Character* customer = addActor(1, {}, tile(1, 3));
        // Progress is paused before the long wait, as the percentage of the front bar selects
        // between the greeting, Sad and Angry.
        customer->pauseProgress();
        h.step();
        c.before(customer);
        const engine::Nanos start = h.timeNanos();
        while (h.timeNanos() - start < engine::secondsToNanos(c.at - 0.1)) h.step();
        // The loop above stops 0.1 s early, at 9.9 s or 7.9 s. Happy must not have started yet,
        // which rules out a schedule that runs too fast.
        EXPECT_NE(playing(customer->getFrontView()), "Happy");
        // 0.1 s is 6 frames, and one more covers the rounding of the loop above, so the check
        // falls just after the turn is due.
        h.step(framesFor(0.1) + 1);
        EXPECT_EQ(playing(customer->getFrontView()), c.front);
        customer->detach();
    }
}

// Remainder 0 gives Happy, 1 gives Idle_EB, and 2, 3 and 4 give the greeting, so the greeting is
// three times as likely as either of the others. Draws 5, 6 and 9 repeat the remainders 0, 1 and 4
// to prove the wrap.
TEST_F(CharacterAnimationTest, TheRandomIdleGreetingIsTheDrawModuloFive) {
    struct Case {
        std::uint32_t draw;
        const char* front;
        const char* sitting;
    };
    const Case cases[] = {
        {0, "Happy", "Happy"}, {1, "Idle_EB", "Idle_EB"}, {2, "Random1", "Hi"}, {3, "Random1", "Hi"},
        {4, "Random1", "Hi"},  {5, "Happy", "Happy"},     {6, "Idle_EB", "Idle_EB"}, {9, "Random1", "Hi"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draw);
        // In order: the body, the choice under test, and the greeting's own draw. The last is odd,
        // so the front view shows Random1 whenever the greeting was chosen, while the sitting view
        // shows Hi.
        h.useScriptedRandom({0, c.draw, 1});
        Character* customer = addActor(1, {}, tile(1, 3));
        customer->pauseProgress();
        h.step();
        customer->Animation_Random();
        EXPECT_EQ(playing(customer->getFrontView()), c.front);
        EXPECT_EQ(playing(customer->getSittingView()), c.sitting);
        customer->detach();
    }
}

// The second scripted number picks among three front animations, which play once and give way to
// idle after 1.2 s, or 72 frames.
TEST_F(CharacterAnimationTest, TheStylistsRandomIdlePicksOnceAndIdlesAgain) {
    struct Case {
        std::uint32_t pick;
        const char* front;
    };
    const Case cases[] = {{0, "Random1"}, {1, "Random2"}, {2, "Happy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.front);
        h.useScriptedRandom({4, c.pick});
        Character* stylist = addActor(11, {}, tile(1, 3));
        h.step();
        stylist->Animation_Random();
        EXPECT_EQ(playing(stylist->getFrontView()), c.front);
        EXPECT_FALSE(stylist->getFrontView()->isLooping(1));
        // The pick plays on the front view alone. The back view is emptied for its duration, not
        // left in idle.
        EXPECT_EQ(playing(stylist->getBackView()), "");
        h.step(framesFor(1.2));
        EXPECT_EQ(playing(stylist->getFrontView()), "Idle");
        EXPECT_TRUE(stylist->getFrontView()->isLooping(1));
        stylist->detach();
    }
}

// A random idle that comes due during a refusal clears the front view but starts nothing in its
// place. It must not cancel the pending return as well, because that return also ends the refusal;
// without it the stylist would stay refusing.
TEST_F(CharacterAnimationTest, ARefusingStylistPicksNoRandomIdleAndStillFinishesRefusing) {
    Character* stylist = addActor(11, {}, tile(1, 3));
    h.step();
    stylist->DoctorNoToolAnim();
    h.step(10);
    stylist->Animation_Random();
    EXPECT_EQ(playing(stylist->getFrontView()), "");
    EXPECT_TRUE(stylist->isRefusing());
    // The refusal began 10 frames ago and needs 70, so waiting 70 more goes 10 frames past its
    // end.
    h.step(framesFor(1.16));
    EXPECT_FALSE(stylist->isRefusing());
    EXPECT_EQ(playing(stylist->getFrontView()), "Idle");
}

TEST_F(CharacterAnimationTest, WishPictureAndScaleByNextStep) {
    DC_setLevel(ClothShowcasePrefix, 0, 2);
    struct Case {
        int step;
        const char* prefix;
        int level;
        const char* picture;
        float scale;
    };
    // For furniture the picture number is the level minus one, held between 1 and 3: change room
    // level 3 shows picture 2, level 5 is held at 3, and hat station level 1 is raised to 1. Shoes
    // follow another rule: levels 1 and 2 have their own pictures, while 0 and 3 use the plain
    // one. The shoe suffix is the service minus 37, so 56 gives 19 and 59 gives 22.
    const Case cases[] = {
        {7, ClothShowcasePrefix, 2, "PA_Clothdesk1Stand1.png", 1},
        {7, ClothShowcasePrefix, 3, "PA_Clothdesk1Stand2.png", 1},
        {7, ClothShowcasePrefix, 4, "PA_Clothdesk1Stand3.png", 1},
        {3, ChangeRoomPrefix, 3, "PA_ChangingRoom2.png", 0.37f},
        {4, JewelleryChairPrefix, 1, "PA_JW_Chair1.png", 0.7f},
        {5, MakeupChairPrefix, 4, "PA_MKUp_Chair3.png", 0.7f},
        {6, NailChairPrefix, 2, "PA_Nail_Chair1.png", 0.7f},
        {8, HatStationPrefix, 3, "PA_Colorcloth2.png", 0.36f},
        {9, nullptr, 0, "PA_Think_ClothSelectionImg.png", 1.2f},
        {10, nullptr, 0, "PA_Think_ClothPairImg.png", 1},
        {3, ChangeRoomPrefix, 5, "PA_ChangingRoom3.png", 0.37f},
        {8, HatStationPrefix, 1, "PA_Colorcloth1.png", 0.36f},
        {41, nullptr, 0, "PA_Accessories11.png", 1},
        {42, nullptr, 0, "PA_Accessories13.png", 0.9f},
        {43, nullptr, 0, "PA_Accessories8.png", 0.8f},
        {44, nullptr, 0, "PA_Accessories6.png", 0.9f},
        {45, nullptr, 0, "PA_Accessories12.png", 0.9f},
        {46, nullptr, 0, "PA_Accessories7.png", 0.9f},
        {47, nullptr, 0, "PA_Accessories1.png", 0.9f},
        {48, nullptr, 0, "PA_Accessories9.png", 0.9f},
        {49, nullptr, 0, "PA_Accessories2.png", 0.9f},
        {50, nullptr, 0, "PA_Accessories10.png", 0.9f},
        {51, nullptr, 0, "PA_Accessories14.png", 0.9f},
        {52, nullptr, 0, "PA_Accessories15.png", 0.9f},
        {53, nullptr, 0, "PA_Accessories5.png", 0.9f},
        {54, nullptr, 0, "PA_Accessories4.png", 0.9f},
        {55, nullptr, 0, "PA_Think_Doctor.png", 0.9f},
        {56, ShoeSetPrefix, 1, "PA_AccessoriesShoesUp1_19.png", 0.9f},
        {59, ShoeSetPrefix, 2, "PA_AccessoriesShoesUp2_22.png", 0.9f},
        {57, ShoeSetPrefix, 3, "PA_Accessories20.png", 0.9f},
        {58, ShoeSetPrefix, 0, "PA_Accessories21.png", 0.9f},
        {57, ShoeSetPrefix, 1, "PA_AccessoriesShoesUp1_20.png", 0.9f},
        {58, ShoeSetPrefix, 2, "PA_AccessoriesShoesUp2_21.png", 0.9f},
        {60, nullptr, 0, "PA_Accessories3.png", 0.9f},
        {61, nullptr, 0, "PA_Think_Doctor.png", 1},
        {62, nullptr, 0, "PA_Think_Doctor.png", 1},
        {63, nullptr, 0, "PA_Think_Doctor.png", 1},
        {64, nullptr, 0, "PA_Think_Doctor.png", 1},
        {65, nullptr, 0, "PA_Accessories16.png", 0.9f},
        {66, nullptr, 0, "PA_Accessories17.png", 0.9f},
        {67, nullptr, 0, "PA_Accessories18.png", 0.9f},
        {68, nullptr, 0, "PA_Accessories23.png", 0.9f},
        {69, nullptr, 0, "PA_Accessories24.png", 0.9f},
        {70, nullptr, 0, "PA_Accessories25.png", 0.9f},
        // No step, or one without a picture: the default picture and the scale as it was.
        {-1, nullptr, 0, "PA_Accessories3.png", 0.6f},
        {99, nullptr, 0, "PA_Accessories3.png", 0.6f},
        {2, nullptr, 0, "PA_Accessories3.png", 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        // Levels are global and carry over from row to row, so a row whose picture depends on a
        // level sets it here, before the customer exists.
        if (c.prefix) DC_setLevel(c.prefix, 0, c.level);
        // A negative step stands for an empty list, which tests a customer with nothing left to
        // do.
        Character* customer = addActor(1, c.step < 0 ? std::vector<int>{} : std::vector<int>{c.step}, tile(1, 3));
        // Gives the wish a scale that no row with a picture expects. If it is still 0.6
        // afterwards, the step left the scale alone.
        customer->setToolScale(0.6f);
        // The call does more than return a name: it also sets the scales checked below, so it has
        // to come before them.
        EXPECT_EQ(customer->getPopupImage(), c.picture);
        EXPECT_FLOAT_EQ(customer->getWishPicture()->scale(), c.scale);
        EXPECT_FLOAT_EQ(customer->getSideWishPicture()->scale(), c.scale);
        // The shadow is 7.5 percent larger than the wish so that a rim shows around it; a wish at
        // 0.9 has a shadow at 0.9675.
        EXPECT_FLOAT_EQ(customer->getWishShadow()->scale(), c.scale * 1.075f);
        customer->detach();
    }
}

// Follows the reveal in its order: the thinking state starts at once with the shadow shrunk to
// nothing, the exclamation picture appears with the next frame, and the real wish replaces it
// after 0.8 s.
TEST_F(CharacterAnimationTest, TheWishIsRevealedAfterTheThinkingExclamation) {
    Character* customer = addActor(1, {42}, tile(1, 3));
    h.step();
    customer->showNextActivity();
    EXPECT_TRUE(customer->isThinking());
    EXPECT_EQ(customer->getWishShadow()->scale(), 0);
    EXPECT_EQ(playing(customer->getFrontView()), "Think");
    EXPECT_EQ(playing(customer->getSittingView()), "Think");
    h.step();
    EXPECT_EQ(customer->getWishPicture()->pictureName(), "ThinkingExlamation_0.png");
    EXPECT_EQ(customer->getSideWishPicture()->pictureName(), "ThinkingExlamation_0.png");
    // A random idle that comes due while the customer is thinking must leave the thinking
    // animation in place.
    customer->Animation_Random();
    EXPECT_EQ(playing(customer->getFrontView()), "Think");
    // 0.8 s is 48 frames. One has been stepped already and 46 follow here, so the customer is
    // still thinking at frame 47 and the reveal comes with frame 48.
    h.step(framesFor(0.8) - 2);
    EXPECT_TRUE(customer->isThinking());
    h.step();
    EXPECT_FALSE(customer->isThinking());
    // The shadow gets the same picture as the wish, so the three have to change together or the
    // outline would not match.
    for (engine::Sprite* picture :
         {customer->getWishPicture(), customer->getSideWishPicture(), customer->getWishShadow()}) {
        EXPECT_EQ(picture->pictureName(), "PA_Accessories13.png");
    }
    EXPECT_FLOAT_EQ(customer->getWishPicture()->scale(), 0.9f);
    EXPECT_FLOAT_EQ(customer->getWishShadow()->scale(), 0.9f * 1.075f);
}

// With an empty list the call must not enter the thinking state, since there is no wish to end it
// with. The 60 frames exceed the 48 of a normal reveal, so a delayed one would be noticed.
TEST_F(CharacterAnimationTest, WithoutAStepNoWishIsRevealed) {
    Character* customer = addActor(1, {}, tile(1, 3));
    h.step();
    customer->showNextActivity();
    EXPECT_FALSE(customer->isThinking());
    EXPECT_EQ(playing(customer->getFrontView()), "Idle");
    h.step(60);
    EXPECT_EQ(customer->getWishPicture()->pictureName(), "");
}

TEST_F(CharacterAnimationTest, TheSideBubbleIsUsedAtSomePlaces) {
    struct Case {
        int at;
        int index;
        bool side;
    };
    // Place 4 appears twice because there the index decides as well: 6 turns the bubble to the
    // side, while 0 keeps it in front.
    const Case cases[] = {{3, 0, true}, {5, 1, true}, {8, 0, true}, {4, 6, true},
                          {4, 0, false}, {2, 1, false}, {12, 0, false}, {6, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "at " << c.at << " index " << c.index);
        Character* customer = addActor(1, {}, tile(1, 3));
        // Reports the arrival directly instead of walking, which lets the rows use places and
        // indices that have no counterpart on the small map.
        customer->CharacterWalkEnd(c.at, c.index);
        for (engine::Node* node : std::initializer_list<engine::Node*>{
                 customer->getSideHolder(), customer->getSideBar(), customer->getSideTop(),
                 customer->getSideWishPicture()}) {
            EXPECT_EQ(node->isVisible(), c.side);
        }
        // The front parts are the exact opposite of the side parts, so one bubble is shown and not
        // both or neither. The holders follow the same switch although both were built hidden.
        for (engine::Node* node : std::initializer_list<engine::Node*>{
                 customer->getFrontHolder(), customer->getFrontBar(), customer->getFrontTop(),
                 customer->getWishPicture(), customer->getWishShadow()}) {
            EXPECT_EQ(node->isVisible(), !c.side);
        }
        customer->detach();
    }
}

// The floor listens too and counts what reaches it. The actor has to note the tap and still let it
// through, because the floor below relies on receiving it.
TEST_F(CharacterAnimationTest, TheTouchIsRecordedInTheActorsOwnSpaceWithoutBeingSwallowed) {
    Character* customer = addActor(1, {}, tile(1, 3));
    int below = 0;
    auto* listener = engine::TouchListener::create();
    // The counter is a local captured by reference, so the taps have to happen before the test
    // body ends.
    listener->began = [&below](const engine::Touch&) {
        ++below;
        return true;
    };
    floor_->listen(listener);
    h.step();
    // The tap is offset from the customer's position by (5, 30), and that offset is what must be
    // recorded. Had the actor stored the point in the floor's space, its own position would be
    // added to it.
    h.tapAt(customer->position() + engine::Point{5, 30});
    EXPECT_EQ(customer->getTouchPoint(), (engine::Point{5, 30}));
    EXPECT_EQ(below, 1);
}

}  // namespace
}  // namespace actor_test
