// Pausing the whole floor under the pause screen and bringing it back.

#include "Classes/level/PlayArea.h"
#include "engine/audio/Audio.h"
#include "engine/director/Director.h"

using namespace engine;

void PlayArea::PauseAllActivity() {
    for (Node* child : children()) {
        if (auto* actor = dynamic_cast<Character*>(child)) actor->pauseProgress();
        child->pauseTree();
    }
    Audio& audio = Director::get().audio();
    audio.pauseMusic();
    audio.pauseEffect(CycloneSoundId);
    audio.pauseEffect(ServiceSoundId);
    pause();
}

void PlayArea::ResumeAllActivity() {
    if (!isPaused()) return;
    resume();
    for (Node* child : children()) {
        child->resumeTree();
        // The bars were stopped, not paused: they start again from where they stood.
        if (auto* actor = dynamic_cast<Character*>(child)) actor->Inc_CharProgress_By(0);
    }
    Audio& audio = Director::get().audio();
    audio.resumeEffect(CycloneSoundId);
    audio.resumeEffect(ServiceSoundId);
    audio.resumeMusic();
}
