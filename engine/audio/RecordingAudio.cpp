/*
 * Keeps a log of audio calls in place of sound, along with the little state needed to answer what
 * is playing or paused. A call that plays, stops, pauses, resumes or sets a volume first checks
 * the thread, then drops out if it would change nothing, and otherwise updates effects_ or the
 * music fields and appends one event through record(). The queries read that state and the log
 * without a thread check. Clearing the events leaves playing effects, music, volumes and the list
 * of missing files as they were.
 */
#include "engine/audio/RecordingAudio.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/resource/FileUtils.h"

namespace engine {

namespace {

// Keeps volumes in 0..1; a value already inside reads back bit for bit.
float clampVolume(float volume) {
    // The test is negated because a comparison with NaN is false, so NaN lands here and becomes 0.
    // With the next line, -0.5 gives 0, 1e-8 stays 1e-8 and 1.5 gives 1.
    if (!(volume > 0.0f)) return 0.0f;  // also NaN
    return std::min(volume, 1.0f);
}

}  // namespace

// The constructing thread becomes the owner, so the object must be built on the thread that will
// play sounds.
RecordingAudio::RecordingAudio(const FileUtils& files, std::function<Nanos()> now)
    : files_(files), now_(std::move(now)), owner_(std::this_thread::get_id()) {}

// The caller passes its own name and line, so the log points at the refused call and not at this
// helper.
bool RecordingAudio::ownerThread(const char* function, int line) const {
    if (std::this_thread::get_id() == owner_) return true;
    logFailedCheck("audio used off the main thread", function, line);
    return false;
}

// The reference points into events_ and holds only until the next record() or clearEvents(), so
// callers fill in the remaining fields at once.
AudioEvent& RecordingAudio::record(AudioEvent::Kind kind) {
    AudioEvent& event = events_.emplace_back();
    event.kind = kind;
    event.time = now_ ? now_() : 0;
    return event;
}

// A missing file does not stop the play: callers only copy the result into the event's `missing`
// flag. The search before the push keeps each name, and its log line, to one occurrence.
bool RecordingAudio::checkFile(const std::string& file) {
    if (files_.exists(file)) return true;
    if (std::find(missing_.begin(), missing_.end(), file) == missing_.end()) {
        missing_.push_back(file);
        log("audio: no sound file \"%s\"", file.c_str());
    }
    return false;
}

unsigned RecordingAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    if (!ownerThread(__func__, __LINE__) || file.empty()) return 0;
    bool found = checkFile(file);
    // The counter is unsigned and wraps from its largest value to 0, in which case the second
    // increment makes the id 1.
    if (++lastId_ == 0) ++lastId_;  // 0 means "no sound" to callers
    // Stored even when the file is missing, so that later stops and pauses of this id are recorded
    // as for a found file.
    effects_[lastId_] = Effect{file, loop, false};
    AudioEvent& event = record(AudioEvent::Kind::PlayEffect);
    event.file = file;
    event.id = lastId_;
    event.loop = loop;
    event.missing = !found;
    event.pitch = pitch;
    event.pan = pan;
    event.gain = gain;
    return lastId_;
}

void RecordingAudio::stopEffect(unsigned id) {
    if (!ownerThread(__func__, __LINE__)) return;
    auto found = effects_.find(id);
    if (found == effects_.end()) return;
    AudioEvent& event = record(AudioEvent::Kind::StopEffect);
    // The name is copied before the erase, which invalidates `found`.
    event.file = found->second.file;
    event.id = id;
    effects_.erase(found);
}

void RecordingAudio::stopAllEffects() {
    if (!ownerThread(__func__, __LINE__)) return;
    effects_.clear();
    // Recorded even when no effect was playing, as one event without ids.
    record(AudioEvent::Kind::StopAllEffects);
}

