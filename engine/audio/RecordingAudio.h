#pragma once

#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/base/Time.h"

namespace engine {

class FileUtils;

// One call that changed what sounds, as the headless backend records it.
struct AudioEvent {
    enum class Kind {
        PlayEffect,
        StopEffect,
        StopAllEffects,
        PauseEffect,
        ResumeEffect,
        PauseAllEffects,
        ResumeAllEffects,
        EffectsVolume,
        PlayMusic,
        StopMusic,
        PauseMusic,
        ResumeMusic,
        MusicVolume,
    };

    Kind kind = Kind::PlayEffect;
    Nanos time = 0;       // game time of the call
    std::string file;     // plays, and the music track for music events
    unsigned id = 0;      // effect plays, stops, pauses and resumes
    bool loop = false;    // plays
    bool missing = false; // plays of a file the search paths do not hold
    float pitch = 1, pan = 0, gain = 1;
    float volume = 0;     // volume changes
};

// Headless audio: plays nothing and records every call that changes what sounds. A one-shot
// counts as playing until it is stopped, since lengths are unknown without decoding.
class RecordingAudio final : public Audio {
public:
    // `now` gives the game time stamped on each event (0 when not given).
    explicit RecordingAudio(const FileUtils& files, std::function<Nanos()> now = {});

    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f) override;
    void stopEffect(unsigned id) override;
    void stopAllEffects() override;
    void pauseEffect(unsigned id) override;
    void resumeEffect(unsigned id) override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    float effectsVolume() const override { return effectsVolume_; }

    void playMusic(const std::string& file, bool loop = true) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume) override;
    float musicVolume() const override { return musicVolume_; }

    void setClock(std::function<Nanos()> now) { now_ = std::move(now); }

    const std::vector<AudioEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // The effect plays of `file`, in order.
    std::vector<AudioEvent> playsOf(const std::string& file) const;
    // Started and not stopped (paused effects are still playing).
    bool isEffectPlaying(unsigned id) const { return effects_.count(id) > 0; }
    bool isEffectPaused(unsigned id) const;
    std::vector<unsigned> playingEffects() const;

    // Empty when no music is playing.
    const std::string& music() const { return music_; }
    bool isMusicPlaying() const { return !music_.empty() && !musicPaused_; }
    bool isMusicPaused() const { return musicPaused_; }

    // Sound files played but not found, each once, in the order first played.
    const std::vector<std::string>& missingFiles() const { return missing_; }

private:
    struct Effect {
        std::string file;
        bool loop = false;
        bool paused = false;
    };

    bool ownerThread(const char* function, int line) const;
    AudioEvent& record(AudioEvent::Kind kind);
    bool checkFile(const std::string& file);

    const FileUtils& files_;
    std::function<Nanos()> now_;
    std::thread::id owner_;
    std::vector<AudioEvent> events_;
    std::map<unsigned, Effect> effects_;
    unsigned lastId_ = 0;
    float effectsVolume_ = 1.0f;
    float musicVolume_ = 1.0f;
    std::string music_;
    bool musicPaused_ = false;
    std::vector<std::string> missing_;
};

}  // namespace engine
