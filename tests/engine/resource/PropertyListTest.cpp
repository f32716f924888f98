/*
 * Checks the property list parser: the value types, text kept to the last blank, elements it
 * skips, and the error for each kind of broken input. Most tests wrap a fragment of XML, parse it
 * in memory and compare the resulting tree of values. The last two load from disk through
 * FileUtils, which adds the file lookup and the file name in errors. Exact text matters because
 * the translation table uses whole sentences, trailing blanks and line breaks included, as its
 * keys.
 */
#include <gtest/gtest.h>

#include "engine/resource/FileUtils.h"
#include "engine/resource/PropertyList.h"
#include "tests/support/TestFiles.h"

namespace {

using engine::Value;
using engine::ValueMap;
using engine::ValueVector;
using test::LogCapture;

// The body is inserted unchanged, so a test can pass broken XML in it and still have a normal
// header before it.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">" +
           body + "</plist>";
}

TEST(PropertyList, ReadsEveryType) {
    // The line breaks and indents between these elements are part of the input and must not turn
    // into values.
    auto result = engine::parsePropertyList(plist(R"(
<dict>
  <key>int</key><integer>-42</integer>
  <key>big</key><integer>4294967296</integer>
  <key>real</key><real>0.3</real>
  <key>tiny</key><real> 1e-8 </real>
  <key>yes</key><true/>
  <key>no</key><false/>
  <key>text</key><string>Close</string>
  <key>list</key><array><integer>1</integer><string>two</string><dict/><array/></array>
  <key>nested</key><dict><key>inner</key><real>24.5</real></dict>
</dict>)"));
    ASSERT_TRUE(result.ok()) << result.error();
    const Value& root = result.value();
    ASSERT_TRUE(root.isMap());
    EXPECT_EQ(root.asMap().size(), 9u);
    EXPECT_EQ(root["int"], Value(-42));
    // 4294967296 is 2 to the power of 32, too big for a 32-bit int, so it is expected as a double.
    EXPECT_EQ(root["big"], Value(4294967296.0));
    EXPECT_EQ(root["real"], Value(0.3));
    // The file has blanks around this number. They are ignored for numbers, while in a <string>
    // they would be kept.
    EXPECT_EQ(root["tiny"], Value(1e-8));
    EXPECT_EQ(root["yes"], Value(true));
    EXPECT_EQ(root["no"], Value(false));
    EXPECT_EQ(root["text"], Value("Close"));
    // The empty <dict/> and <array/> stay in the list as an empty map and an empty vector, so the
    // later positions do not shift.
    EXPECT_EQ(root["list"], Value(ValueVector{Value(1), Value("two"), Value(ValueMap{}), Value(ValueVector{})}));
    EXPECT_EQ(root["nested"]["inner"], Value(24.5));
}

TEST(PropertyList, KeepsTextExactly) {
    struct Case {
        const char* xml;
        std::string text;
    };
    // Text of blanks only is still text. Entities and CDATA are decoded, and a comment disappears
    // while the pieces around it are joined: "  two " and " parts  " keep both middle blanks.
    const Case cases[] = {
        {"<string>Level </string>", "Level "},
        {"<string>Watch Ad To\n  Pick One More</string>", "Watch Ad To\n  Pick One More"},
        {"<string> </string>", " "},
        {"<string>\n\t\n</string>", "\n\t\n"},
        {"<string></string>", ""},
        {"<string/>", ""},
        {"<string>Rate Us &amp; Give Your Precious Review!</string>", "Rate Us & Give Your Precious Review!"},
        {"<string>a<![CDATA[ <b> ]]>c</string>", "a <b> c"},
        {"<string>\xE2\x82\xB9 80</string>", "\xE2\x82\xB9 80"},
        {"<string>  two <!-- note --> parts  </string>", "  two  parts  "},
    };
    for (const Case& c : cases) {
        auto result = engine::parsePropertyList(plist(std::string("<array>") + c.xml + "</array>"));
        ASSERT_TRUE(result.ok()) << c.xml << ": " << result.error();
        // An element dropped by mistake would leave the array empty. This tells that apart from an
        // empty string.
        ASSERT_EQ(result.value().asVector().size(), 1u) << c.xml;
        // The argument equals none of the expected texts, so a fallback value cannot pass for a
        // string that is really empty.
        EXPECT_EQ(result.value().asVector()[0].asString("<none>"), c.text) << c.xml;
    }
    // Keys keep their blanks too: "Level" and "Level " are two keys.
    auto keys = engine::parsePropertyList(
        plist("<dict><key>Level</key><integer>1</integer><key>Level </key><integer>2</integer></dict>"));
    ASSERT_TRUE(keys.ok());
    EXPECT_EQ(keys.value()["Level"], Value(1));
    EXPECT_EQ(keys.value()["Level "], Value(2));
}

TEST(PropertyList, SkipsUnsupportedElementsWithALogLine) {
    // Has to exist before the parser runs, or the lines would be written without being counted.
    LogCapture logs;
    auto result = engine::parsePropertyList(plist(R"(
<dict>
  <key>when</key><date>2020-01-01T00:00:00Z</date>
  <key>kept</key><integer>1</integer>
  <key>blob</key><data>AAAA</data>
  <key>list</key><array><date>x</date><integer>2</integer></array>
</dict>)"));
    ASSERT_TRUE(result.ok()) << result.error();
    // "when" and "blob" lose their keys together with their values, which leaves "kept" and
    // "list".
    EXPECT_EQ(result.value().asMap().size(), 2u);
    EXPECT_EQ(result.value()["kept"], Value(1));
    EXPECT_EQ(result.value()["list"], Value(ValueVector{Value(2)}));
    // One line per element and not per kind: one date is in the dictionary, the other in the
    // array.
    EXPECT_EQ(logs.count("skipping unsupported element <date>"), 2);
    EXPECT_EQ(logs.count("skipping unsupported element <data>"), 1);
}

TEST(PropertyList, MalformedFilesGiveAnError) {
    std::string deep;
    // 300 arrays, all properly closed, so the XML itself is fine and only the depth can be the
    // reason to refuse it.
    for (int i = 0; i < 300; ++i) deep += "<array>";
    for (int i = 0; i < 300; ++i) deep += "</array>";
    struct Case {
        const char* name;
        std::string xml;
        const char* error;
    };
    // The first cases are no XML at all, the next have elements in the wrong place, and the later
    // ones hold bad numbers. 1.5 is not cut to 1 as an integer, the twenty nines exceed 64 bits,
    // and "nan" is refused although common number readers take it. An error deep inside fails the
    // whole file, with no partial result.
    const Case cases[] = {
        {"empty file", "", "not well-formed XML"},
        {"truncated", plist("<dict><key>a</key><string>b</str"), "not well-formed XML"},
        {"cut mid-tag", "<plist><dict><key>a</key", "not well-formed XML"},
        {"other root", "<map><dict/></map>", "root element is <map>"},
        {"empty plist", plist(""), "holds no value"},
        {"only unsupported", plist("<date>x</date>"), "only an unsupported <date>"},
        {"value without key", plist("<dict><integer>1</integer></dict>"), "<integer> where a <key> belongs"},
        {"key without value", plist("<dict><key>a</key></dict>"), "key \"a\" has no value"},
        {"key after key", plist("<dict><key>a</key><key>b</key><true/></dict>"), "key \"a\" has no value"},
        {"bad integer", plist("<integer>12a</integer>"), "<integer> holds \"12a\""},
        {"empty integer", plist("<integer></integer>"), "<integer> holds \"\""},
        {"real in integer", plist("<integer>1.5</integer>"), "<integer> holds \"1.5\""},
        {"huge integer", plist("<integer>99999999999999999999</integer>"), "<integer> holds"},
        {"bad real", plist("<real>x</real>"), "<real> holds \"x\""},
        {"nan real", plist("<real>nan</real>"), "<real> holds \"nan\""},
        {"error deep inside", plist("<dict><key>a</key><array><dict><key>b</key><real>?</real></dict></array></dict>"),
         "<real> holds \"?\""},
        {"nested too deep", plist(deep), "nested deeper than"},
    };
    for (const Case& c : cases) {
        auto result = engine::parsePropertyList(c.xml);
        // Must hold before error() is read in the next check.
        ASSERT_FALSE(result.ok()) << c.name;
        EXPECT_NE(result.error().find(c.error), std::string::npos) << c.name << ": " << result.error();
    }
}

TEST(PropertyList, LoadsThroughSearchPaths) {
    test::TempDir dir;
    // The blank and the brackets in the name are there to show that it is used as it stands.
    dir.write("table (copy).plist", plist("<dict><key>Close</key><array><string>Close</string></array></dict>"));
    dir.write("bad.plist", "<plist><dict>");
    engine::FileUtils files(dir.path());
    auto loaded = engine::loadPropertyList(files, "table (copy).plist");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    EXPECT_EQ(loaded.value()["Close"].asVector()[0], Value("Close"));
    auto missing = engine::loadPropertyList(files, "nothing.plist");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error(), "cannot find \"nothing.plist\"");
    auto bad = engine::loadPropertyList(files, "bad.plist");
    ASSERT_FALSE(bad.ok());
    // rfind with position 0 matches only at the very start, so this tests for a prefix: the file
    // name, then the parser's message, then any detail.
    EXPECT_EQ(bad.error().rfind("\"bad.plist\": not well-formed XML", 0), 0u) << bad.error();
}

TEST(PropertyList, TranslationTableKeepsTrailingBlanksAndNewlines) {
    engine::FileUtils files(PLOVENHART_ASSETS);
    auto table = engine::loadPropertyList(files, "Multilanguage.plist");
    ASSERT_TRUE(table.ok()) << table.error();
    // The first three keys differ only in a trailing blank or in letter case and must stay three
    // entries.
    for (const char* key : {"Level", "Level ", "LEVEL", "POWER UP UNLOCK AT LEVEL ", "Watch Ad To\n  Pick One More",
                            "Rate Us & Give Your Precious Review!"}) {
        const Value& entry = table.value()[key];
        ASSERT_TRUE(entry.isVector()) << key;
        // The first text of an entry repeats its key, so one comparison shows that both came
        // through unchanged.
        EXPECT_EQ(entry.asVector()[0].asString(), key);
    }
}

}  // namespace
