#pragma once

#include <SDL_mixer.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

// Sound through SDL_mixer, from the files the director's search paths find. Effects play on mixer channels; each play gets a fresh id and the
// channel remembers the id it is playing, so stopping an id that has ended (and whose channel
// now plays something else) does nothing. A missing file plays nothing and is logged once per
// name; its play still returns a valid id. Without a sound device everything is kept as state
// (ids, volumes, pauses) and nothing sounds; that is said once.
class SdlAudio final : public Audio {
public:
    SdlAudio();
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool isSilent() const { return silent_; }
    // The mixer channel still playing (or paused in) the effect with this id, or -1.
    int channelOf(unsigned id) const;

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

private:
    struct Channel {
        unsigned id = 0;
        float gain = 1;
    };
    unsigned nextId();
    std::string locate(const std::string& file);
    Mix_Chunk* chunk(const std::string& path);
    int freeChannel();
    void applyVolume(int channel);

    bool silent_ = true;
    unsigned lastId_ = 0;
    float effectsVolume_ = 1;
    float musicVolume_ = 1;
    std::vector<Channel> channels_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> reported_;
    Mix_Music* music_ = nullptr;
};

}  // namespace engine
