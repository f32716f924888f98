#include <benchmark/benchmark.h>

#include <vector>

#include "engine/action/Actions.h"
#include "engine/backend/headless/Headless.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/Label.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"

namespace {

using namespace engine;

// A fresh headless director with a running scene, reset again when the benchmark ends.
class World {
public:
    World() {
        Director::get().reset();
        headless::install(PLOVENHART_ASSETS);
        scene = Scene::create();
        Director::get().runWithScene(scene);
        Director::get().stepFrame();
    }
    ~World() { Director::get().reset(); }
    Scene* scene = nullptr;
};

IntervalAction* busySequence(int i) {
    float offset = static_cast<float>(i % 7);
    return act::sequence(act::moveBy(0.5f, {offset, 1}), act::scaleTo(0.3f, 1.2f), act::fadeTo(0.2f, 200),
                         act::moveBy(0.5f, {-offset, -1}), act::scaleTo(0.3f, 1.0f), act::fadeTo(0.2f, 255));
}

// 2,000 nodes, each running its own endless sequence; one whole frame (actions, updates,
// timers, drawing) per iteration.
void FrameWithTwoThousandSequences(benchmark::State& state) {
    World world;
    for (int i = 0; i < 2000; ++i) {
        Sprite* sprite = Sprite::create("Splash.png");
        sprite->setPosition(static_cast<float>(i % 1136), static_cast<float>(i % 640));
        world.scene->add(sprite);
        sprite->run(act::forever(busySequence(i)));
    }
    for (auto _ : state) Director::get().stepFrame();
}
BENCHMARK(FrameWithTwoThousandSequences)->Unit(benchmark::kMicrosecond);

// About 300 nodes carrying 2,000 running actions between them.
void FrameWithThreeHundredNodesAndTwoThousandActions(benchmark::State& state) {
    World world;
    std::vector<Node*> nodes;
    for (int i = 0; i < 300; ++i) {
        nodes.push_back(Sprite::create("Splash.png"));
        world.scene->add(nodes.back());
    }
    for (int i = 0; i < 2000; ++i) nodes[static_cast<std::size_t>(i % 300)]->run(act::forever(busySequence(i)));
    for (auto _ : state) Director::get().stepFrame();
}
BENCHMARK(FrameWithThreeHundredNodesAndTwoThousandActions)->Unit(benchmark::kMicrosecond);

// One touch (began and ended) asked of 500 listeners that all let it pass.
void TouchThroughFiveHundredListeners(benchmark::State& state) {
    World world;
    for (int i = 0; i < 500; ++i) {
        Node* node = Node::create();
        world.scene->add(node, i % 10);
        auto* listener = TouchListener::create();
        listener->began = [](const Touch&) { return false; };
        node->listen(listener);
    }
    InputDispatcher& input = Director::get().input();
    for (auto _ : state) {
        input.touchBegan(0, {100, 100}, {100, 540});
        input.touchEnded(0, {100, 100}, {100, 540});
    }
}
BENCHMARK(TouchThroughFiveHundredListeners)->Unit(benchmark::kMicrosecond);

// 25,000 delayed calls on one node (one currency unit each, spread over one second), run to
// the end; must stay linear in the number of calls.
void TwentyFiveThousandDelayedCallsOnOneNode(benchmark::State& state) {
    World world;
    const int calls = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Node* node = Node::create();
        world.scene->add(node);
        int done = 0;
        for (int i = 0; i < calls; ++i) {
            float delay = static_cast<float>(i) / static_cast<float>(calls);
            node->run(act::sequence(act::wait(delay), act::call([&done] { ++done; })));
        }
        while (done < calls) Director::get().stepFrame();
        node->detach();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(TwentyFiveThousandDelayedCallsOnOneNode)->Arg(6250)->Arg(12500)->Arg(25000)->Complexity()->Unit(benchmark::kMillisecond);

// A label's text set 1,000 times within one frame.
void LabelTextSetAThousandTimes(benchmark::State& state) {
    World world;
    Label* label = Label::createWithFont("0", "Montserrat-Bold.otf", 30, {200, 40});
    world.scene->add(label);
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) label->setText(std::to_string(i));
        Director::get().stepFrame();
    }
}
BENCHMARK(LabelTextSetAThousandTimes)->Unit(benchmark::kMicrosecond);

// The pose of a walking customer with a mood over it, worked out as the desktop window asks for
// it every frame: 30 figures, one frame apart.
void PoseOfThirtyWalkingCustomers(benchmark::State& state) {
    World world;
    std::vector<SkeletonNode*> figures;
    for (int i = 0; i < 30; ++i) {
        SkeletonNode* figure = SkeletonNode::create("Front Girl1");
        figure->setAnimation(0, "Walk", true);
        figure->setAnimation(1, "Happy", true);
        world.scene->add(figure);
        figures.push_back(figure);
    }
    for (auto _ : state) {
        Director::get().stepFrame();
        for (const SkeletonNode* figure : figures) benchmark::DoNotOptimize(figure->pose());
    }
}
BENCHMARK(PoseOfThirtyWalkingCustomers)->Unit(benchmark::kMicrosecond);

}  // namespace
