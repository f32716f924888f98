/*
 * Checks the language picker and the texts that follow from it. The language lives in two places,
 * the global LanguageID and the stored setting, and the tests set or compare both where it
 * matters. SetUp loads the translation table, translated() looks up the expected wording in it,
 * and openFromMap brings up a popup through its side button on the map. Beyond picking a flag, the
 * suites check which font a popup's title takes and walk the menu screens in eight languages,
 * looking for texts that were logged as missing from the table.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/meta/AchievmentPopup.h"
#include "Classes/meta/DailyChallenge.h"
#include "Classes/meta/DailyReward.h"
#include "Classes/meta/LanguageSelection.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/MainScreen.h"
#include "Classes/meta/RateUsPopup.h"
#include "Classes/meta/SettingsPopup.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/MultiLanguage.h"
#include "engine/director/Director.h"
#include "engine/resource/PropertyList.h"
#include "engine/resource/Texture.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "engine/store/Store.h"
#include "tests/meta/MetaFixture.h"

namespace {

using engine::Color3B;
using engine::Director;

constexpr Color3B Grey{75, 75, 75};

class LanguageTest : public meta_test::MetaTest {
protected:
    // Fills the global towerPositions with the table from the property list: the text is the key
    // and its row holds one wording per language. If the file fails to load, the fatal assertion
    // keeps the test body from running.
    void SetUp() override {
        meta_test::MetaTest::SetUp();
        auto table = engine::loadPropertyList(Director::get().files(), "Multilanguage.plist");
        ASSERT_TRUE(table) << table.error();
        towerPositions = table.value().asMap();
    }

    // LanguageID is a global and outlives the fixture, so it goes back to 0 or the next test would
    // start in this one's language.
    void TearDown() override {
        LanguageID = 0;
        meta_test::MetaTest::TearDown();
    }

    void openMap() {
        map = run<LevelScreen>(LevelScreen::createScene());
        h.advance(2.5);
    }

    // Opens a side button's popup from the map and waits until it has arrived.
    template <class T>
    T* openFromMap(LevelScreen::SideButton button, int view) {
        EXPECT_TRUE(h.tap(map->sideButton(button)));
        // The button needs a moment before the popup becomes a child of the map. The longer wait
        // further down lets it finish arriving, so that its parts can be tapped.
        h.advance(0.6);
        T* popup = dynamic_cast<T*>(map->childByTag(LevelScreen::ViewTag(view)));
        // A function that returns a value cannot use the fatal form, so this only records the
        // failure and the callers check for null themselves.
        EXPECT_NE(popup, nullptr);
        h.advance(2.6);
        return popup;
    }

    // The language number is the index into the text's row, so language 2 takes the third entry.
    static std::string translated(const std::string& text, int language) {
        return towerPositions.at(text).asVector().at(static_cast<std::size_t>(language)).asString();
    }

    LevelScreen* map = nullptr;
};

TEST(LanguageFlags, PositionsAndLanguagesMapBothWays) {
    // The flags are not in the order of the language numbers: position 1 holds language 3, and
    // position 3 holds language 5.
    const int languageAt[] = {0, 3, 2, 5, 1, 4, 7, 6};
    for (int position = 0; position < LanguageSelection::FlagCount; ++position) {
        EXPECT_EQ(LanguageSelection::LanguageAtFlag[static_cast<std::size_t>(position)], languageAt[position]);
    }
    struct Case {
        int id;
        int position;
    };
    // The way back is the inverse of the table above, so language 3 gives position 1. Numbers
    // outside 0 to 7 fall back to position 0.
    for (Case c : {Case{0, 0}, Case{1, 4}, Case{2, 2}, Case{3, 1}, Case{4, 5}, Case{5, 3}, Case{6, 7}, Case{7, 6},
                   Case{8, 0}, Case{-1, 0}, Case{100, 0}}) {
        EXPECT_EQ(LanguageSelection::getLanguageID(c.id), c.position) << "language " << c.id;
    }
}

TEST_F(LanguageTest, TheStoredLanguageIsGreyed) {
    struct Case {
        int stored;
        int greyed;
    };
    // Language 1 sits at position 4, so that is the flag to be grey. The damaged values 9 and -3
    // must grey the first flag instead of none.
    for (Case c : {Case{0, 0}, Case{1, 4}, Case{6, 7}, Case{9, 0}, Case{-3, 0}}) {
        SCOPED_TRACE("stored " + std::to_string(c.stored));
        SetMultilanguage(c.stored);
        openMap();
        LanguageSelection* popup = openFromMap<LanguageSelection>(LevelScreen::Language, LevelScreen::LanguageView);
        ASSERT_NE(popup, nullptr);
        for (int position = 0; position < LanguageSelection::FlagCount; ++position) {
            EXPECT_EQ(popup->flag(position)->tint(), position == c.greyed ? Grey : Color3B::WHITE) << position;
        }
    }
}

TEST_F(LanguageTest, APickStoresTheLanguageAndPutsUpATranslatedMap) {
    openMap();
    LanguageSelection* popup = openFromMap<LanguageSelection>(LevelScreen::Language, LevelScreen::LanguageView);
    ASSERT_NE(popup, nullptr);
    engine::Scene* before = Director::get().runningScene();
    // Flag 4 is language 1. The tap must change the global, the stored setting and the tints at
    // once, before the scene is replaced.
    ASSERT_TRUE(h.tap(popup->flag(4)));
    EXPECT_EQ(LanguageID, 1);
    EXPECT_EQ(GetMultilanguage(), 1);
    EXPECT_EQ(popup->flag(4)->tint(), Grey);
    EXPECT_EQ(popup->flag(0)->tint(), Color3B::WHITE);
    // Brackets the change of scene: the old one is still running 0.9 s after the tap and has been
    // replaced by 1.1 s.
    h.advance(0.9);
    EXPECT_EQ(Director::get().runningScene(), before);
    h.advance(0.2);
    ASSERT_NE(Director::get().runningScene(), before);
    EXPECT_EQ(h.sceneChanges().back().transition, engine::Transition::none());
    // The pick puts up a new scene with its own map, so the fixture's pointer is fetched again and
    // no longer refers to the old one.
    map = runningLayer<LevelScreen>();
    ASSERT_NE(map, nullptr);
    EXPECT_FALSE(h.drawnLabels(translated("Daily Challenges", 1)).empty());
    EXPECT_TRUE(h.drawnLabels("Daily Challenges").empty());
}

TEST_F(LanguageTest, TheGreyFlagAndTheEmptyPanelDoNothing) {
    SetMultilanguage(3);
    // Both copies are set so that the running language and the stored one agree, as they do after
    // a real pick.
    LanguageID = 3;
    openMap();
    LanguageSelection* popup = openFromMap<LanguageSelection>(LevelScreen::Language, LevelScreen::LanguageView);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(h.tap(popup->flag(1)));
    h.tapAt({568, 560});
    // A real pick replaces the scene about a second after the tap, so the wait goes past that to
    // catch a late change.
    h.advance(1.5);
    EXPECT_EQ(runningLayer<LevelScreen>(), map);
    EXPECT_EQ(LanguageID, 3);
    EXPECT_EQ(popup->flag(1)->tint(), Grey);
}

TEST_F(LanguageTest, CloseBringsTheMapBackUnchanged) {
    openMap();
    LanguageSelection* popup = openFromMap<LanguageSelection>(LevelScreen::Language, LevelScreen::LanguageView);
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(h.tap(popup->closeButton()));
    h.advance(0.9);
    EXPECT_EQ(map->childByTag(LevelScreen::ViewTag(LevelScreen::LanguageView)), nullptr);
    EXPECT_EQ(map->currentViewId(), LevelScreen::MapView);
    EXPECT_EQ(runningLayer<LevelScreen>(), map);
    EXPECT_EQ(LanguageID, 0);
}

// Every text on the menu screens is in the table, in every language: a text the table lacks is
// logged as it is shown.
class EveryLanguage : public LanguageTest, public ::testing::WithParamInterface<int> {
protected:
    // Returns the texts in the running scene that also stand in the log. A label counts as missing
    // from the table only when a log line equals its whole text.
    std::vector<std::string> untranslated() const {
        std::vector<std::string> logs = h.logs();
        std::vector<std::string> missing;
        collect(Director::get().runningScene(), logs, missing);
        return missing;
    }

    static void collect(engine::Node* node, const std::vector<std::string>& logs, std::vector<std::string>& missing) {
        if (auto* label = dynamic_cast<engine::Label*>(node)) {
            if (std::find(logs.begin(), logs.end(), label->text()) != logs.end()) missing.push_back(label->text());
        }
        // Walks the whole tree without asking whether a node is visible, so hidden labels are
        // checked as well.
        for (engine::Node* child : node->children()) collect(child, logs, missing);
    }
};

// In another language a popup's title takes the system font, except where the popup keeps its
// title in the game's own font.
struct TitleFontCase {
    const char* name;
    engine::Scene* (*scene)();
    // The table's key for the title; the test looks for its translation on the screen, not for
    // this text.
    const char* title;
    bool systemFont;
};

class TitleFont : public LanguageTest, public ::testing::WithParamInterface<TitleFontCase> {
protected:
    // Searches depth first and returns the first label with exactly this text, or null when there
    // is none.
    static engine::Label* labelShowing(engine::Node* node, const std::string& text) {
        if (auto* label = dynamic_cast<engine::Label*>(node); label && label->text() == text) return label;
        for (engine::Node* child : node->children()) {
            if (engine::Label* found = labelShowing(child, text)) return found;
        }
        return nullptr;
    }
};

TEST_P(TitleFont, FollowsTheLanguageUnlessThePopupKeepsItsOwn) {
    const TitleFontCase& c = GetParam();
    LanguageID = 2;
    // The popup is run as a scene of its own, without the map, so the title can be looked up after
    // a single frame.
    engine::Scene* scene = c.scene();
    Director::get().runWithScene(scene);
    h.step();
    engine::Label* title = labelShowing(scene, translated(c.title, 2));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->isSystemFont(), c.systemFont);
    EXPECT_EQ(title->font(), c.systemFont ? "Arial Rounded MT Bold" : "Montserrat-Bold.otf");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TitleFont,
    ::testing::Values(TitleFontCase{"daily_reward", DailyReward::createScene, "DAILY REWARD", true},
                      TitleFontCase{"achievements", AchievmentPopup::createScene, "Achievements", true},
                      TitleFontCase{"daily_challenge", DailyChallenge::createScene, "Daily Challenges", false},
                      TitleFontCase{"language_selection", LanguageSelection::createScene, "Language Selection", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(EveryLanguage, TheMenuScreensShowNoMissingText) {
    // The global and the stored setting are set together, so a screen shows the same language
    // whichever of the two it reads.
    LanguageID = GetParam();
    SetMultilanguage(GetParam());
    run<MainScreen>(MainScreen::createScene());
    h.advance(2);
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the missing texts themselves.
    EXPECT_EQ(untranslated(), std::vector<std::string>{}) << "title screen";

    openMap();
    EXPECT_EQ(untranslated(), std::vector<std::string>{}) << "map";
    SettingsPopup* settings = openFromMap<SettingsPopup>(LevelScreen::Settings, LevelScreen::SettingsView);
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(untranslated(), std::vector<std::string>{}) << "settings";
    ASSERT_TRUE(h.tap(settings->rateUsButton()));
    h.advance(2);
    ASSERT_NE(layerOf<RateUsPopup>(settings), nullptr);
    EXPECT_EQ(untranslated(), std::vector<std::string>{}) << "rate-us";
    ASSERT_TRUE(h.tap(layerOf<RateUsPopup>(settings)->laterButton()));
    h.advance(1);
    ASSERT_TRUE(h.tap(settings->closeButton()));
    h.advance(2.5);

    auto* picker = openFromMap<LanguageSelection>(LevelScreen::Language, LevelScreen::LanguageView);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(untranslated(), std::vector<std::string>{}) << "language selection";
    for (int position = 0; position < LanguageSelection::FlagCount; ++position) {
        // A placeholder texture means that the flag's picture was not found, which a check of the
        // texts alone would not notice.
        EXPECT_FALSE(picker->flag(position)->texture()->isPlaceholder()) << "flag " << position + 1 << " is drawn";
    }
}

// The upper end is not included, so this runs languages 0 to 7, one for each flag.
INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, ::testing::Range(0, 8));

}  // namespace
