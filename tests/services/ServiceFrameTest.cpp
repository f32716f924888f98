/*
 * Puts the frame that all service popups share through one set of tests, run for each entry of
 * serviceCases(), and then checks the title and timing of the late order with a small popup of its
 * own. A test opens a popup on the fixture's ServiceHost, waits for the opening and then moves the
 * game clock to the moments it wants to look at, mostly counted from that opening. Results are
 * read from the popup itself and from the host, which records reports and touches. The fixture
 * keeps a reference to each opened popup, so its fields can still be read after it has left the
 * scene.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "Classes/state/HintAnimation.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/scene/Label.h"
#include "engine/scene/ProgressTimer.h"
#include "engine/scene/Sprite.h"
#include "tests/services/ServiceCases.h"
#include "tests/services/ServiceFixture.h"

using engine::Node;
using engine::Point;

namespace test {
namespace {

constexpr const char* CloseSound = "well come pop up out.mp3";
constexpr const char* SuccessSound = "popup complete particle.mp3";
constexpr int Chair = 2;

class ServiceFrameTest : public ServiceTest, public ::testing::WithParamInterface<ServiceCase> {
protected:
    ServicePopup* openCase() { return open(GetParam().create(), GetParam().station, Chair); }
    // The count runs on through a whole test, so a test that opens several popups has to compare
    // it with a count taken beforehand.
    std::size_t plays(const std::string& file) { return h.audio().playsOf(file).size(); }
};

INSTANTIATE_TEST_SUITE_P(Popups, ServiceFrameTest, ::testing::ValuesIn(serviceCases()),
                         [](const auto& info) { return info.param.name; });

TEST_P(ServiceFrameTest, LeftAloneReportsOnceTwentySecondsAfterItOpens) {
    double added = h.time();
    ServicePopup* popup = openCase();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->tag(), CustomerTag + ServicePopupTagOffset);
    EXPECT_EQ(popup->z(), ServicePopupZ);
    // Between creation and opening the popup is already attached, but its body has no size and its
    // backdrop cannot be seen.
    EXPECT_EQ(popup->body()->scale(), 0);
    EXPECT_EQ(popup->backdrop()->opacity(), 0);
    double opened = untilOpened(*popup);
    EXPECT_NEAR(opened - added, GetParam().opensAfter, Frame + 1e-9);

    // The hearts empty right to left as the bar runs down.
    struct HeartsAt {
        double after;
        bool full[3];
    };
    // Rows must be in rising order, because the clock only moves forward. The pairs 3.55/3.65 and
    // 12.55/12.65 close in on the moments when the right and the left heart empty; the middle
    // heart only has to empty somewhere between 3.65 and 7.65.
    for (const HeartsAt& row : std::vector<HeartsAt>{{3.55, {true, true, true}},
                                                     {3.65, {true, true, false}},
                                                     {7.65, {true, false, false}},
                                                     {12.55, {true, false, false}},
                                                     {12.65, {false, false, false}}}) {
        // Advancing to a moment counted from the opening, rather than by the gap between two rows,
        // keeps frame rounding from adding up.
        h.advance(opened + row.after - h.time());
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(popup->heart(i)->pictureName(), row.full[i] ? "BPCheckUp_Heart.png" : "BPCheckUp_HeartEmpty.png")
                << "heart " << i << " at " << row.after << " s";
        }
    }
    EXPECT_TRUE(popup->isAttached());
    EXPECT_TRUE(host->reports.empty());

    // The limit is in frames: 30 * 60 is thirty seconds, well beyond the twenty the bar takes.
    ASSERT_TRUE(h.runUntil([&] { return !host->reports.empty(); }, 30 * 60));
    ASSERT_EQ(host->reports.size(), 1u);
    EXPECT_NEAR(host->reports[0].time - opened, ServicePopup::TimeBarSeconds, Frame + 1e-9);
    EXPECT_EQ(host->reports[0].station, GetParam().station);
    EXPECT_EQ(host->reports[0].chair, Chair);
    // Gone at once, with no closing animation.
    EXPECT_EQ(popup->parent(), nullptr);
    EXPECT_EQ(popup->body()->scale(), 1);
    EXPECT_TRUE(h.logged("Time Over"));
    EXPECT_EQ(plays(CloseSound), 1u);
    EXPECT_EQ(plays(SuccessSound), 0u);

    // Gives a second report time to turn up; the popup is still alive here, held by the fixture.
    h.advance(3);
    EXPECT_EQ(host->reports.size(), 1u);
}

// The report follows the start of the success sequence by 1.0 s, and the bar ends at 20 s. A
// success starting at 18.6 reports at 19.6, before the bar ends; one starting at 19.6 would report
// at 20.6, so time over comes first. Either way exactly one report may arrive.
TEST_P(ServiceFrameTest, AWinInTheLastSecondReportsOnce) {
    const ServiceCase& game = GetParam();
    struct Timing {
        const char* what;
        // When the success sequence starts, after the opening.
        double successAt;
        bool timeOverFirst;
    };
    for (const Timing& row : std::vector<Timing>{{"success reports at 19.6 s", 18.6, false},
                                                 {"time over at 20 s cuts the success short", 19.6, true}}) {
        SCOPED_TRACE(row.what);
        // Both rows share one host and one audio recording, so the expectations below are
        // differences from these counts.
        std::size_t reportsBefore = host->reports.size();
        std::size_t closesBefore = plays(CloseSound);
        std::size_t successesBefore = plays(SuccessSound);
        h.clearLogs();
        ServicePopup* popup = openCase();
        double opened = untilOpened(*popup);
        // The solver is given the time of the winning move, not of the success. For nail polish,
        // with a win delay of 1.0, a success at 18.6 means a last move 17.6 s after the opening.
        double won = game.solve(h, *popup, opened + row.successAt - game.winDelay);
        EXPECT_NEAR(won - opened, row.successAt - game.winDelay, 2 * Frame);
        EXPECT_TRUE(host->reports.size() == reportsBefore) << "reported before the end";

        // At 23 s both possible report times, 20 and 20.6, have passed, so a double report would
        // be seen.
        h.advance(opened + 23 - h.time());
        ASSERT_EQ(host->reports.size(), reportsBefore + 1);
        double reportedAt = host->reports.back().time - opened;
        EXPECT_EQ(plays(SuccessSound), successesBefore + 1);
        EXPECT_EQ(plays(CloseSound), closesBefore + 1);
        if (row.timeOverFirst) {
            EXPECT_NEAR(reportedAt, ServicePopup::TimeBarSeconds, Frame + 1e-9);
            EXPECT_TRUE(h.logged("Time Over"));
        } else {
            // Counted from the measured win, so the two frames of slack allowed to the solver do
            // not loosen this check.
            EXPECT_NEAR(reportedAt, won - opened + game.winDelay + 1.0, Frame + 1e-9);
            EXPECT_FALSE(h.logged("Time Over"));
            EXPECT_EQ(popup->body()->scale(), 0) << "the body closes before the report";
        }
        EXPECT_EQ(popup->parent(), nullptr);
    }
}

TEST_P(ServiceFrameTest, TheBackKeyDoesNothing) {
    ServicePopup* popup = openCase();
    // The games that open late call the step that switches the back key on EnableKeyBack.
    const char* switchOn = GetParam().opensAfter > 0.1 ? "EnableKeyBack" : "EnabledKeyBack";
    EXPECT_TRUE(popup->hasCall(switchOn)) << "the back key is switched on by " << switchOn;
    // The key listener must still be off 0.9 s after creation, whichever of the two calls is going
    // to switch it on.
    h.advance(0.9);
    EXPECT_FALSE(popup->keyListener()->isEnabled()) << "on 1.0 s after creation";
    // A popup that opens after 0.1 s has long been open here, so for it this gives roughly the
    // present time, not the opening. The 1.5 s added below leads past the switching on in both
    // cases.
    double opened = untilOpened(*popup);
    h.advance(opened + 1.5 - h.time());
    ASSERT_TRUE(popup->keyListener()->isEnabled());
    float bar = popup->timeBar()->percentage();
    h.pressBack();
    h.step(30);
    EXPECT_TRUE(popup->isAttached());
    EXPECT_EQ(popup->body()->scale(), 1);
    EXPECT_LT(popup->timeBar()->percentage(), bar) << "the time bar runs on";
    EXPECT_TRUE(host->reports.empty());
    EXPECT_TRUE(h.sceneChanges().size() <= 1u);
}

TEST_P(ServiceFrameTest, NoTouchReachesTheFloorWhileThePopupIsOpen) {
    Point centre{568, 320};
    h.tapAt(centre);
    ASSERT_EQ(host->touchesReached, 1) << "the host must hear touches for this test to mean anything";

    ServicePopup* popup = openCase();
    // Each drag starts with one touch, so any that got through would raise the host's count above
    // the 1 left by the first tap. The spots include two far out towards opposite corners, so it
    // is not enough for the body alone to stop touches.
    auto tapAround = [&](const char* when) {
        for (Point at : {centre, Point{5, 5}, Point{1130, 635}, Point{340, 316}, Point{740, 280}}) {
            h.drag({at, at + Point{30, -20}});
            h.step();
        }
        EXPECT_EQ(host->touchesReached, 1) << when;
    };
    tapAround("while closed, before the opening");
    double opened = untilOpened(*popup);
    tapAround("while growing in");
    // A last move time of 0 has already passed, so the solver does not hold the winning move back.
    GetParam().solve(h, *popup, 0);
    // Right after the winning move: the perfume's pour lock is on, and every game waits for its
    // success sequence.
    tapAround("right after the win");
    // Fifteen seconds is short of the bar's twenty, so a popup that is gone by now was closed by
    // its success and not by time over.
    h.advance(opened + 15 - h.time());
    EXPECT_EQ(popup->parent(), nullptr);
    h.tapAt(centre);
    EXPECT_EQ(host->touchesReached, 2) << "the floor hears touches again once the popup is gone";
}

TEST_P(ServiceFrameTest, OnlyTheTaggedPicturesJumpWhenItOpens) {
    ServicePopup* popup = openCase();
    // Heights are taken before the opening; children added later have no entry and are skipped
    // below.
    std::map<const Node*, float> restingY;
    for (Node* child : popup->body()->children()) restingY[child] = child->y();
    double opened = untilOpened(*popup);
    h.advance(opened + 0.5 - h.time());

    int jumping = 0;
    for (Node* child : popup->body()->children()) {
        auto resting = restingY.find(child);
        if (resting == restingY.end()) continue;
        bool moved = std::abs(child->y() - resting->second) > 1;
        // A nonzero tag marks a picture that jumps. The check works both ways: untagged pictures
        // must stay where they are.
        EXPECT_EQ(moved, child->tag() != 0) << child->className() << " tag " << child->tag();
        jumping += moved;
    }
    EXPECT_EQ(jumping, GetParam().jumping);
    EXPECT_EQ(popup->popupBack()->y(), 320);
    EXPECT_EQ(popup->title()->y(), restingY[popup->title()]);
}

// Covers two moments of removal: in the middle of play, with the bar running, and right after the
// win, with the success sequence still to come. The fixture's references keep both popups alive,
// so a timer left running could still report.
TEST_P(ServiceFrameTest, APopupRemovedFromOutsideReportsNothing) {
    ServicePopup* left = openCase();
    untilOpened(*left);
    h.advance(2);
    left->detach();

    ServicePopup* won = openCase();
    untilOpened(*won);
    GetParam().solve(h, *won, 0);
    won->detach();

    // Longer than the full time bar, so neither the bar nor the success sequence can still be on
    // its way.
    h.advance(25);
    EXPECT_TRUE(host->reports.empty());
}

// A popup built in the late order, as the hat and cloth-selection games are.
class LatePopup : public ServicePopup {
public:
    LatePopup() : ServicePopup({"CHOOSE A PATTERN", {564, 555}, Order::Late, "Quillmere : LatePopup"}) {}
    static LatePopup* create() { return engine::create<LatePopup>(); }

protected:
    void buildGame() override { addPicture("EP_Side_Panel.png", {340, 265}, 1); }
    // With empty touch handlers the game cannot be won, so only the time bar can end it.
    void onTouchesBegan(const engine::Touch&) override {}
    void onTouchesMoved(const engine::Touch&) override {}
    void onTouchesEnded(const engine::Touch&) override {}
};

class ServiceFrameLookTest : public ServiceTest {};

TEST_F(ServiceFrameLookTest, TheTitleIsTranslatedExceptInTheLateOrder) {
    LanguageID = 1;
    // LanguageID 1 picks the second entry of a row. Both titles have a translation here, so the
    // late popup showing English is down to its order and not to a gap in the table.
    towerPositions["Mix The Right Chemicals"] = engine::ValueVector{"Mix", "Mischen", "", "", "", "", "", ""};
    towerPositions["CHOOSE A PATTERN"] = engine::ValueVector{"Choose", "Wahlen", "", "", "", "", "", ""};

    ServicePopup* standard = open(PerfumePopup::create(), 6, 0);
    EXPECT_EQ(standard->title()->text(), "Mischen");
    EXPECT_TRUE(standard->title()->isSystemFont());
    EXPECT_EQ(standard->title()->fontSize(), 50);
    EXPECT_EQ(standard->title()->position(), (Point{570, 560}));
    // Removed before its bar runs out, so that the first report below belongs to the late popup.
    standard->detach();

    double added = h.time();
    ServicePopup* late = open(LatePopup::create(), 8, 1);
    EXPECT_EQ(late->title()->text(), "CHOOSE A PATTERN");
    EXPECT_EQ(late->title()->fontSize(), 55);
    EXPECT_EQ(late->title()->box(), (engine::Size{600, 55}));
    EXPECT_NEAR(untilOpened(*late) - added, 1.0, Frame + 1e-9);
    ASSERT_TRUE(h.runUntil([&] { return !host->reports.empty(); }, 25 * 60));
    // Counted from creation: 1.0 s until the opening plus the 20 s of the bar.
    EXPECT_NEAR(host->reports[0].time - added, 21.0, Frame + 1e-9);
    EXPECT_EQ(host->reports[0].station, 8);
    EXPECT_EQ(host->reports[0].chair, 1);
}

}  // namespace
}  // namespace test
