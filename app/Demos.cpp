#include "app/Demos.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes/level/Character.h"
#include "Classes/level/CommonPlayAreaTopPanel.h"
#include "Classes/level/FailPopup.h"
#include "Classes/level/LevelGeneration.h"
#include "Classes/level/PauseScreen.h"
#include "Classes/level/PlayArea.h"
#include "Classes/level/SuccessPopup.h"
#include "Classes/level/WelcomeScreen.h"
#include "Classes/meta/LevelScreen.h"
#include "Classes/meta/TopPanel.h"
#include "Classes/services/BoyGirlClothSelection.h"
#include "Classes/services/EaringPopup.h"
#include "Classes/services/EyebrawPopup.h"
#include "Classes/services/HatPopup.h"
#include "Classes/services/LipStickPopup.h"
#include "Classes/services/MeasurementPopup.h"
#include "Classes/services/NailPolishPopup.h"
#include "Classes/services/PerfumePopup.h"
#include "Classes/services/ReadyClothPopup.h"
#include "Classes/services/RingPopup.h"
#include "Classes/services/ServicePopup.h"
#include "Classes/shop/MainShop.h"
#include "Classes/shop/UpgradePopup.h"
#include "Classes/state/DesignData.h"
#include "Classes/state/GameGlobals.h"
#include "Classes/state/LoadingScene.h"
#include "Classes/state/MultiLanguage.h"
#include "Classes/state/ProgressStore.h"
#include "engine/base/Format.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileMap.h"
#include "engine/store/SqliteStore.h"
#include "engine/store/Store.h"
#include "tests/support/ScriptedPlayer.h"

namespace {

// An empty floor for the panel: the time-over call ends nothing here.
class PanelDemoFloor : public engine::Layer, public CommonPlayAreaTopPanel::Floor {
public:
    static PanelDemoFloor* create() { return engine::create<PanelDemoFloor>(); }
    void TimerOverCallback() override {}
};

// A 3:00 level of ten customers and 100 coins: two customers are billed at once, which fills
// the first star, and a praise bonus follows.
engine::Scene* TopPanelDemo() {
    engine::Scene* scene = engine::Scene::create();
    PanelDemoFloor* floor = PanelDemoFloor::create();
    scene->add(floor);
    CommonPlayAreaTopPanel* panel = CommonPlayAreaTopPanel::create();
    floor->add(panel, 100);
    panel->setTimer(3, 0);
    panel->setCustomerTarget(10);
    panel->setCoinTarget(100);
    panel->ActivateTopPanel();
    floor->callOnce("bill", 0.2f, [panel](float) {
        panel->IncreaseCustomerCount();
        panel->AddCoinToPanel(30, {560, 300}, 80, 5);
        panel->IncreaseCustomerCount();
        panel->AddCoinToPanel(25, {760, 300}, 60, 4);
    });
    floor->callOnce("praise", 1.2f, [panel](float) { panel->AddAppriciationCoin(3, {660, 420}, 5); });
    return scene;
}

// The level map's currency bar over an empty screen, 40 store units in hand so the clock runs.
engine::Scene* CurrencyBarDemo() {
    engine::Store& store = engine::Director::get().store();
    store.setInt("GameCoin", 1000);
    store.setInt("GameDiamond", 50);
    store.setInt("GameTools", 40);
    store.flush();
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* map = engine::Layer::create();
    scene->add(map);
    map->add(TopPanel::create(), 10000, 555);
    return scene;
}

// The upgrades as the map opens them at map level 12, the stations unlocked up to it: cards to
// buy with the bar's coins.
engine::Scene* UpgradesDemo() {
    engine::Scene* scene = CurrencyBarDemo();
    for (WhichLevel = 1; WhichLevel <= 12; ++WhichLevel) DC_AutoUnlock();
    WhichLevel = 12;
    isUpgradeTap = true;
    scene->children().front()->add(UpgradePopup::create(), 1000, UpgradePopup::MapTag);
    return scene;
}

// The shop opened from the currency bar on the coins tab; on the desktop a pack bought with
// the mouse flies into the bar.
engine::Scene* ShopDemo() {
    engine::Scene* scene = CurrencyBarDemo();
    auto* bar = dynamic_cast<TopPanel*>(scene->children().front()->childByTag(555));
    MainShop* shop = MainShop::create();
    bar->add(shop, 10000);
    shop->WhichShopOpen(0);
    return scene;
}

// A floor on which each actor walks to and fro between two places, resting 1 s at each end.
class ActorDemoFloor : public engine::Layer, public Character::Floor {
public:
    struct Walk {
        engine::Point target[2];
        engine::Point stand[2];
        int at[2];
    };

