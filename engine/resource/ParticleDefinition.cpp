/*
 * Builds a particle emitter definition from a property list. Loading runs in three layers: file to
 * text, text to a parsed value, value to definition, and each layer hands its failure up as a
 * message. The fields are first all read with fallbacks while the reader remembers the first
 * problem. Only when there is none are the ranges checked and the narrowing casts made.
 */
#include "engine/resource/ParticleDefinition.h"

#include <charconv>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/PropertyList.h"

namespace engine {

namespace {

using Result = LoadResult<ParticleDefinition>;

// Far beyond any real emitter; it keeps every value safely inside a float.
constexpr double kMaxMagnitude = 1e9;

// Reads typed values out of one dictionary. A bad entry does not stop it: the fallback is returned
// and the problem noted, so the caller must check `error` before trusting what was read. It holds
// a reference to the map, which must outlive it.
class Reader {
public:
    explicit Reader(const ValueMap& map) : map_(map) {}

    std::string error;

    // A number under `key`: required ones fail when absent, all fail when not a number.
    double number(const char* key, double fallback, bool required = false) {
        auto found = map_.find(key);
        if (found == map_.end()) {
            if (required) note(format("\"%s\" is missing", key));
            return fallback;
        }
        if (!found->second.isNumber()) {
            note(format("\"%s\" is not a number", key));
            return fallback;
        }
        // Written as a negated "in range" test so that NaN, which fails every comparison, is
        // refused as well.
        if (!(std::fabs(found->second.asDouble()) <= kMaxMagnitude)) {
            note(format("\"%s\" is out of range", key));
            return fallback;
        }
        return found->second.asDouble();
    }

    bool has(const char* key) const { return map_.count(key) > 0; }

    // The colour from "<prefix>Red/Green/Blue/Alpha" (0..1 each), or from one "<prefix>"
    // string in RRGGBBAA.
    Color4F color(const std::string& prefix) {
        // The packed string wins when both forms are present; the four separate channels are then
        // not looked at.
        auto packed = map_.find(prefix);
        if (packed != map_.end()) {
            const std::string text = packed->second.asString();
            float channels[4] = {1, 1, 1, 1};
            // The length is checked first, since the loop below reads eight characters without
            // further bounds checks.
            bool ok = packed->second.isString() && text.size() == 8;
            for (int i = 0; ok && i < 4; ++i) {
                unsigned value = 0;
                auto [end, failure] = std::from_chars(text.data() + i * 2, text.data() + i * 2 + 2, value, 16);
                // Both digits must be consumed: "8G" parses as 8 but stops one character early, so
                // it is refused. For "FF800000" the channels come out as 1, about 0.5, 0 and 0.
                ok = failure == std::errc() && end == text.data() + i * 2 + 2;
                channels[i] = static_cast<float>(value) / 255.0f;
            }
            if (!ok) note(format("\"%s\" is not RRGGBBAA", prefix.c_str()));
            return {channels[0], channels[1], channels[2], channels[3]};
        }
        // A missing channel counts as 1, so a colour that is absent altogether becomes opaque
        // white.
        return {channel(prefix + "Red"), channel(prefix + "Green"), channel(prefix + "Blue"), channel(prefix + "Alpha")};
    }

private:
    float channel(const std::string& key) { return static_cast<float>(number(key.c_str(), 1.0)); }
    void note(std::string message) {
        // Keeps the first message; later ones do not replace it.
        if (error.empty()) error = std::move(message);
    }

