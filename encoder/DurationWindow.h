#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

namespace kv::encoder {

// The tolerance factors of the decoders, as the extended-precision values nearest the decimals.
struct ToleranceFactors {
    long double high;
    long double low;
};
inline constexpr ToleranceFactors kNarrowTolerance{1.35L, 0.65L};
inline constexpr ToleranceFactors kWideTolerance{1.4L, 0.6L};

// The open window (lo, hi) in which a captured duration passes for a table duration of
// magnitude m µs. Short durations get a proportional window, long ones a fixed 200 µs either
// side. The stored 0.65 lies just below 0.65, so m = 190 gives lo = 123, not 124: the receiver's
// shortest marks are kept that way.
struct DurationWindow {
    std::int64_t lo;
    std::int64_t hi;

    bool Contains(std::int64_t x) const { return lo < x && x < hi; }
};

// The largest value a capture group (4 hexadecimal digits) holds.
inline constexpr std::int32_t kLargestGroupValue = 0xFFFF;

// A duration window as a capture group meets it. A group's value is -1 (no number) or 0 to
// 0xFFFF, so the window keeps only the values of that range inside it, as the first and how many
// follow, and one unsigned comparison tells whether a value lies inside: a value below the first
// wraps round to more than any count. For every value of that range it agrees with the window.
struct GroupWindow {
    std::int32_t first = 0;
    std::uint32_t count = 0;  // 0: no group value lies inside

    bool Contains(std::int32_t value) const {
        return static_cast<std::uint32_t>(value - first) < count;
    }

    static GroupWindow Of(DurationWindow window) {
        constexpr std::int64_t kLowest = -1;
        constexpr std::int64_t kHighest = kLargestGroupValue;
        if (window.lo >= kHighest || window.hi <= kLowest) {
            return {};
        }
        const std::int64_t first = window.lo < kLowest ? kLowest : window.lo + 1;
        const std::int64_t last = window.hi > kHighest ? kHighest : window.hi - 1;
        if (last < first) {
            return {};
        }
        return {static_cast<std::int32_t>(first), static_cast<std::uint32_t>(last - first + 1)};
    }
};

// Rounds a non-negative extended-precision value to the nearest integer, halves to even. The
// products here are small and exact in the 64-bit significand, so truncation and the fraction
// decide it without a trip through the floating-point environment.
inline std::int64_t RoundHalfEvenNonNegative(long double value) {
    const auto whole = static_cast<std::int64_t>(value);
    const long double fraction = value - static_cast<long double>(whole);
    if (fraction > 0.5L || (fraction == 0.5L && (whole % 2) != 0)) {
        return whole + 1;
    }
    return whole;
}

inline DurationWindow WindowFor(std::int64_t m, ToleranceFactors factors) {
    if (m >= 600) {
        return {m - 200, m + 200};
    }
    const long double magnitude = static_cast<long double>(m);
    return {RoundHalfEvenNonNegative(magnitude * factors.low),
            RoundHalfEvenNonNegative(magnitude * factors.high)};
}

// True when `value` lies strictly between low × reference and high × reference. The products are
// taken in extended precision with the factors nearest the decimals, and the comparisons are
// then exact; where the stored factor misses its decimal a few exact products fall the other way.
inline bool InsideOpenBand(long double reference, long double value, long double low,
                           long double high) {
    return low * reference < value && value < high * reference;
}

// The same band as whole-number bounds, worked out once for a reference used again and again:
// an integer x lies inside exactly when the window contains it.
inline DurationWindow BandAround(long double reference, long double low, long double high) {
    return {static_cast<std::int64_t>(std::floor(low * reference)),
            static_cast<std::int64_t>(std::ceil(high * reference))};
}

// A table duration may stand where the parity counter expects a mark (even) or a space (odd);
// 0 passes for either.
inline bool LevelAgrees(std::int64_t tableValue, std::int64_t parity) {
    const bool spaceDue = parity % 2 != 0;
    return spaceDue ? tableValue <= 0 : tableValue >= 0;
}

}  // namespace kv::encoder
