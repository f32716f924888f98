#include <gtest/gtest.h>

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
    // 243 texts the game translates and 12 whose lookup is uncertain.
    EXPECT_EQ(table_.asMap().size(), 255u);
    for (const auto& [key, value] : table_.asMap()) {
        SCOPED_TRACE("key \"" + key + "\"");
        ASSERT_TRUE(value.isVector());
        ASSERT_EQ(value.asVector().size(), 8u);
        EXPECT_EQ(value.asVector()[0].asString(), key);
        for (int k = 1; k < 8; ++k) {
            ASSERT_TRUE(value.asVector()[static_cast<std::size_t>(k)].isString());
            EXPECT_EQ(value.asVector()[static_cast<std::size_t>(k)].asString(), "[L" + std::to_string(k) + "] " + key);
        }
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
        EXPECT_EQ(table_[key].asVector().at(3).asString(), std::string("[L3] ") + key);
    }
    EXPECT_FALSE(table_.has("Watch Ad To Pick One More"));
    EXPECT_FALSE(table_.has("Take the coins &amp; check out the customer"));
}

}  // namespace
