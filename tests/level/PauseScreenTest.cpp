/*
 * Opens the pause screen over level 1 by tapping the floor's pause button, then checks its
 * switches, its buttons, the back key and its translated texts. The tests move time on through the
 * harness, and the length of each wait decides whether a tap lands while input is shut and whether
 * a delayed effect has already happened. Music, effects and language are globals shared with the
 * screens, so the fixture puts them back afterwards. A test calls open() before it uses scene,
 * floor or pause.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/level/LevelGeneration.h"
#include "Classes/level/PauseScreen.h"
#include "Classes/level/PlayArea.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/SettingsPopup.h"
#include "Classes/state/ExitPopup.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/resource/PropertyList.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::Director;
using engine::Point;

// The pause screen as the floor's pause button opens it over a level in play.
class PauseScreenTest : public meta_test::MetaTest {
protected:
    // These globals outlive a test: a switch left off, or the last language of the loop, would
    // leak into the next one.
    void TearDown() override {
        music = effects = 1;
        LanguageID = 0;
        meta_test::MetaTest::TearDown();
    }

    // May be called again within a test: the running scene is then replaced, and scene, floor and
    // pause point into the new one. The checks here are EXPECTs because gtest's ASSERT macros need
    // a function returning void, so a screen that fails to open comes back as null.
    PauseScreen* open() {
        WhichLevel = 1;
        LevelGeneration().generateLevel();
        isHintAvailable = false;
        scene = PlayArea::createScene();
        if (Director::get().runningScene()) {
            Director::get().replaceScene(scene);
        } else {
            Director::get().runWithScene(scene);
        }
        h.step();
        floor = dynamic_cast<PlayArea*>(scene->children().front());
        // The floor takes no touches for its first six seconds.
        h.advance(6.1);
        EXPECT_TRUE(h.tap(floor->getPauseButton()));
        pause = dynamic_cast<PauseScreen*>(floor->childByTag(PlayArea::PauseScreenTag));
        EXPECT_NE(pause, nullptr);
        h.advance(2.5);
        return pause;
    }

    engine::Scene* scene = nullptr;
    PlayArea* floor = nullptr;
    PauseScreen* pause = nullptr;
};

struct SwitchCase {
    const char* name;
    PauseScreen::SwitchKind kind;
    bool startsOn;
};

class PauseSwitch : public PauseScreenTest, public ::testing::WithParamInterface<SwitchCase> {
protected:
    int& state() { return GetParam().kind == PauseScreen::MusicSwitch ? music : effects; }
    float volume() {
        return GetParam().kind == PauseScreen::MusicSwitch ? h.audio().musicVolume() : h.audio().effectsVolume();
    }
    // Checks the stored value, the pictures, the label and the volume together, so a switch that
    // changes its look but not the sound, or the reverse, fails.
    void expectState(bool on) {
        const PauseScreen::Switch& view = pause->switchOf(GetParam().kind);
        engine::Size size = view.panel->size();
        std::string kind = GetParam().kind == PauseScreen::MusicSwitch ? "Music" : "Sound";
        EXPECT_EQ(state(), on ? 1 : 0);
        EXPECT_EQ(view.panel->pictureName(), on ? "Settings_PanelOn.png" : "Settings_PanelOff.png");
        EXPECT_EQ(view.knob->pictureName(), "Settings_" + kind + (on ? "On.png" : "Off.png"));
        // The knob stands 15 from one end and the label is moved 15 from the middle, away from the
        // knob. On a panel 100 wide, on puts the knob at x 85 and the label at 35; off puts them
        // at 15 and 65.
        EXPECT_EQ(view.knob->position(), (on ? Point{size.width - 15, size.height / 2} : Point{15, size.height / 2}));
        EXPECT_EQ(view.label->text(), on ? "On" : "Off");
        EXPECT_EQ(view.label->outlineColor(), on ? (engine::Color4B{0, 255, 0, 255}) : engine::Color4B::BLACK);
        EXPECT_EQ(view.label->position(), (Point{size.width / 2 + (on ? -15.0f : 15.0f), size.height / 2}));
        // Here off is silence itself.
        EXPECT_FLOAT_EQ(volume(), on ? 1.0f : 0.0f);
    }
};

TEST_P(PauseSwitch, ShowsTheSwitchAndTogglesItOnceForADoubleTap) {
    const SwitchCase& c = GetParam();
    state() = c.startsOn ? 1 : 0;
    open();
    expectState(c.startsOn);
    ASSERT_TRUE(h.tap(pause->switchOf(c.kind).panel));
    expectState(!c.startsOn);
    // An accepted switch tap shuts input for half a second. The tap at 0.3 s falls inside that
    // time and must change nothing; the one at 0.6 s comes after it and flips the switch back.
    h.advance(0.3);
    h.tapAt(*h.tapPoint(pause->switchOf(c.kind).panel));
    expectState(!c.startsOn);
    h.advance(0.3);
    ASSERT_TRUE(h.tap(pause->switchOf(c.kind).panel));
    expectState(c.startsOn);
}

INSTANTIATE_TEST_SUITE_P(Both, PauseSwitch,
                         ::testing::Values(SwitchCase{"MusicOn", PauseScreen::MusicSwitch, true},
                                           SwitchCase{"MusicOff", PauseScreen::MusicSwitch, false},
                                           SwitchCase{"SoundOn", PauseScreen::SoundSwitch, true},
                                           SwitchCase{"SoundOff", PauseScreen::SoundSwitch, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PauseScreenTest, ADoubleResumeResumesOnce) {
    open();
    EXPECT_TRUE(floor->isPaused());
    ASSERT_TRUE(h.tap(pause->resumeButton()));
    // The resume takes effect one second after the first tap: still paused at 0.95 s, running at
    // 1.05 s. If the tap at 0.3 s restarted the wait, the screen would stay until 1.3 s.
    h.advance(0.3);
    h.tapAt(*h.tapPoint(pause->resumeButton()));
    h.advance(0.65);
    EXPECT_TRUE(floor->isPaused());
    EXPECT_EQ(floor->childByTag(101011), pause);
    h.advance(0.1);
    EXPECT_FALSE(floor->isPaused());
    EXPECT_EQ(floor->childByTag(101011), nullptr);
    EXPECT_EQ(callsOf("adhide").size(), 1u);
}

// A switch tapped in the second before the screen goes away shuts all input for half a second;
// the game must take taps again once that half second is over.
TEST_F(PauseScreenTest, ASwitchTappedJustBeforeResumingLeavesTheFloorAnsweringTaps) {
    open();
    ASSERT_TRUE(h.tap(pause->resumeButton()));
    // With the resume tapped at 0, the switch tap at 0.7 s shuts input until 1.2 s, while the
    // screen goes at 1.0 s. Input therefore has to open again after the screen that shut it is
    // gone.
    h.advance(0.7);
    ASSERT_TRUE(h.tap(pause->switchOf(PauseScreen::MusicSwitch).panel));
    EXPECT_EQ(music, 0);
    h.advance(1.5);
    ASSERT_EQ(floor->childByTag(PlayArea::PauseScreenTag), nullptr);
    EXPECT_FALSE(floor->isPaused());
    ASSERT_TRUE(h.tap(floor->getPauseButton()));
    EXPECT_NE(floor->childByTag(PlayArea::PauseScreenTag), nullptr) << "the pause button does not answer";
}

TEST_F(PauseScreenTest, TheBackKeyDoesNothing) {
    open();
    h.pressBack();
    // Longer than the second a resume takes, so one started by the key would show.
    h.advance(1.5);
    EXPECT_EQ(floor->childByTag(101011), pause);
    EXPECT_TRUE(floor->isPaused());
    EXPECT_EQ(Director::get().runningScene(), scene);
}

TEST_F(PauseScreenTest, OptionsOpensTheSettingsAndTheScreenWaitsForThem) {
    open();
    ASSERT_TRUE(h.tap(pause->optionsButton()));
    auto* settings = dynamic_cast<SettingsPopup*>(pause->childByTag(PauseScreen::SettingsTag));
    ASSERT_NE(settings, nullptr);
    h.advance(2.5);
    // The resume button lies under the settings' backdrop and the screen ignores taps meanwhile.
    h.tapAt(*h.tapPoint(pause->resumeButton()));
    h.advance(1.5);
    EXPECT_EQ(floor->childByTag(101011), pause);
    ASSERT_TRUE(h.tap(settings->closeButton()));
    h.advance(1.0);
    EXPECT_EQ(pause->childByTag(PauseScreen::SettingsTag), nullptr);
    EXPECT_EQ(floor->childByTag(101011), pause) << "closing the settings only takes them away";
    h.advance(1.5);
    ASSERT_TRUE(h.tap(pause->resumeButton()));
    h.advance(1.1);
    EXPECT_FALSE(floor->isPaused());
}

TEST_F(PauseScreenTest, TheLevelButtonLeavesThroughTheExitPopup) {
    open();
    ASSERT_TRUE(h.tap(pause->levelButton()));
    ExitPopup* exit = layerOf<ExitPopup>(pause);
    ASSERT_NE(exit, nullptr);
    h.advance(1.0);
    ASSERT_TRUE(h.tap(exit->yeahButton()));
    h.advance(1.0);
    EXPECT_NE(runningLayer<LevelScreen>(), nullptr);
}

// Every text of the pause screen, the exit popup and the settings over it is in the table.
TEST_F(PauseScreenTest, NoTextIsMissingInAnyLanguage) {
    auto table = engine::loadPropertyList(Director::get().files(), "Multilanguage.plist");
    ASSERT_TRUE(table) << table.error();
    // The texts are looked up in this global, so the table has to be in place before a screen is
    // opened.
    towerPositions = table.value().asMap();
    for (int language = 0; language < 8; ++language) {
        SCOPED_TRACE("language " + std::to_string(language));
        LanguageID = language;
        h.clearLogs();
        std::vector<std::string> shown;
        // Walks the tree under the scene with its own stack and gathers the text of each label,
        // hidden or not. It reads scene when called, so after the second open() it walks the new
        // one.
        auto collect = [&] {
            std::vector<engine::Node*> nodes{scene};
            while (!nodes.empty()) {
                engine::Node* node = nodes.back();
                nodes.pop_back();
                if (auto* label = dynamic_cast<engine::Label*>(node)) shown.push_back(label->text());
                for (engine::Node* child : node->children()) nodes.push_back(child);
            }
        };
        open();
        ASSERT_TRUE(h.tap(pause->levelButton()));
        h.advance(1.0);
        ASSERT_NE(layerOf<ExitPopup>(pause), nullptr);
        collect();
        // Starts afresh, as the first pause screen still has the exit popup over it.
        open();
        ASSERT_TRUE(h.tap(pause->optionsButton()));
        h.advance(2.0);
        ASSERT_NE(pause->childByTag(PauseScreen::SettingsTag), nullptr);
        collect();
        std::vector<std::string> logs = h.logs();
        // This relies on a text without an entry being logged as it stands: a label equal to a log
        // line counts as untranslated.
        for (const std::string& text : shown) {
            EXPECT_EQ(std::count(logs.begin(), logs.end(), text), 0) << "\"" << text << "\" is not translated";
        }
        // Keeps the loop above from passing for nothing: here the translated word must be on show
        // and the English one must not.
        if (language == 3) {
            EXPECT_NE(std::find(shown.begin(), shown.end(), MultiLanguage("Options")), shown.end());
            EXPECT_EQ(std::find(shown.begin(), shown.end(), "Options"), shown.end());
        }
    }
}

}  // namespace
