/*
 * Checks how particle settings are read from property lists: one real file value by value, the
 * defaults for absent keys, the errors for bad input, and finally the whole asset folder. The
 * small cases build their XML in memory and go straight to the parser, while the asset tests go
 * through FileUtils and so cover finding the file too. The result holds either a definition or an
 * error text, so ok() is asserted before either is used.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/resource/FileUtils.h"
#include "engine/resource/ParticleDefinition.h"

namespace {

using engine::ParticleDefinition;
using engine::ParticlePositionType;

// Takes bare key and value pairs and puts them into the outer dictionary the parser expects.
std::string plist(const std::string& entries) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries + "</dict></plist>";
}

// A valid duration, count and lifespan. A case that appends one bad key to these can fail only
// because of that key.
const std::string kRequired =
    "<key>duration</key><real>0.3</real><key>maxParticles</key><integer>30</integer>"
    "<key>particleLifespan</key><real>0.5</real>";

TEST(ParticleDefinition, ReadsTheAssetPackFile) {
    engine::FileUtils files(PLOVENHART_ASSETS);
    auto loaded = engine::loadParticleDefinition(files, "CoinGenParticle.plist");
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const ParticleDefinition& d = loaded.value();
    // Comparing doubles exactly works here because the decimal text in the file and the literal in
    // the test give the same nearest double.
    EXPECT_EQ(d.duration, 0.3);
    EXPECT_FALSE(d.isEndless());
    EXPECT_EQ(d.maxParticles, 30);
    EXPECT_EQ(d.lifespan, 0.5);
    EXPECT_EQ(d.lifespanVariance, 0.0);
    EXPECT_EQ(d.emissionRate, 100.0);
    EXPECT_EQ(d.angle, 90.0);
    EXPECT_EQ(d.angleVariance, 180.0);
    EXPECT_EQ(d.speed, 120.0);
    EXPECT_EQ(d.speedVariance, 30.0);
    EXPECT_EQ(d.gravity, engine::Vec2(0, -60));
    EXPECT_EQ(d.sourcePositionVariance, engine::Vec2(4, 4));
    EXPECT_EQ(d.startSize, 16.0);
    EXPECT_EQ(d.startSizeVariance, 4.0);
    EXPECT_EQ(d.finishSize, 8.0);
    EXPECT_EQ(d.startColor, (engine::Color4F{1, 0.84f, 0.2f, 1}));
    EXPECT_EQ(d.finishColor, (engine::Color4F{1, 0.6f, 0, 0}));
    EXPECT_EQ(d.textureFileName, "PA_TopPanel_CP_CoinUPCoin.png");
    EXPECT_EQ(d.positionType, ParticlePositionType::Free);
}

TEST(ParticleDefinition, DefaultsAndSpecialValues) {
    // Sets the three basic values and three optional ones. What is checked beyond these is a
    // default.
    auto loaded = engine::parseParticleDefinition(plist(
        "<key>duration</key><integer>-1</integer><key>maxParticles</key><integer>20</integer>"
        "<key>particleLifespan</key><real>0.4</real><key>positionType</key><integer>2</integer>"
        "<key>startParticleSize</key><real>12</real><key>startColor</key><string>ff000080</string>"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    const ParticleDefinition& d = loaded.value();
    // A duration of -1 stands for a system that never stops by itself.
    EXPECT_TRUE(d.isEndless());
    EXPECT_EQ(d.emissionRate, 50.0);  // keeps 20 particles alive for 0.4 s each
    EXPECT_EQ(d.positionType, ParticlePositionType::Grouped);
    // With no finish size given, particles keep their start size of 12.
    EXPECT_EQ(d.finishSize, 12.0);
    // The packed form is RRGGBBAA in hex: ff gives 1, 00 gives 0, and the alpha 80 is 128 of 255.
    EXPECT_EQ(d.startColor, (engine::Color4F{1, 0, 0, 128 / 255.0f}));
    // Unlike the size, an absent finish colour does not follow the start colour but is opaque
    // white.
    EXPECT_EQ(d.finishColor, (engine::Color4F{1, 1, 1, 1}));
    EXPECT_EQ(d.textureFileName, "");
}

TEST(ParticleDefinition, MalformedFilesGiveAnError) {
    struct Case {
        const char* name;
        std::string xml;
        const char* error;
    };
    // Types are not converted: the text "30" is no count and a bool is no speed. Numbers also have
    // limits, so 2.5 and -1 are no counts, and 1e300 is refused although a double can hold it.
    const Case cases[] = {
        {"not xml", "<plist><dict>", "not well-formed XML"},
        {"not a dict", "<plist><array/></plist>", "not a dictionary"},
        {"no duration", plist("<key>maxParticles</key><integer>3</integer><key>particleLifespan</key><real>1</real>"),
         "\"duration\" is missing"},
        {"no lifespan", plist("<key>duration</key><real>1</real><key>maxParticles</key><integer>3</integer>"),
         "\"particleLifespan\" is missing"},
        {"count as text", plist("<key>duration</key><real>1</real><key>maxParticles</key><string>30</string>"
                                "<key>particleLifespan</key><real>1</real>"),
         "\"maxParticles\" is not a number"},
        {"fractional count", plist("<key>duration</key><real>1</real><key>maxParticles</key><real>2.5</real>"
                                   "<key>particleLifespan</key><real>1</real>"),
         "not a count"},
        {"negative count", plist("<key>duration</key><real>1</real><key>maxParticles</key><integer>-1</integer>"
                                 "<key>particleLifespan</key><real>1</real>"),
         "not a count"},
        {"negative lifespan", plist("<key>duration</key><real>1</real><key>maxParticles</key><integer>1</integer>"
                                    "<key>particleLifespan</key><real>-1</real>"),
         "lifespan is negative"},
        {"speed as bool", plist(kRequired + "<key>speed</key><true/>"), "\"speed\" is not a number"},
        {"huge gravity", plist(kRequired + "<key>gravityy</key><real>1e300</real>"), "\"gravityy\" is out of range"},
        {"negative rate", plist(kRequired + "<key>emissionRate</key><real>-5</real>"), "\"emissionRate\" is negative"},
        {"position type 3", plist(kRequired + "<key>positionType</key><integer>3</integer>"), "not 0, 1 or 2"},
        {"colour channel as text", plist(kRequired + "<key>startColorRed</key><string>1</string>"),
         "\"startColorRed\" is not a number"},
        {"packed colour too short", plist(kRequired + "<key>finishColor</key><string>fff</string>"), "not RRGGBBAA"},
        {"texture as number", plist(kRequired + "<key>textureFileName</key><integer>1</integer>"), "not a string"},
    };
    for (const Case& c : cases) {
        auto loaded = engine::parseParticleDefinition(c.xml);
        ASSERT_FALSE(loaded.ok()) << c.name;
        // Only a part of the message is compared, so the wording around it may change. The full
        // text is printed when the part is not found.
        EXPECT_NE(loaded.error().find(c.error), std::string::npos) << c.name << ": " << loaded.error();
    }
}

TEST(ParticleDefinition, EveryParticleFileOfTheAssetPackLoads) {
    engine::FileUtils files(PLOVENHART_ASSETS);
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(PLOVENHART_ASSETS)) {
        std::string name = entry.path().filename().string();
        // The translation table has the same extension but holds no particle settings.
        if (entry.path().extension() != ".plist" || name == "Multilanguage.plist") continue;
        auto loaded = engine::loadParticleDefinition(files, name);
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        EXPECT_GT(loaded->maxParticles, 0) << name;
        // The parser accepts a file without a texture name, as the defaults test shows, so this is
        // a demand on the assets and not on the parser.
        EXPECT_FALSE(loaded->textureFileName.empty()) << name;
        ++count;
    }
    // Without the count, a loop that matched no file would pass. The number has to be changed
    // whenever a particle file is added to the folder or removed.
    EXPECT_EQ(count, 21);
    // A missing file gives an error that names it, not a definition full of defaults.
    EXPECT_EQ(engine::loadParticleDefinition(files, "NoSuch.plist").error(), "cannot find \"NoSuch.plist\"");
}

}  // namespace