    static ActorDemoFloor* create() { return engine::create<ActorDemoFloor>(); }

    void addWalker(Character* actor, const Walk& walk) {
        walks_.push_back({actor, walk, 0});
        add(actor, 1);
        actor->setPosition(walk.stand[0]);
        actor->setLastWalkPOS(walk.target[0]);
        sendOn(walks_.size() - 1);
    }

    // The next walk is asked for on a timer, never from inside the arrival itself.
    void CharacterReachCallback(Character* actor) override {
        for (std::size_t i = 0; i < walks_.size(); ++i) {
            if (walks_[i].actor == actor) callOnce("walk" + std::to_string(i), 1.0f, [this, i](float) { sendOn(i); });
        }
    }
    CommonPlayAreaTopPanel* getCommonTopPanel() override { return nullptr; }

private:
    struct Walker {
        Character* actor;
        Walk walk;
        int next;
    };

    void sendOn(std::size_t i) {
        Walker& w = walks_[i];
        w.next = 1 - w.next;
        w.actor->moveToward(w.walk.target[w.next], w.walk.stand[w.next], w.walk.at[w.next], 0);
    }

    std::vector<Walker> walks_;
};

// The salon floor's map with the stylist walking between her start and the jewellery chairs, and
// a customer walking between the door and the first waiting chair.
engine::Scene* ActorWalkDemo() {
    engine::Scene* scene = engine::Scene::create();
    ActorDemoFloor* floor = ActorDemoFloor::create();
    scene->add(floor);
    engine::Sprite* background = engine::Sprite::create("PlayArea_BG.png");
    background->setPosition(568, 320);
    floor->add(background, -1);
    engine::TileMap* map = engine::TileMap::create("ShopTile.tmx");
    floor->add(map, 0);
    engine::TileMapLayer* layer = map->layer("Background");
    Character* stylist = Character::createWithScene(map, layer, Character::StylistKind, {});
    floor->addWalker(stylist, {{{1053, 75}, {109, 215}}, {{1053, 75}, {109, 215}}, {1, 4}});
    Character* customer = Character::createWithScene(map, layer, 1, {4, 41});
    floor->addWalker(customer, {{{1, 3}, {237, 16}}, {{1, 3}, {237, 23}}, {13, 2}});
    return scene;
}

// The level map of a player with 23 levels cleared, two or three stars on each, whose last win
// brought three stars: page 3 opens, level 23's stars drop in and level 24 pops up.
engine::Scene* LevelMapDemo() {
    LoadFirstTimeData();
    for (int level = 0; level < 23; ++level) {
        int stars = level % 3 == 0 ? 2 : 3;
        setHowManyStarInPerticularLevelOfShop(level, stars);
        incShopStar(stars);
    }
    setLevelReach(23);
    setWhichLevelStarEffect(22);
    return LevelScreen::createScene();
}

// The level map of LevelMapDemo with one of its popups opened as its side button opens it.
engine::Scene* MapWithPopup(void (LevelScreen::*enter)()) {
    engine::Scene* scene = LevelMapDemo();
    for (engine::Node* child : scene->children()) {
        auto* map = dynamic_cast<LevelScreen*>(child);
        if (!map) continue;
        map->callOnce("OpenDemoPopup", 2.0f, [map, enter](float) {
            map->HideLevelButtons();
            map->ExitCurrentScreen();
            (map->*enter)();
        });
    }
    return scene;
}

engine::Scene* SettingsDemo() { return MapWithPopup(&LevelScreen::EnterSettingScreen); }
engine::Scene* LanguagesDemo() { return MapWithPopup(&LevelScreen::EnterLanguageSelection); }

// Loads the save, keeping the level given with --level (`fallback` when none is): a new game's
// defaults would put it back to 1.
void LoadAtGivenLevel(int fallback = 1) {
    const int level = WhichLevel < 1 ? fallback : WhichLevel;
    LoadFirstTimeData();
    WhichLevel = level;
}

// The salon floor of the level given with --level, generated as the level start popup does on a
// new game.
engine::Scene* FloorDemo() {
    LoadAtGivenLevel();
    LevelGeneration().generateLevel();
    return PlayArea::createScene();
}

// The floor of FloorDemo with the serve-all power-up armed, as the power-up screen arms it.
engine::Scene* ServeAllDemo() {
    LoadAtGivenLevel();
    SetPowerUP(4, true);
    LevelGeneration().generateLevel();
    return PlayArea::createScene();
}

// The floor of FloorDemo paused under the pause screen, as its pause button leaves it.
engine::Scene* PauseDemo() {
    engine::Scene* scene = FloorDemo();
    for (engine::Node* child : scene->children()) {
        auto* floor = dynamic_cast<PlayArea*>(child);
        if (!floor) continue;
        floor->callOnce("PauseDemo", 1.0f, [floor](float) {
            floor->PauseAllActivity();
            floor->add(PauseScreen::create(), 10000, PlayArea::PauseScreenTag);
        });
    }
    return scene;
}

// The level start popup of the level given with --level (1 when none is) on a new game; PLAY or
// the video leads on to the floor.
engine::Scene* LevelStartDemo() {
    LoadAtGivenLevel();
    return WelcomeScreen::createScene();
}

// Watches the scripted player play the floor's level, a look each frame; when it fails it
// writes its trace and stops.
class AutoplayDriver : public engine::Node {
public:
    static AutoplayDriver* create(PlayArea* floor) {
        auto* driver = engine::create<AutoplayDriver>();
        if (driver) driver->player_ = std::make_unique<test::ScriptedPlayer>(floor, test::ScriptedPlayer::directorHands());
        return driver;
    }
    bool init() override {
        startUpdate();
        return true;
    }
    void update(float) override {
        if (!player_ || player_->levelOver()) return;
        player_->think();
        if (player_->failed()) {
            std::fprintf(stderr, "autoplay stopped:\n%s", player_->trace().c_str());
            player_.reset();
        }
    }

private:
    std::unique_ptr<test::ScriptedPlayer> player_;
};

// The level given with --level (5 when none is) of a new game with its walk-throughs done,
// played by the scripted player; the service games run out their time.
engine::Scene* AutoplayDemo() {
    LoadAtGivenLevel(5);
    for (int id = FirstActivityId; id <= LastActivityId; ++id) {
        engine::Director::get().store().setBool(HintDoneKey(id), true);
    }
    LevelGeneration().generateLevel();
    isHintAvailable = false;
    engine::Scene* scene = PlayArea::createScene();
    if (auto* floor = dynamic_cast<PlayArea*>(scene->children().front())) scene->add(AutoplayDriver::create(floor));
    return scene;
}

// The service mini-games the service demo can open, with the station the floor serves each at.
struct ServiceGame {
    const char* name;
    ServicePopup* (*create)();
    int station;
};

constexpr ServiceGame ServiceGames[] = {
    {"nail-hand", []() -> ServicePopup* { return NailPolish_HandPopup::create(); }, 6},
    {"nail-leg", []() -> ServicePopup* { return NailPolish_LegPopup::create(); }, 6},
    {"perfume", []() -> ServicePopup* { return PerfumePopup::create(); }, 6},
    {"earrings", []() -> ServicePopup* { return EaringPopup::create(); }, 4},
    {"ring", []() -> ServicePopup* { return RingPopup::create(); }, 4},
    {"outfit-girl", []() -> ServicePopup* { return ReadyClothGirlPopup::create(); }, 10},
    {"outfit-boy", []() -> ServicePopup* { return ReadyClothBoyPopup::create(); }, 10},
    // The floor dresses these two for the customer: a girl here.
    {"cloth-selection",
     []() -> ServicePopup* {
         BoyGirlClothSelection* popup = BoyGirlClothSelection::create();
         popup->UpdateValue(2);
         return popup;
     },
     9},
    {"hat",
     []() -> ServicePopup* {
         HatPopup* popup = HatPopup::create();
         popup->UpdateValue(2);
         return popup;
     },
     8},
    {"measurement", []() -> ServicePopup* { return MeasurementPopup::create(); }, 7},
    {"lipstick", []() -> ServicePopup* { return LipStickPopup::create(); }, 5},
    {"eyebrow", []() -> ServicePopup* { return EyebrawPopup::create(); }, 5},
};

// The floor's picture under one service game, opened again a second after each report.
class ServiceDemoFloor : public engine::Layer, public ServicePopup::Floor {
public:
    static ServiceDemoFloor* create(const ServiceGame* game) {
        ServiceDemoFloor* floor = engine::create<ServiceDemoFloor>();
        floor->game_ = game;
        engine::Sprite* background = engine::Sprite::create("PlayArea_BG.png");
        background->setPosition(568, 320);
        floor->add(background, -1);
        floor->openGame();
        return floor;
    }

