#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/resource/FileUtils.h"
#include "engine/resource/ParticleDefinition.h"

namespace {

// Emission time and particle life of each effect. Bursts that remove themselves when finished
// need a finite duration; trails and glitters that stay with their node are endless.
struct Effect {
    const char* name;
    double duration;
    double lifespan;
    engine::ParticlePositionType position;
};

constexpr double kForever = engine::ParticleDefinition::kForever;
constexpr auto kFree = engine::ParticlePositionType::Free;
constexpr auto kGrouped = engine::ParticlePositionType::Grouped;

constexpr Effect kEffects[] = {
    {"CoinGenParticle", 0.3, 0.5, kFree},
    {"CoinGenParticleRound", 0.3, 0.5, kFree},
    {"CoinGenTail", kForever, 0.3, kFree},
    {"SingleCoinParticleSmall", 0.2, 0.4, kFree},
    {"SmallTextParticle", 0.2, 0.4, kFree},
    {"SuccessStarParticle", 0.3, 0.6, kFree},
    {"SuccessCoinParticle", 0.3, 0.6, kFree},
    {"SuccessDiamondParticle", 0.3, 0.6, kFree},
    {"WelcomeStarParticle", kForever, 1.0, kFree},
    {"RibinParticle", 3.0, 2.0, kFree},
    {"PopupPhase1Complete", 0.5, 0.8, kFree},
    {"ToolCompleteParticle", 0.3, 0.5, kFree},
    {"destroyTool", 0.3, 0.5, kFree},
    {"MagicParticleStand", 0.5, 0.8, kFree},
    {"CharacterSpeedUp", kForever, 0.4, kFree},
    {"GH_LevelThumbParticle", kForever, 0.6, kGrouped},
    {"GH_LevelThumbParticleGlitter", kForever, 0.6, kGrouped},
    {"SurprizeGiftCompleteParticle", 0.5, 0.8, kFree},
    {"topPanelCoinDecParticle", 0.3, 0.5, kFree},
    {"topPanelDiamondDecParticle", 0.3, 0.5, kFree},
    {"topPanelStoreDecParticle", 0.3, 0.5, kFree},
};

std::set<std::string> manifestNames() {
    std::set<std::string> names;
    std::ifstream manifest(std::string(PLOVENHART_ASSETS) + "/images.tsv");
    std::string line;
    while (std::getline(manifest, line)) names.insert(line.substr(0, line.find('\t')));
    return names;
}

TEST(AssetParticles, EveryEffectLoadsWithItsTimesAndAKnownPicture) {
    static_assert(std::size(kEffects) == 21);
    engine::FileUtils files(PLOVENHART_ASSETS);
    const std::set<std::string> pictures = manifestNames();
    ASSERT_FALSE(pictures.empty()) << "images.tsv not readable";
    for (const Effect& effect : kEffects) {
        SCOPED_TRACE(effect.name);
        auto loaded = engine::loadParticleDefinition(files, std::string(effect.name) + ".plist");
        ASSERT_TRUE(loaded.ok()) << loaded.error();
        const engine::ParticleDefinition& d = loaded.value();

        EXPECT_DOUBLE_EQ(d.duration, effect.duration);
        EXPECT_EQ(d.isEndless(), effect.duration == kForever);
        EXPECT_DOUBLE_EQ(d.lifespan, effect.lifespan);
        // Without variance a finite effect finishes exactly duration + lifespan after it starts.
        EXPECT_EQ(d.lifespanVariance, 0.0);
        EXPECT_EQ(d.positionType, effect.position);
        // The game places the node; the emitter itself sits at its origin.
        EXPECT_EQ(d.sourcePosition, engine::Vec2(0, 0));

        EXPECT_GT(d.maxParticles, 0);
        if (!d.isEndless()) {
            EXPECT_GE(d.emissionRate * d.duration, 1.0) << "a burst that emits nothing";
        } else {
            EXPECT_GT(d.emissionRate, 0.0);
        }
        EXPECT_GT(d.startSize, 0.0);
        EXPECT_GT(d.startColor.a, 0.0f) << "invisible particles";
        EXPECT_TRUE(pictures.count(d.textureFileName)) << "picture " << d.textureFileName << " not in images.tsv";
    }
}

}  // namespace
