/*
 * The named sounds all end in PlayEffectOnce, which hands the file to the director's audio engine.
 * They drop the id it returns, so a caller that needs the id has to call PlayEffectOnce itself.
 */
#include "Classes/state/SoundHelpers.h"

#include "engine/audio/Audio.h"
#include "engine/director/Director.h"

namespace {

// The draw is taken even when nothing plays, so each call moves the director's random sequence on.
// A draw of 7 leaves remainder 1 and plays; 8 leaves 0 and stays silent.
void playWhenDrawIsOdd(const char* file) {
    if (engine::Director::get().random().nextU32() % 2 == 1) PlayEffectOnce(file);
}

}  // namespace

unsigned PlayEffectOnce(const std::string& file) {
    return engine::Director::get().audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}

void ButtonSound() { PlayEffectOnce("object selection tap_common.mp3"); }
void Sound_TapSound() { PlayEffectOnce("object selection tap_common.mp3"); }
void Sound_ChairTap() { PlayEffectOnce("character tap (both side).mp3"); }
void PopupOpenSFX() { PlayEffectOnce("well come pop up in.mp3"); }
void PopupCloseSFX() { PlayEffectOnce("well come pop up out.mp3"); }
void Sound_CoinAdd() { PlayEffectOnce("coin add plus_1.mp3"); }
void Sound_CoinGo() { PlayEffectOnce("coin add plus_2.mp3"); }
void Sound_ExtraCoinAdd() { PlayEffectOnce("quick point sparkle.mp3"); }
void Sound_StarGoInPanel() { PlayEffectOnce("collect coin go in panel.mp3"); }
void Sound_StarFill() { PlayEffectOnce("3 star add.mp3"); }
void AppriciationOK() { playWhenDrawIsOdd("female_ok.mp3"); }
void AppriciationTHANKYOU() { playWhenDrawIsOdd("female_thank you.mp3"); }
void TapSound() { PlayEffectOnce("other button.mp3"); }
