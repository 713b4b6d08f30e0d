// The web build's fast zlib stream must be one that any inflater reads back exactly: zlib's own
// uncompress checks it here, including matches at the window's far edge and the longest length.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/render/png/fast_zlib.h"

namespace {

std::vector<uint8_t> inflated(const std::vector<uint8_t>& z, size_t expected) {
    std::vector<uint8_t> out(expected + 1);
    uLongf size = uLongf(out.size());
    const int rc = uncompress(out.data(), &size, z.data(), uLong(z.size()));
    EXPECT_EQ(rc, Z_OK);
    out.resize(size);
    return out;
}

std::vector<uint8_t> periodic(size_t size, size_t period, uint32_t seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> unit(period);
    for (auto& b : unit) b = uint8_t(rng());
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i) out[i] = unit[i % period];
    return out;
}

struct Case {
    std::string name;
    std::vector<uint8_t> data;
};

std::vector<Case> cases() {
    std::mt19937 rng(7);
    std::vector<uint8_t> noise(100000);
    for (auto& b : noise) b = uint8_t(rng());
    // Rows of a flat cartoon picture after the PNG sub filter: mostly zeros, a few edges.
    std::vector<uint8_t> rows;
    for (int y = 0; y < 200; ++y) {
        rows.push_back(1);
        for (int x = 0; x < 768 * 4; ++x) rows.push_back(uint8_t(x % 997 == 0 ? y : 0));
    }
    return {
        {"empty", {}},
        {"one byte", {42}},
        {"two bytes", {1, 2}},
        {"noise", noise},
        {"zeros, longest matches", std::vector<uint8_t>(300000, 0)},
        {"period at the window's edge", periodic(120000, 32768, 3)},
        {"period beyond the window", periodic(120000, 40000, 4)},
        {"short period", periodic(50000, 3, 5)},
        {"filtered picture rows", rows},
    };
}

}  // namespace

TEST(FastZlib, EveryStreamInflatesToItsInput) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const auto z = eng::png::zlibCompressFast(c.data.data(), c.data.size());
        EXPECT_EQ(inflated(z, c.data.size()), c.data);
    }
}

TEST(FastZlib, RepeatsBecomeMatches) {
    const std::vector<uint8_t> zeros(300000, 0);
    EXPECT_LT(eng::png::zlibCompressFast(zeros.data(), zeros.size()).size(), zeros.size() / 100);
    const auto far = periodic(120000, 32768, 3);
    // Everything after the first period is one match after another, 32768 back.
    EXPECT_LT(eng::png::zlibCompressFast(far.data(), far.size()).size(), 32768 * 9 / 8 + 4096);
}