void RecordingAudio::pauseEffect(unsigned id) {
    if (!ownerThread(__func__, __LINE__)) return;
    auto found = effects_.find(id);
    // A repeated pause changes nothing and so leaves no event.
    if (found == effects_.end() || found->second.paused) return;
    found->second.paused = true;
    AudioEvent& event = record(AudioEvent::Kind::PauseEffect);
    event.file = found->second.file;
    event.id = id;
}

void RecordingAudio::resumeEffect(unsigned id) {
    if (!ownerThread(__func__, __LINE__)) return;
    auto found = effects_.find(id);
    if (found == effects_.end() || !found->second.paused) return;
    found->second.paused = false;
    AudioEvent& event = record(AudioEvent::Kind::ResumeEffect);
    event.file = found->second.file;
    event.id = id;
}

void RecordingAudio::pauseAllEffects() {
    if (!ownerThread(__func__, __LINE__)) return;
    // Touches only the entries present now; playEffect stores new ones with paused set to false.
    for (auto& [id, effect] : effects_) effect.paused = true;
    record(AudioEvent::Kind::PauseAllEffects);
}

void RecordingAudio::resumeAllEffects() {
    if (!ownerThread(__func__, __LINE__)) return;
    for (auto& [id, effect] : effects_) effect.paused = false;
    record(AudioEvent::Kind::ResumeAllEffects);
}

void RecordingAudio::setEffectsVolume(float volume) {
    if (!ownerThread(__func__, __LINE__)) return;
    effectsVolume_ = clampVolume(volume);
    // The event holds the clamped value: a request for 2 is recorded as 1.
    record(AudioEvent::Kind::EffectsVolume).volume = effectsVolume_;
}

void RecordingAudio::playMusic(const std::string& file, bool loop) {
    if (!ownerThread(__func__, __LINE__) || file.empty()) return;
    bool found = checkFile(file);
    // A non-empty music_ is what marks a track as playing, which is why an empty name was turned
    // away above. Replacing a track records PlayMusic alone, with no StopMusic before it.
    music_ = file;
    musicPaused_ = false;
    AudioEvent& event = record(AudioEvent::Kind::PlayMusic);
    event.file = file;
    event.loop = loop;
    event.missing = !found;
}

void RecordingAudio::stopMusic() {
    if (!ownerThread(__func__, __LINE__) || music_.empty()) return;
    record(AudioEvent::Kind::StopMusic).file = music_;
    music_.clear();
    musicPaused_ = false;
}

void RecordingAudio::pauseMusic() {
    if (!ownerThread(__func__, __LINE__) || music_.empty() || musicPaused_) return;
    musicPaused_ = true;
    record(AudioEvent::Kind::PauseMusic).file = music_;
}

void RecordingAudio::resumeMusic() {
    // No test for an empty music_ is needed: musicPaused_ is set only while there is a track, and
    // stopMusic clears both.
    if (!ownerThread(__func__, __LINE__) || !musicPaused_) return;
    musicPaused_ = false;
    record(AudioEvent::Kind::ResumeMusic).file = music_;
}

void RecordingAudio::setMusicVolume(float volume) {
    if (!ownerThread(__func__, __LINE__)) return;
    musicVolume_ = clampVolume(volume);
    record(AudioEvent::Kind::MusicVolume).volume = musicVolume_;
}

std::vector<AudioEvent> RecordingAudio::playsOf(const std::string& file) const {
    std::vector<AudioEvent> plays;
    // The kind is tested as well as the name, so music plays of the same file are left out.
    for (const AudioEvent& event : events_)
        if (event.kind == AudioEvent::Kind::PlayEffect && event.file == file) plays.push_back(event);
    return plays;
}

bool RecordingAudio::isEffectPaused(unsigned id) const {
    auto found = effects_.find(id);
    return found != effects_.end() && found->second.paused;
}

std::vector<unsigned> RecordingAudio::playingEffects() const {
    std::vector<unsigned> ids;
    // The map is ordered by id, so the ids come out ascending, which is the order of starting
    // until the counter wraps.
    for (const auto& [id, effect] : effects_) ids.push_back(id);
    return ids;
}

}  // namespace engine
