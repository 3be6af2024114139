/*
 * Builds a random hex string from a freshly seeded generator.
 */
#include "engine/util/RandomId.h"

#include <cstdint>
#include <random>

namespace tarvel2d::RandomId {

std::string Hex32() {
    std::random_device device;
    // Two 32-bit entropy draws form one 64-bit seed.
    std::mt19937_64 generator((static_cast<uint64_t>(device()) << 32) ^ device());
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 32; ++i)
        text += digits[generator() & 15];
    return text;
}

} // namespace tarvel2d::RandomId
