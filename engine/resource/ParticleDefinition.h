#pragma once

#include <string>
#include <string_view>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Value.h"
#include "engine/resource/LoadResult.h"

namespace engine {

class FileUtils;

enum class ParticlePositionType {
    Free = 0,      // emitted particles stay where they were emitted
    Relative = 1,  // particles follow the system's parent
    Grouped = 2,   // particles move with the system
};

// The emitter of one particle file. Times in seconds, angles in degrees, sizes in pixels,
// speeds in pixels per second.
struct ParticleDefinition {
    static constexpr double kForever = -1;

    double duration = kForever;  // kForever: emits until stopped
    int maxParticles = 0;
    double lifespan = 0;
    double lifespanVariance = 0;
    double emissionRate = 0;  // particles per second
    double angle = 0;
    double angleVariance = 0;
    double speed = 0;
    double speedVariance = 0;
    Vec2 gravity;
    Vec2 sourcePosition;
    Vec2 sourcePositionVariance;
    double startSize = 0;
    double startSizeVariance = 0;
    double finishSize = 0;
    double finishSizeVariance = 0;
    Color4F startColor;
    Color4F finishColor;
    std::string textureFileName;
    ParticlePositionType positionType = ParticlePositionType::Free;

    bool isEndless() const { return duration < 0; }
};

// Reads a definition from a parsed property-list dictionary.
LoadResult<ParticleDefinition> particleDefinitionFromValue(const Value& plist);
LoadResult<ParticleDefinition> parseParticleDefinition(std::string_view xml);
LoadResult<ParticleDefinition> loadParticleDefinition(const FileUtils& files, const std::string& name);

}  // namespace engine
