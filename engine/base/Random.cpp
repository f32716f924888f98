/*
 * Plays scripted draws in order: {7, 9} gives 7, 9, 9, and an empty list gives 0.
 */
#include "engine/base/Random.h"

namespace engine {

std::uint32_t ScriptedRandom::nextU32() {
    if (values_.empty()) return 0;
    std::size_t index = next_ < values_.size() ? next_ : values_.size() - 1;
    ++next_;
    return values_[index];
}

}  // namespace engine
