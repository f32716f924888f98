#pragma once

#include <random>
#include <string>
#include <vector>

#include "engine/resource/ParticleDefinition.h"
#include "engine/scene/Node.h"

namespace engine {

// A particle emitter simulated in the engine itself, so both backends see the same particles.
// It draws its randomness from its own fixed-seed generator, never from the game's source.
// Finished = emission time over and no particle left; an auto-remove system leaves its parent
// in the step it finishes. Stopping ends emission; the system finishes when the last particle
// dies. Endless systems never finish on their own.
class ParticleSystem : public Node {
public:
    enum class Positioning { Free, Relative, WithEmitter };

    static ParticleSystem* create(const std::string& file);
    static ParticleSystem* create(const ParticleDefinition& definition);
    bool init(const std::string& file);
    bool init(const ParticleDefinition& definition);

    const ParticleDefinition& definition() const { return def_; }
    Positioning positioning() const { return positioning_; }
    void setPositioning(Positioning positioning) { positioning_ = positioning; }
    bool autoRemoves() const { return autoRemove_; }
    void setAutoRemove(bool autoRemove) { autoRemove_ = autoRemove; }
    void stopEmitting() { emitting_ = false; }
    void resetSystem();
    bool isEmitting() const { return emitting_; }
    bool isFinished() const { return !emitting_ && particles_.empty(); }
    std::size_t liveCount() const { return particles_.size(); }
    const std::string& file() const { return file_; }

    void draw(DrawList& list, const AffineTransform& world) const override;

    struct Particle {
        Point position;  // world space when free, node space otherwise
        Point velocity;
        float life = 0, total = 0;
        float size = 0, sizeDelta = 0;
    };
    // The live particles, for a backend that draws them.
    const std::vector<Particle>& particles() const { return particles_; }

protected:
    void onAttach() override;
    void internalStep(float dt) override;

private:
    float spread(double base, double variance);
    void emitOne();

    ParticleDefinition def_;
    std::string file_;
    Positioning positioning_ = Positioning::Free;
    bool autoRemove_ = false;
    bool emitting_ = true;
    double elapsed_ = 0;
    double toEmit_ = 0;
    std::vector<Particle> particles_;
    std::mt19937 generator_{0x5EED5EEDu};
};

}  // namespace engine
