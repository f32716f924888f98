#pragma once

#include <string>

namespace engine {

// Sound effects and one music track. Main thread only.
//
// Effects: an empty file name is a silent no-op returning 0; any other play returns a fresh
// id (never 0), even when the file is missing. Stopping 0, an unknown id or an effect that
// has already ended does nothing, and so does pausing or resuming one. "Pause all" pauses the
// effects playing at that moment; effects started afterwards play.
// Volumes lie in 0..1 (1e-8 is a valid "almost off"), apply to current and future sounds,
// and read back exactly as set.
// Music: one track at a time; playing a new one replaces the old and clears its pause.
class Audio {
public:
    virtual ~Audio() = default;

    virtual unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                                float gain = 1.0f) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseEffect(unsigned id) = 0;
    virtual void resumeEffect(unsigned id) = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual float effectsVolume() const = 0;

    virtual void playMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopMusic() = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual float musicVolume() const = 0;
};

}  // namespace engine
