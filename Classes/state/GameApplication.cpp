/*
 * Connects the engine's life-cycle callbacks to the game's own state. Launch reads the translation
 * table, prepares the view and the layout globals, and then runs the splash scene. The two
 * background handlers pause and resume the frame loop and change the sound volumes, using the
 * global sound switches to decide what comes back. The table is loaded before any scene exists,
 * because texts looked up earlier would find an empty map.
 */
#include "Classes/state/GameApplication.h"

#include <memory>

#include "Classes/state/AppConfig.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/SplashScreen.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/resource/PropertyList.h"
#include "engine/scene/Scene.h"

namespace {

constexpr char TranslationTable[] = "Multilanguage.plist";
constexpr char ViewName[] = "Plovenhart";
constexpr engine::Size DesignResolution{1136, 640};

void loadTranslationTable() {
    engine::LoadResult<engine::Value> table =
        engine::loadPropertyList(engine::Director::get().files(), TranslationTable);
    if (!table.ok()) {
        // Every text is then shown in English.
        engine::log("%s: %s", TranslationTable, table.error().c_str());
        return;
    }
    // asMap below needs a map, so a file that parses into another kind of value leaves the table
    // empty.
    if (!table.value().isMap()) {
        engine::log("%s: not a dictionary", TranslationTable);
        return;
    }
    towerPositions = table.value().asMap();
}

}  // namespace

GameApplication::~GameApplication() = default;

engine::ContextAttributes GameApplication::ContextAttributes() const {
    engine::ContextAttributes attributes;
    attributes.red = attributes.green = attributes.blue = attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    attributes.multisampling = false;
    return attributes;
}

bool GameApplication::Launch() {
    engine::Director& director = engine::Director::get();
    loadTranslationTable();
    // A view the director already has is kept; the name matters only when one has to be created.
    if (!director.view()) director.createView(ViewName);
    LeaderboardId = LeaderboardIdSetting;
    director.store().setBool("Ad_Gravity_Bottom", true);
    director.store().flush();
    isIphone5 = true;
    IPAD_ADJUST = 0;
    director.setShowFrameRate(false);
    director.setFrameInterval(1.0 / 60.0);
    director.setProjection2D();
    director.setDepthTest(false);
    director.setDesignResolution(DesignResolution);
    director.runWithScene(SplashScreen::createScene());
    return true;
}

void GameApplication::EnterBackground() {
    engine::Director& director = engine::Director::get();
    director.pause();
    engine::Audio& audio = director.audio();
    audio.pauseAllEffects();
    audio.setEffectsVolume(0.0f);
    audio.setMusicVolume(0.0f);
}

void GameApplication::EnterForeground() {
    engine::Director& director = engine::Director::get();
    director.resume();
    engine::Audio& audio = director.audio();
    audio.resumeAllEffects();
    // Both volumes were set to zero on the way to the background, so a switch that is off simply
    // leaves its channel silent.
    if (music == 1) audio.setMusicVolume(1.0f);
    if (effects == 1) audio.setEffectsVolume(1.0f);
}

void GameStartHook() {
    engine::log("GameStartHook: creating the application");
    engine::Director& director = engine::Director::get();
    // Clearing the slot first ends the old application before the new one is constructed, so the
    // two do not overlap.
    director.setApplication(nullptr);
    director.setApplication(std::make_unique<GameApplication>());
}
