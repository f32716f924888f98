#include "app/Demos.h"

#include <memory>

#include "Classes/level/CommonPlayAreaTopPanel.h"
#include "engine/base/Ref.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/SqliteStore.h"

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

struct Demo {
    const char* name;
    const char* shows;
    engine::Scene* (*create)();
};

constexpr Demo Demos[] = {
    {"top-panel", "the in-level top panel on an empty floor, with two bills and a praise bonus", TopPanelDemo},
};

}  // namespace

bool StartDemo(const std::string& name) {
    for (const Demo& demo : Demos) {
        if (name == demo.name) {
            // Demos count customers and store level results; none of it may reach the player's save.
            engine::Director& director = engine::Director::get();
            director.setStore(std::make_unique<engine::SqliteStore>(engine::SqliteStore::kInMemory));
            director.replaceScene(demo.create());
            return true;
        }
    }
    std::fprintf(stderr, "plovenhart: there is no demo \"%s\"; the demos are:\n", name.c_str());
    ListDemos(stderr);
    return false;
}

void ListDemos(std::FILE* out) {
    for (const Demo& demo : Demos) std::fprintf(out, "  %-12s %s\n", demo.name, demo.shows);
}
