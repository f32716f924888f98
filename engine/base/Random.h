#pragma once

#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace engine {

// The one random source of all game code. Injected through the director, so a test can
// replay any level exactly with a seed or a scripted sequence.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint32_t nextU32() = 0;

    // Uniform in [0, 1): u32 * 2^-32.
    double nextFloat() { return nextU32() * (1.0 / 4294967296.0); }

    // Fisher-Yates from the back, index drawn as u32 mod (i + 1).
    template <class T>
    void shuffle(std::vector<T>& items) {
        for (std::size_t i = items.size(); i > 1; --i) {
            std::size_t j = nextU32() % i;
            std::swap(items[i - 1], items[j]);
        }
    }
};

// Deterministic 32-bit Mersenne twister (the same stream on every platform).
class SeededRandom final : public RandomSource {
public:
    explicit SeededRandom(std::uint32_t seed = 5489u) : engine_(seed) {}
    std::uint32_t nextU32() override { return static_cast<std::uint32_t>(engine_()); }
    void reseed(std::uint32_t seed) { engine_.seed(seed); }

private:
    std::mt19937 engine_;
};

// Plays back a fixed list of values, then repeats the last one (for tests that pin draws).
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::vector<std::uint32_t> values) : values_(std::move(values)) {}
    std::uint32_t nextU32() override;
    std::size_t drawn() const { return next_; }

private:
    std::vector<std::uint32_t> values_;
    std::size_t next_ = 0;
};

}  // namespace engine
