/*
 * Feeds the library loader random bytes and damaged libraries, and feeds the carrier arithmetic
 * random numbers, checking that nothing leaves its ranges. ExpectSoundLoad is the shared check for
 * every load. A failed load must leave the list as it was. A successful load must give a bounded
 * number of styles, each within limits, and each style is then walked by RunArithmetic. The last
 * test checks the arithmetic helpers directly against values that include the int64 extremes.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "codestyle/CarrierArithmetic.h"
#include "codestyle/CodeStyleLibrary.h"
#include "codestyle/CodeStyleLibraryWriter.h"
#include "codestyle/Rounding.h"
#include "tests/support/RandomStyles.h"

namespace kv::codestyle {
namespace {

// A fixed seed makes every run try the same inputs, so a failure can be reproduced.
constexpr std::uint32_t kSeed = 20240611;
// ExpectSoundLoad bounds the style count by the input length divided by this, plus one.
constexpr std::size_t kRecord = 1033;

std::string RandomBytes(std::mt19937& random, std::size_t length) {
    // Every byte value from 0 to 255 can appear, including zero and bytes that become negative
    // chars.
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(length, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(byte(random));
    }
    return bytes;
}

// Every style a load returns can be walked by the arithmetic without leaving its arrays or
// dividing by zero, and the results stay in the ranges the key record expects.
void RunArithmetic(const CodeStyleNode& style) {
    std::vector<std::int64_t> durations = CollectStyleDurations(style);
    // In a void function, ASSERT returns on failure, so the arithmetic never runs on an oversized
    // list.
    ASSERT_LE(durations.size(), 216U);
    for (const SymbolShape& shape : style.symbolShapes) {
        for (TimingValue value : shape.values) {
            // The result is discarded: the call only has to complete for every stored value.
            TimingToDuration(value, style);
        }
    }
    const std::int64_t unit = ComputeTimeUnit(durations, style, 6000);
    ASSERT_GE(unit, 0);
    // A unit of zero skips the tick check, which would have nothing to divide.
    if (unit > 0) {
        EXPECT_GE(ComputeUnitTicks(unit, 6000), 1);
    }
    const DurationMultipliers multipliers = ComputeDurationMultiplier(durations);
    EXPECT_GE(multipliers.markMultiplier, 2);
    EXPECT_LE(multipliers.markMultiplier, 255);
}

void ExpectSoundLoad(const std::string& bytes) {
    // The list starts with one element, so a failed load is seen to leave it untouched.
    CodeStyleList library(1);
    std::istringstream stream(bytes);
    if (!LoadCodeStyleLibrary(stream, library)) {
        EXPECT_EQ(library.size(), 1U);
        return;
    }
    // For example, 2000 bytes may yield at most 2000 / 1033 + 1 = 2 styles.
    EXPECT_LE(library.size(), bytes.size() / kRecord + 1);
    for (const CodeStyleNode& style : library) {
        // ASSERT ends the loop at the first style out of limits, so RunArithmetic never sees it.
        ASSERT_TRUE(StyleWithinLimits(style));
        RunArithmetic(style);
    }
}

TEST(CodeStyleRandomInput, RandomBytesAfterAnyHeader) {
    std::mt19937 random(kSeed);
    const std::string header = CodeStyleLibraryBytes({});
    for (int round = 0; round < 300; ++round) {
        const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 4000)(random);
        std::string bytes = RandomBytes(random, length);
        // Rounds 0, 3, 6 and so on (a third of them) keep pure random bytes, with no header.
        if (round % 3 != 0) {
            bytes.insert(0, header);  // most rounds get past the header to the records
        }
        ExpectSoundLoad(bytes);
    }
}

TEST(CodeStyleRandomInput, DamagedLibraries) {
    testsupport::RandomStyleMaker maker(kSeed);
    for (int round = 0; round < 200; ++round) {
        CodeStyleList written;
        for (std::uint32_t i = maker.Below(5); i > 0; --i) {
            written.push_back(maker.Style(true));
        }
        std::string bytes = CodeStyleLibraryBytes(written);
        // Flips land at index 37 or later. The size guard keeps the argument of Below positive.
        for (std::uint32_t flips = maker.Below(20); flips > 0 && bytes.size() > 37; --flips) {
            bytes[37 + maker.Below(static_cast<std::uint32_t>(bytes.size() - 37))] =
                static_cast<char>(maker.Below(256));
        }
        // In about one round in three, the bytes are also cut to a random shorter length, possibly
        // zero.
        if (maker.OneIn(3)) {
            bytes.resize(maker.Below(static_cast<std::uint32_t>(bytes.size()) + 1));
        }
        ExpectSoundLoad(bytes);
    }
}

TEST(CodeStyleRandomInput, ArithmeticOnRandomNumbers) {
    std::mt19937_64 random(kSeed);
    // The minimum is included because its absolute value does not fit in int64.
    const std::vector<std::int64_t> extremes = {0, 1, -1, std::numeric_limits<std::int64_t>::max(),
                                                std::numeric_limits<std::int64_t>::min()};
    const auto any = [&]() -> std::int64_t {
        // Draws are a quarter extremes, a quarter full 64-bit values, and half small values.
        switch (random() % 4) {
            case 0:
                return extremes[random() % extremes.size()];
            case 1:
                return static_cast<std::int64_t>(random());
            default:
                // The remainder runs 0..2000000, so the value runs from -1000000 to 1000000.
                return static_cast<std::int64_t>(random() % 2000001) - 1000000;
        }
    };
    for (int round = 0; round < 2000; ++round) {
        const std::int64_t a = any();
        const std::int64_t b = any();
        const std::int64_t gcd = GreatestCommonDivisor(a, b);
        ASSERT_GE(gcd, 0);
        // A gcd of zero, as when both inputs are zero, skips the divisibility checks.
        if (gcd > 0) {
            EXPECT_EQ(AbsoluteValue(a) % gcd, 0);
            EXPECT_EQ(AbsoluteValue(b) % gcd, 0);
        }
        // Limits run from -10 to 4989, and tolerances from -0.5 to 2.49, so both reach zero and
        // below.
        const std::int64_t limit = static_cast<std::int64_t>(random() % 5000) - 10;
        const double tolerance = static_cast<double>(random() % 300) / 100.0 - 0.5;
        const std::int64_t divisor = BestDivisor(a, limit, tolerance);
        EXPECT_GE(divisor, 0);
        EXPECT_LE(divisor, AbsoluteValue(a));

        std::vector<std::int64_t> values(random() % 10);
        for (std::int64_t& value : values) {
            value = any();
        }
        const std::int64_t step = LargestCommonStep(values, limit, tolerance);
        EXPECT_GE(step, 1);
        // For example, a limit of -10 allows only a step of exactly 1.
        EXPECT_LE(step, std::max<std::int64_t>(1, limit));

        testsupport::RandomStyleMaker maker(static_cast<std::uint32_t>(random()));
        CodeStyleNode style = maker.Style();
        std::vector<std::int64_t> durations = values;
        // The result is discarded, and the third argument runs from -100 to 19899, including zero
        // and negatives.
        ComputeTimeUnit(durations, style, static_cast<int>(random() % 20000) - 100);
    }
}

}  // namespace
}  // namespace kv::codestyle
