/*
 * Plays effects and music through SDL_mixer. An effect goes from file name to path, to a decoded
 * chunk kept until destruction, to a channel that is playing nothing, whose slot in channels_ then
 * records the play's id; stopping, pausing and resuming search the slots for that id. The slots
 * mirror the mixer's channels by index, so both must grow together. Music is one separate track,
 * freed when the next is asked for. Without a device silent_ stays true and the public methods
 * stop before they reach the mixer.
 */
#include "engine/backend/desktop/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/resource/FileUtils.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 256;

// Clamped before scaling, so 0.5 gives 64 of 128 and 1.7 gives 128. A negative number must not get
// through: SDL_mixer takes it as a question and leaves the volume alone.
int mixerVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudio::SdlAudio() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("audio: no sound device (%s); the game runs silent", SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("audio: no sound device (%s); the game runs silent", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    silent_ = false;
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(kFirstChannels)));
}

SdlAudio::~SdlAudio() {
    if (silent_) return;
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [path, sound] : chunks_) Mix_FreeChunk(sound);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// 0 means "no effect" in the slots and to channelOf, so the counter steps over it when it wraps.
unsigned SdlAudio::nextId() {
    if (++lastId_ == 0) ++lastId_;
    return lastId_;
}

std::string SdlAudio::locate(const std::string& file) {
    std::string path = Director::get().files().fullPath(file);
    if (path.empty() && reported_.insert(file).second) log("audio: no sound file \"%s\"; playing nothing", file.c_str());
    return path;
}

int SdlAudio::channelOf(unsigned id) const {
    if (id == 0 || silent_) return -1;
    // An effect that ends leaves its id in the slot, so the id alone proves nothing; Mix_Playing
    // also counts a paused channel.
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        if (channels_[c].id == id && Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    }
    return -1;
}

Mix_Chunk* SdlAudio::chunk(const std::string& path) {
    auto found = chunks_.find(path);
    if (found != chunks_.end()) return found->second;
    Mix_Chunk* sound = Mix_LoadWAV(path.c_str());
    if (!sound) log("audio: cannot decode \"%s\": %s", path.c_str(), Mix_GetError());
    // A null is stored too, so a file that cannot be decoded is tried and logged once.
    chunks_[path] = sound;
    return sound;
}

int SdlAudio::freeChannel() {
    for (std::size_t c = 0; c < channels_.size(); ++c) {
        if (!Mix_Playing(static_cast<int>(c))) return static_cast<int>(c);
    }
    // With every channel busy the mixer doubles, from 16 to 32 and so on up to 256, and the first
    // new channel is returned; if it did not grow, the answer is -1.
    if (channels_.size() >= static_cast<std::size_t>(kMostChannels)) return -1;
    int first = static_cast<int>(channels_.size());
    channels_.resize(static_cast<std::size_t>(Mix_AllocateChannels(first * 2)));
    for (std::size_t c = static_cast<std::size_t>(first); c < channels_.size(); ++c) applyVolume(static_cast<int>(c));
    return static_cast<std::size_t>(first) < channels_.size() ? first : -1;
}

void SdlAudio::applyVolume(int channel) {
    // Clamped after multiplying: a gain of 2 at volume 0.25 plays at 64.
    Mix_Volume(channel, mixerVolume(effectsVolume_ * channels_[static_cast<std::size_t>(channel)].gain));
}

unsigned SdlAudio::playEffect(const std::string& file, bool loop, float /*pitch*/, float pan, float gain) {
    // The game plays every effect at its own pitch; the mixer has no pitch control.
    if (file.empty()) return 0;
    // Taken before anything can fail, so the caller may later stop this id whether or not it ever
    // sounded.
    unsigned id = nextId();
    if (silent_) return id;
    std::string path = locate(file);
    if (path.empty()) return id;
    Mix_Chunk* sound = chunk(path);
    if (!sound) return id;
    int channel = freeChannel();
    if (channel < 0) {
        log("audio: every channel is busy; \"%s\" is not played", file.c_str());
        return id;
    }
    Channel& slot = channels_[static_cast<std::size_t>(channel)];
    slot.id = id;
    slot.gain = std::max(0.0f, gain);
    applyVolume(channel);
    // From -1..1 to 0..1; the two sides then share 254, so pan 0 gives 127 each and pan 1 gives 0
    // and 254.
    float right = std::clamp((pan + 1) / 2, 0.0f, 1.0f);
    Mix_SetPanning(channel, static_cast<Uint8>(std::lround((1 - right) * 254)), static_cast<Uint8>(std::lround(right * 254)));
    if (Mix_PlayChannel(channel, sound, loop ? -1 : 0) < 0) {
        log("audio: cannot play \"%s\": %s", file.c_str(), Mix_GetError());
        slot.id = 0;
    }
    return id;
}

void SdlAudio::stopEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel < 0) return;
    channels_[static_cast<std::size_t>(channel)].id = 0;
    Mix_HaltChannel(channel);
}

void SdlAudio::stopAllEffects() {
    if (silent_) return;
    Mix_HaltChannel(-1);
    for (Channel& channel : channels_) channel.id = 0;
}

void SdlAudio::pauseEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Pause(channel);
}

void SdlAudio::resumeEffect(unsigned id) {
    int channel = channelOf(id);
    if (channel >= 0) Mix_Resume(channel);
}

void SdlAudio::pauseAllEffects() {
    if (!silent_) Mix_Pause(-1);
}

void SdlAudio::resumeAllEffects() {
    if (!silent_) Mix_Resume(-1);
}

void SdlAudio::setEffectsVolume(float volume) {
    // Kept as given, even when silent; clamping waits until mixerVolume.
    effectsVolume_ = volume;
    if (silent_) return;
    for (std::size_t c = 0; c < channels_.size(); ++c) applyVolume(static_cast<int>(c));
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    if (silent_) return;
    // The old track goes before the new name is looked at, so an empty or missing name leaves no
    // music.
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    if (file.empty()) return;
    std::string path = locate(file);
    if (path.empty()) return;
    music_ = Mix_LoadMUS(path.c_str());
    if (!music_) {
        log("audio: cannot decode \"%s\": %s", path.c_str(), Mix_GetError());
        return;
    }
    Mix_VolumeMusic(mixerVolume(musicVolume_));
    // The count here is of plays, so 1 is once; for Mix_PlayChannel above, 0 extra loops is once.
    if (Mix_PlayMusic(music_, loop ? -1 : 1) != 0) log("audio: cannot play \"%s\": %s", file.c_str(), Mix_GetError());
}

void SdlAudio::stopMusic() {
    if (!silent_) Mix_HaltMusic();
}

void SdlAudio::pauseMusic() {
    if (!silent_) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    if (!silent_) Mix_ResumeMusic();
}

void SdlAudio::setMusicVolume(float volume) {
    musicVolume_ = volume;
    if (!silent_) Mix_VolumeMusic(mixerVolume(volume));
}

}  // namespace engine