    const ValueMap& map_;
};

}  // namespace

LoadResult<ParticleDefinition> particleDefinitionFromValue(const Value& plist) {
    if (!plist.isMap()) return Result::failure("the particle file is not a dictionary");
    Reader read(plist.asMap());
    ParticleDefinition d;
    d.duration = read.number("duration", ParticleDefinition::kForever, true);
    // Folds every negative duration into the one kForever value, so -5 in a file also means
    // endless.
    if (d.duration < 0) d.duration = ParticleDefinition::kForever;
    double maxParticles = read.number("maxParticles", 0, true);
    d.lifespan = read.number("particleLifespan", 0, true);
    d.lifespanVariance = read.number("particleLifespanVariance", 0);
    // Without a rate the emitter keeps its pool full: one lifespan per full set.
    double fallbackRate = d.lifespan > 0 ? maxParticles / d.lifespan : 0;
    // With 100 particles and a lifespan of 2 seconds the fallback is 50 per second. A lifespan of
    // 0 gives a rate of 0 rather than a division by zero.
    d.emissionRate = read.number("emissionRate", fallbackRate);
    d.angle = read.number("angle", 0);
    d.angleVariance = read.number("angleVariance", 0);
    d.speed = read.number("speed", 0);
    d.speedVariance = read.number("speedVariance", 0);
    d.gravity = Vec2(static_cast<float>(read.number("gravityx", 0)), static_cast<float>(read.number("gravityy", 0)));
    d.sourcePosition = Vec2(static_cast<float>(read.number("sourcePositionx", 0)),
                            static_cast<float>(read.number("sourcePositiony", 0)));
    d.sourcePositionVariance = Vec2(static_cast<float>(read.number("sourcePositionVariancex", 0)),
                                    static_cast<float>(read.number("sourcePositionVariancey", 0)));
    d.startSize = read.number("startParticleSize", 0);
    d.startSizeVariance = read.number("startParticleSizeVariance", 0);
    // Without a finish size the particles keep their start size, so startSize has to be read
    // before this line.
    d.finishSize = read.number("finishParticleSize", d.startSize);
    d.finishSizeVariance = read.number("finishParticleSizeVariance", 0);
    d.startColor = read.color("startColor");
    d.finishColor = read.color("finishColor");
    double positionType = read.number("positionType", 0);
    // Must come before the checks below, which would otherwise judge fallback values and hide the
    // real cause.
    if (!read.error.empty()) return Result::failure(read.error);

    // Checked while still a double, so that 2.5 is refused instead of being cut to 2 by the cast.
    if (maxParticles < 0 || maxParticles > 100000 || maxParticles != std::floor(maxParticles))
        return Result::failure(format("\"maxParticles\" is %g, not a count", maxParticles));
    d.maxParticles = static_cast<int>(maxParticles);
    if (d.lifespan < 0 || d.lifespanVariance < 0) return Result::failure("a particle lifespan is negative");
    if (d.emissionRate < 0) return Result::failure("\"emissionRate\" is negative");
    // Comparing exactly rules out fractions such as 1.5 and keeps the cast below within the enum's
    // three values.
    if (positionType != 0 && positionType != 1 && positionType != 2)
        return Result::failure(format("\"positionType\" is %g, not 0, 1 or 2", positionType));
    d.positionType = static_cast<ParticlePositionType>(static_cast<int>(positionType));

    // The texture is optional; without the key the name stays empty.
    if (read.has("textureFileName")) {
        const Value& texture = plist["textureFileName"];
        if (!texture.isString()) return Result::failure("\"textureFileName\" is not a string");
        d.textureFileName = texture.asString();
    }
    return Result::success(std::move(d));
}

LoadResult<ParticleDefinition> parseParticleDefinition(std::string_view xml) {
    LoadResult<Value> plist = parsePropertyList(xml);
    if (!plist) return Result::failure(plist.error());
    return particleDefinitionFromValue(plist.value());
}

LoadResult<ParticleDefinition> loadParticleDefinition(const FileUtils& files, const std::string& name) {
    std::optional<std::string> text = files.readFile(name);
    if (!text) return Result::failure(format("cannot find \"%s\"", name.c_str()));
    LoadResult<ParticleDefinition> result = parseParticleDefinition(*text);
    // The parser knows nothing of the file, so its name is put in front of the message here.
    if (!result) return Result::failure(format("\"%s\": %s", name.c_str(), result.error().c_str()));
    return result;
}

}  // namespace engine
