/*
 * Hands each fuzzer input to the particle definition parser as text and drops the result, with
 * engine logging silenced beforehand.
 */
#include <cstddef>
#include <cstdint>

#include "engine/resource/ParticleDefinition.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceEngineLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::parseParticleDefinition(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
