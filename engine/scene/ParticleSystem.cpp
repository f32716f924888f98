/*
 * Simulates an emitter's particles and hands the renderer one draw command for all of them. Both
 * init overloads end in the one taking a definition, which settles the rate and positioning and
 * restarts emission. Joining a running scene starts the stepping; each step emits what is due,
 * moves and ages the particles, drops the dead ones and, if set to, takes the finished node off
 * its parent.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/render/Render.h"

namespace engine {

ParticleSystem* ParticleSystem::create(const std::string& file) { return engine::create<ParticleSystem>(file); }

ParticleSystem* ParticleSystem::create(const ParticleDefinition& definition) {
    return engine::create<ParticleSystem>(definition);
}

bool ParticleSystem::init(const std::string& file) {
    // Kept before loading, so file() names the file even when it fails to load.
    file_ = file;
    auto loaded = loadParticleDefinition(Director::get().files(), file);
    if (!loaded) {
        // Never null: a system that emits nothing keeps the callers' trees intact.
        log("particle file %s: %s", file.c_str(), loaded.error().c_str());
        ParticleDefinition empty;
        empty.duration = 0;
        return init(empty);
    }
    return init(loaded.value());
}

bool ParticleSystem::init(const ParticleDefinition& definition) {
    setAnchor({0.5f, 0.5f});
    def_ = definition;
    // Without a rate of its own, the system gets the one that keeps it full: 100 particles living
    // 2 s give 50 per second.
    if (def_.emissionRate <= 0 && def_.lifespan > 0) def_.emissionRate = def_.maxParticles / def_.lifespan;
    positioning_ = def_.positionType == ParticlePositionType::Free       ? Positioning::Free
                   : def_.positionType == ParticlePositionType::Relative ? Positioning::Relative
                                                                         : Positioning::WithEmitter;
    resetSystem();
    return true;
}

// The generator is not reseeded, so a second run continues the random sequence instead of
// repeating the first.
void ParticleSystem::resetSystem() {
    emitting_ = true;
    elapsed_ = 0;
    toEmit_ = 0;
    particles_.clear();
}

void ParticleSystem::onAttach() { startInternalStep(); }

float ParticleSystem::spread(double base, double variance) {
    double unit = std::uniform_real_distribution<double>(-1.0, 1.0)(generator_);
    return static_cast<float>(base + variance * unit);
}

void ParticleSystem::emitOne() {
    Particle p;
    // Braces evaluate left to right, so x is drawn before y. Reordering the spread calls changes
    // every particle of the fixed-seed sequence.
    Point offset{spread(def_.sourcePosition.x, def_.sourcePositionVariance.x),
                 spread(def_.sourcePosition.y, def_.sourcePositionVariance.y)};
    Point local = Point{size().width / 2, size().height / 2} + offset;
    p.position = positioning_ == Positioning::Free ? toWorld(local) : local;
    double angle = spread(def_.angle, def_.angleVariance) * std::numbers::pi / 180.0;
    float speed = spread(def_.speed, def_.speedVariance);
    p.velocity = {speed * static_cast<float>(std::cos(angle)), speed * static_cast<float>(std::sin(angle))};
    // A life clamped to 0 ends in the same step, before it can be drawn.
    p.total = p.life = std::max(0.0f, spread(def_.lifespan, def_.lifespanVariance));
    p.size = std::max(0.0f, spread(def_.startSize, def_.startSizeVariance));
    float end = def_.finishSize < 0 ? p.size : std::max(0.0f, spread(def_.finishSize, def_.finishSizeVariance));
    // A linear change per second: 10 shrinking to 4 over 2 s gives -3.
    p.sizeDelta = p.total > 0 ? (end - p.size) / p.total : 0;
    particles_.push_back(p);
}

void ParticleSystem::internalStep(float dt) {
    if (emitting_) {
        elapsed_ += dt;
        // Fractions carry over: 50 per second at dt 0.05 makes 2.5, so two are emitted now and 0.5
        // waits.
        toEmit_ += def_.emissionRate * dt;
        while (toEmit_ >= 1 && particles_.size() < static_cast<std::size_t>(std::max(0, def_.maxParticles))) {
            emitOne();
            toEmit_ -= 1;
        }
        // A full system drops its backlog, or freed places would later fill in a burst.
        if (toEmit_ >= 1) toEmit_ = 0;
        if (!def_.isEndless() && elapsed_ >= def_.duration) emitting_ = false;
    }
    for (Particle& p : particles_) {
        p.life -= dt;
        // Velocity changes before position, so gravity already acts in a particle's first step.
        p.velocity += Point{static_cast<float>(def_.gravity.x), static_cast<float>(def_.gravity.y)} * dt;
        p.position += p.velocity * dt;
        p.size = std::max(0.0f, p.size + p.sizeDelta * dt);
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.life <= 0; }),
                     particles_.end());
    if (autoRemove_ && isFinished()) detach();
}

void ParticleSystem::draw(DrawList& list, const AffineTransform& world) const {
    DrawCommand& command = list.emit(DrawCommand::Kind::Particles, *this);
    command.picture = def_.textureFileName;
    command.count = static_cast<int>(particles_.size());
    setCorners(command, world, Rect(0, 0, size().width, size().height));
}

}  // namespace engine