    void ActivityDoneCallBack(int, int) override {
        callOnce("reopen", 1.0f, [this](float) { openGame(); });
    }

private:
    void openGame() { ServicePopup::openOn(this, game_->create(), 2001, game_->station, 0); }

    const ServiceGame* game_ = nullptr;
};

std::string serviceGame;

engine::Scene* ServiceDemo() {
    const ServiceGame* game = nullptr;
    for (const ServiceGame& candidate : ServiceGames) {
        if (serviceGame.empty() || serviceGame == candidate.name) {
            game = &candidate;
            break;
        }
    }
    if (!game) return nullptr;
    engine::Scene* scene = engine::Scene::create();
    scene->add(ServiceDemoFloor::create(game));
    return scene;
}

// The power-up screen of level 9, as a retry opens it: a video card, a card for diamonds, a
// locked card, and "Extra Tip" owned twice.
engine::Scene* PowerUpDemo() {
    LoadFirstTimeData();
    setLevelReach(8);
    SetManagePowerUPInView(1, 2);
    WhichLevel = 9;
    isReplayLevel = true;
    return LevelScreen::createScene();
}

// The level map of a player with 12 levels cleared, who has finished some challenges and goals,
// with `open` run on the map once it has slid in.
engine::Scene* MapWithProgress(void (*open)(LevelScreen*)) {
    LoadFirstTimeData();
    setLevelReach(12);
    engine::Store& store = engine::Director::get().store();
    for (int card = 0; card < 3; ++card) store.setInt(engine::format("DailyChallenge_1_%d", card), card * 2);
    incAchievment(0, 3, 0);
    incAchievment(2, 1, 0);
    for (int i = 0; i < 25; ++i) DC_incGlobalLevelPowerUPUse();
    engine::Scene* scene = LevelScreen::createScene();
    if (open) {
        auto* map = dynamic_cast<LevelScreen*>(scene->children().front());
        map->callOnce("DemoOpen", 2.5f, [map, open](float) {
            map->HideLevelButtons();
            map->ExitCurrentScreen();
            open(map);
        });
    }
    return scene;
}

engine::Scene* DailyChallengeDemo() {
    return MapWithProgress([](LevelScreen* map) { map->EnterDailyChallengeScreen(); });
}

engine::Scene* AchievementsDemo() {
    return MapWithProgress([](LevelScreen* map) { map->EnterAchievmentScreen(); });
}

engine::Scene* DailyRewardDemo() {
    isRewardAvailable = true;
    return MapWithProgress(nullptr);
}
// Level 5 played on the panel for a moment: eight of ten customers billed for 130 of 150
// coins, or (for the fail popup) only 80. When the clock stops, the result popup opens.
template <class Popup>
engine::Scene* ResultDemo(int coins, const char* failMessage) {
    WhichLevel = 5;
    setLevelReach(4);
    setGoalFailMSG(failMessage);
    engine::Scene* scene = engine::Scene::create();
    PanelDemoFloor* floor = PanelDemoFloor::create();
    scene->add(floor);
    engine::Sprite* background = engine::Sprite::create("PlayArea_BG.png");
    background->setPosition(568, 320);
    floor->add(background, -1);
    CommonPlayAreaTopPanel* panel = CommonPlayAreaTopPanel::create();
    floor->add(panel, 100);
    panel->setTimer(0, 42);
    panel->setCustomerTarget(10);
    panel->setCoinTarget(150);
    floor->callOnce("bill", 0.1f, [panel, coins](float) {
        for (int i = 0; i < 8; ++i) panel->IncreaseCustomerCount();
        panel->AddCoinToPanel(coins - 12, {560, 300}, 80, 12);
    });
    floor->callOnce("end", 2.0f, [floor, panel](float) {
        panel->stopTimer();
        floor->add(Popup::create(), 10000, 2222);
    });
    return scene;
}

engine::Scene* SuccessPopupDemo() { return ResultDemo<SuccessPopup>(130, ""); }
engine::Scene* FailPopupDemo() { return ResultDemo<FailPopup>(80, "Sorry!! You failed to serve every customer."); }

struct Demo {
    const char* name;
    const char* shows;
    engine::Scene* (*create)();
};

constexpr Demo Demos[] = {
    {"top-panel", "the in-level top panel on an empty floor, with two bills and a praise bonus", TopPanelDemo},
    {"currency-bar", "the level map's currency bar with the store-unit clock running", CurrencyBarDemo},
    {"upgrades", "the upgrade popup over the currency bar, with the stations of map level 12 to upgrade", UpgradesDemo},
    {"shop", "the shop opened from the currency bar, with its packs and free videos", ShopDemo},
    {"actor-walk", "the stylist and a customer walking to and fro on the salon floor's map", ActorWalkDemo},
    {"loading", "the loading screen, which fades to the level map of a new game", LoadingScene::createScene},
    {"floor", "the salon floor of the level given with --level N, opening for play", FloorDemo},
    {"autoplay", "the scripted player playing the level given with --level N (5 by default) to its result", AutoplayDemo},
    {"serve-all", "the salon floor of the level given with --level N with the serve-all power-up armed", ServeAllDemo},
    {"pause", "the pause screen over the salon floor of the level given with --level N", PauseDemo},
    {"power-up", "the power-up screen of level 9 over the level map", PowerUpDemo},
    {"daily-challenge", "the daily challenge over the level map, one card claimable", DailyChallengeDemo},
    {"daily-reward", "the daily reward game over the level map: the pots show, close and circle", DailyRewardDemo},
    {"achievements", "the achievements list over the level map, two goals claimable", AchievementsDemo},
    {"level-start", "the level start popup of the level given with --level N, leading to its floor", LevelStartDemo},
    {"level-map", "the level map with 23 levels cleared and the stars of the last win dropping in", LevelMapDemo},
    {"settings", "the level map with the settings popup open", SettingsDemo},
    {"languages", "the level map with the language selection open", LanguagesDemo},
    {"service", "a service mini-game over the floor, opened again after each report (--game NAME)", ServiceDemo},
    {"success-popup", "a level won with two stars, and the success popup's reveal", SuccessPopupDemo},
    {"fail-popup", "a level failed with one star, and the fail popup's reveal", FailPopupDemo},
};

}  // namespace

