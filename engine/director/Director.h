#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/base/Random.h"
#include "engine/base/WallClock.h"
#include "engine/store/Store.h"

namespace engine {

// The one global of the engine layer. It owns the services every screen reaches: the
// key-value store, the injected random source and wall clock, and the main-thread queue.
class Director {
public:
    static Director& get();

    Store& store();
    void setStore(std::unique_ptr<Store> store);

    RandomSource& random();
    void setRandom(std::unique_ptr<RandomSource> random);

    WallClock& clock();
    void setClock(std::unique_ptr<WallClock> clock);

    // Posts work from any thread; it runs on the main thread at the start of the next frame,
    // in FIFO order. Posted closures must hold copied values only.
    void post(std::function<void()> work);
    // Runs the work posted so far (work posted meanwhile waits for the next drain).
    void drainPosted();

private:
    Director();

    std::unique_ptr<Store> store_;
    std::unique_ptr<RandomSource> random_;
    std::unique_ptr<WallClock> clock_;

    std::mutex postedMutex_;
    std::vector<std::function<void()>> posted_;
};

}  // namespace engine
