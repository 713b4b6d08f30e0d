#pragma once
// One uniform 32-bit random source for the whole process, seeded once (--seed N) so runs repeat.
#include <cstdint>

namespace eng {

void seedRandom(uint32_t seed);
uint32_t random32();
// r / 2^32: uniform in [0, 1).
float randomUnit();
// Uniform in [-1, 1), the particle variances' r.
float randomSigned();

}  // namespace eng