bool StartDemo(const std::string& name, const std::string& game, int language) {
    serviceGame = game;
    for (const Demo& demo : Demos) {
        if (name == demo.name) {
            // Demos count customers and store level results; none of it may reach the player's save.
            engine::Director& director = engine::Director::get();
            director.setStore(std::make_unique<engine::SqliteStore>(engine::SqliteStore::kInMemory));
            if (language >= 0) {
                // Installed first, so a demo's own install step keeps the language it is shown in.
                LoadFirstTimeData();
                SetMultilanguage(language);
                LanguageID = language;
            }
            engine::Scene* scene = demo.create();
            if (!scene) {
                std::fprintf(stderr, "plovenhart: there is no game \"%s\"; the games are:\n", game.c_str());
                ListDemos(stderr);
                return false;
            }
            director.replaceScene(scene);
            return true;
        }
    }
    std::fprintf(stderr, "plovenhart: there is no demo \"%s\"; the demos are:\n", name.c_str());
    ListDemos(stderr);
    return false;
}

void ListDemos(std::FILE* out) {
    for (const Demo& demo : Demos) std::fprintf(out, "  %-12s %s\n", demo.name, demo.shows);
    std::fprintf(out, "  the service demo's games (--game NAME, the first when not given):");
    for (const ServiceGame& game : ServiceGames) std::fprintf(out, " %s", game.name);
    std::fprintf(out, "\n");
}
