#include "engine/base/random.h"

#include <random>

namespace eng {
namespace {
std::mt19937& engine() {
    static std::mt19937 e(1);
    return e;
}
}  // namespace

void seedRandom(uint32_t seed) { engine().seed(seed); }
uint32_t random32() { return uint32_t(engine()()); }
float randomUnit() {
    // 24 bits keep the float strictly below 1.
    return float(random32() >> 8) * (1.0f / 16777216.0f);
}
float randomSigned() { return randomUnit() * 2.0f - 1.0f; }

}  // namespace eng
