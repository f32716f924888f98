#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

#include "engine/base/Value.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PropertyList.h"

namespace {

class AssetTranslationTable : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FileUtils files(PLOVENHART_ASSETS);
        auto loaded = engine::loadPropertyList(files, "Multilanguage.plist");
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        table_ = loaded.value();
        ASSERT_TRUE(table_.isMap());
    }

    engine::Value table_;
};

TEST_F(AssetTranslationTable, EveryTextHasEightLanguagesTellingThemApart) {
    // 241 texts the game translates and 12 whose lookup is uncertain.
    EXPECT_EQ(table_.asMap().size(), 253u);
    std::array<int, 8> translated{};
    for (const auto& [key, value] : table_.asMap()) {
        SCOPED_TRACE("key \"" + key + "\"");
        ASSERT_TRUE(value.isVector());
        ASSERT_EQ(value.asVector().size(), 8u);
        EXPECT_EQ(value.asVector()[0].asString(), key);
        for (std::size_t k = 1; k < 8; ++k) {
            ASSERT_TRUE(value.asVector()[k].isString());
            const std::string& text = value.asVector()[k].asString();
            EXPECT_FALSE(text.empty()) << "language " << k;
            if (text != key) ++translated[k];
        }
    }
    // Prices and a few words ("Combo!", "Eyeliner") read the same; nearly all others differ.
    for (std::size_t k = 1; k < 8; ++k) EXPECT_GT(translated[k], 220) << "language " << k;
    for (const char* english : {"WaitingChair", "Upgrade To GetA Better Design"}) {
        EXPECT_FALSE(table_.has(english)) << english << " is shown in English in every language";
    }
}

TEST_F(AssetTranslationTable, KeysKeepWhitespaceCaseAndEscapesExactly) {
    // Keys differ only by a blank, by case or by a newline; the reader must not fold them.
    const char* const exact[] = {
        "Level",
        "Level ",
        "LEVEL",
        "POWER UP UNLOCK AT LEVEL ",
        " Inch",
        "Tap on the customer",
        "Tap on the Customer",
        "Watch Ad To\n  Pick One More",
        "Ad Will be\nAvailable in",
        "Take the coins & check out the customer",
        "Rate Us & Give Your Precious Review!",
        "Don't Loose Customer",
        "\u20B9 80",
    };
    for (const char* key : exact) {
        SCOPED_TRACE(std::string("key \"") + key + "\"");
        ASSERT_TRUE(table_.has(key));
        EXPECT_EQ(table_[key].asVector().at(0).asString(), key);
        // Translations keep the blanks and line breaks that the layout builds on.
        const std::string text(key);
        const std::string german = table_[key].asVector().at(3).asString();
        EXPECT_EQ(german.front() == ' ', text.front() == ' ') << german;
        EXPECT_EQ(german.back() == ' ', text.back() == ' ') << german;
        EXPECT_EQ(std::count(german.begin(), german.end(), '\n'), std::count(text.begin(), text.end(), '\n')) << german;
    }
    EXPECT_FALSE(table_.has("Watch Ad To Pick One More"));
    EXPECT_FALSE(table_.has("Take the coins &amp; check out the customer"));
}

}  // namespace
