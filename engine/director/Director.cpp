#include "engine/director/Director.h"

#include "engine/base/Log.h"

namespace engine {

Director& Director::get() {
    static Director director;
    return director;
}

Director::Director() : random_(std::make_unique<SeededRandom>()), clock_(std::make_unique<SystemClock>()) {}

Store& Director::store() {
    ENGINE_CHECK(store_ != nullptr, "no store installed");
    return *store_;
}

void Director::setStore(std::unique_ptr<Store> store) { store_ = std::move(store); }

RandomSource& Director::random() { return *random_; }

void Director::setRandom(std::unique_ptr<RandomSource> random) { random_ = std::move(random); }

WallClock& Director::clock() { return *clock_; }

void Director::setClock(std::unique_ptr<WallClock> clock) { clock_ = std::move(clock); }

void Director::post(std::function<void()> work) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(work));
}

void Director::drainPosted() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(postedMutex_);
        batch.swap(posted_);
    }
    for (auto& work : batch) work();
}

}  // namespace engine
