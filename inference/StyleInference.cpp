#include "inference/StyleInference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <span>
#include <sstream>
#include <vector>

#include "codestyle/CarrierArithmetic.h"
#include "codestyle/CodeStyleSource.h"
#include "codestyle/KeyRecordReplay.h"
#include "codestyle/ReplayFidelity.h"
#include "codestyle/Rounding.h"
#include "codestyle/TimingValue.h"
#include "encoder/CompiledLibrary.h"
#include "encoder/FrameDecoders.h"
#include "encoder/LearnedCodeEncoder.h"
#include "format/HexText.h"
#include "format/Limits.h"
#include "inference/CaptureFrames.h"

namespace kv::inference {
namespace {

using codestyle::CodeStyleNode;
using codestyle::TimingValue;

// Two durations of one capture belong to the same cluster unless the next longer one lies more
// than this far above: within one capture a receiver's jitter is a few tens of microseconds,
// while the levels of a code lie at least 150 µs or a fifth apart.
constexpr int kMinClusterGapUs = 100;
constexpr double kClusterGapRatio = 0.2;

// Every inferred style sends its carrier as the library's styles do: three timer sub-periods
// per carrier period.
constexpr int kCarrierDivisor = 3;
constexpr int kCarrierByteA = 1;
constexpr int kMaxStepsPerSymbolDuration = 64;
constexpr int kMaxLayoutItems = CodeStyleNode::kMaxLayoutCount;
constexpr int kMaxSequence = CodeStyleNode::kMaxSequenceLength;
constexpr int kMaxLayouts = CodeStyleNode::kMaxLayouts;
constexpr std::int64_t kMaxRecordTime = 65535;
// A first frame shorter than this (a lone mark, a mark and a space) carries no code.
constexpr std::size_t kFewestDurations = 3;
// A single frame repeats, while the key is held, at this period or its own length and a gap
// of kSingleFrameGapMs, whichever is longer.
constexpr double kSingleFramePeriodMs = 100.0;
constexpr double kSingleFrameGapMs = 20.0;
// Larger steps tried when a style's record does not fit with the finest one.
constexpr int kStepAttempts = 6;

struct Cluster {
    int low = 0;
    int high = 0;
    int center = 0;  // the median
    int count = 0;
};

std::vector<Cluster> ClusterDurations(std::vector<int> values) {
    std::sort(values.begin(), values.end());
    std::vector<Cluster> clusters;
    std::size_t first = 0;
    for (std::size_t i = 0; i <= values.size(); ++i) {
        const bool split =
            i == values.size() ||
            (i > 0 &&
             values[i] - values[i - 1] >
                 std::max(kMinClusterGapUs, static_cast<int>(values[i - 1] * kClusterGapRatio)));
        if (i > first && split) {
            Cluster cluster;
            cluster.low = values[first];
            cluster.high = values[i - 1];
            cluster.center = values[first + (i - first) / 2];
            cluster.count = static_cast<int>(i - first);
            clusters.push_back(cluster);
            first = i;
        }
    }
    return clusters;
}

// The clusters lie in ascending order, apart from each other.
int ClusterOf(const std::vector<Cluster>& clusters, int value) {
    const auto above = std::upper_bound(clusters.begin(), clusters.end(), value,
                                        [](int v, const Cluster& c) { return v < c.low; });
    if (above == clusters.begin() || value > std::prev(above)->high) {
        return -1;
    }
    return static_cast<int>(std::prev(above) - clusters.begin());
}

// Data symbols as signed microseconds, marks positive; all of one length.
using Symbols = std::vector<std::vector<int>>;

struct Candidate {
    Symbols symbols;
    const char* kind = "";  // how the symbols were chosen
};

struct PairType {
    int mark = 0;   // cluster index
    int space = 0;  // cluster index
    int count = 0;
};

struct Analysis {
    std::vector<Cluster> marks;
    std::vector<Cluster> spaces;
    std::vector<PairType> pairs;  // commonest first
    int pairCount = 0;
};

Analysis Analyse(const std::vector<CapturedFrame>& frames) {
    Analysis analysis;
    std::vector<int> marks;
    std::vector<int> spaces;
    std::size_t durations = 0;
    for (const CapturedFrame& frame : frames) {
        durations += frame.durationsUs.size();
    }
    marks.reserve(durations / 2 + 1);
    spaces.reserve(durations / 2 + 1);
    for (const CapturedFrame& frame : frames) {
        for (std::size_t i = 0; i < frame.durationsUs.size(); ++i) {
            (i % 2 == 0 ? marks : spaces).push_back(frame.durationsUs[i]);
        }
    }
    analysis.marks = ClusterDurations(std::move(marks));
    analysis.spaces = ClusterDurations(std::move(spaces));
    for (const CapturedFrame& frame : frames) {
        for (std::size_t i = 0; i + 1 < frame.durationsUs.size(); i += 2) {
            const int mark = ClusterOf(analysis.marks, frame.durationsUs[i]);
            const int space = ClusterOf(analysis.spaces, frame.durationsUs[i + 1]);
            auto found =
                std::find_if(analysis.pairs.begin(), analysis.pairs.end(),
                             [&](const PairType& p) { return p.mark == mark && p.space == space; });
            if (found == analysis.pairs.end()) {
                analysis.pairs.push_back({mark, space, 0});
                found = analysis.pairs.end() - 1;
            }
            ++found->count;
            ++analysis.pairCount;
        }
    }
    // Commonest first; among pairs as common, those of the commonest mark come first: a leader
    // sent once loses to a data level sent once.
    std::stable_sort(analysis.pairs.begin(), analysis.pairs.end(),
                     [&](const PairType& a, const PairType& b) {
                         if (a.count != b.count) {
                             return a.count > b.count;
                         }
                         return analysis.marks[static_cast<std::size_t>(a.mark)].count >
                                analysis.marks[static_cast<std::size_t>(b.mark)].count;
                     });
    return analysis;
}

// Symbols ordered by their last duration, then their first: the splitting decoders then cut a
// longer symbol into a shorter one and a rest, which the frame's layout never matches, instead
// of decoding the frame a second time.
void OrderSymbols(Symbols& symbols) {
    std::sort(symbols.begin(), symbols.end(), [](const auto& a, const auto& b) {
        const int lastA = std::abs(a.back());
        const int lastB = std::abs(b.back());
        if (lastA != lastB) {
            return lastA < lastB;
        }
        return a.front() < b.front();
    });
}

std::vector<Candidate> SymbolCandidates(const Analysis& analysis,
                                        const std::vector<CapturedFrame>& frames) {
    std::vector<Candidate> candidates;
    const auto pairSymbol = [&](const PairType& p) {
        return std::vector<int>{analysis.marks[static_cast<std::size_t>(p.mark)].center,
                                -analysis.spaces[static_cast<std::size_t>(p.space)].center};
    };
    if (analysis.pairs.empty()) {
        // A frame of lone marks: symbols that take no part, as a style needs two.
        const int mark = frames.front().durationsUs.front();
        candidates.push_back({{{mark, -mark}, {mark, -2 * mark}}, "marks"});
        return candidates;
    }
    const int top2 =
        analysis.pairs[0].count + (analysis.pairs.size() > 1 ? analysis.pairs[1].count : 0);
    // Each candidate's symbols are sized once for the most it takes.
    Candidate twoLevel{{}, "pairs"};
    twoLevel.symbols.reserve(2);
    twoLevel.symbols.push_back(pairSymbol(analysis.pairs[0]));
    if (analysis.pairs.size() > 1) {
        twoLevel.symbols.push_back(pairSymbol(analysis.pairs[1]));
    } else {
        // One kind of pair only (every bit the same): a second symbol with a longer space.
        const int mark = twoLevel.symbols.front()[0];
        const int space = twoLevel.symbols.front()[1];
        twoLevel.symbols.push_back({mark, space * 3});
    }
    OrderSymbols(twoLevel.symbols);
    Candidate fourLevel{{}, "pairs"};
    fourLevel.symbols.reserve(std::min<std::size_t>(analysis.pairs.size(), 4));
    for (std::size_t i = 0; i < analysis.pairs.size() && i < 4; ++i) {
        fourLevel.symbols.push_back(pairSymbol(analysis.pairs[i]));
    }
    OrderSymbols(fourLevel.symbols);
    // Single durations: the two commonest mark and space clusters, for frames whose pairs are
    // too many kinds (bi-phase codes with a leader of their own length, odd mixtures).
    Candidate levels{{}, "levels"};
    levels.symbols.reserve(4);
    const auto commonest = [](const std::vector<Cluster>& clusters, int sign) {
        std::vector<Cluster> sorted = clusters;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [](const Cluster& a, const Cluster& b) { return a.count > b.count; });
        std::vector<int> values;
        for (std::size_t i = 0; i < sorted.size() && i < 2; ++i) {
            values.push_back(sign * sorted[i].center);
        }
        std::sort(values.begin(), values.end(),
                  [](int a, int b) { return std::abs(a) < std::abs(b); });
        return values;
    };
    for (const int mark : commonest(analysis.marks, 1)) {
        levels.symbols.push_back({mark});
    }
    for (const int space : commonest(analysis.spaces, -1)) {
        levels.symbols.push_back({space});
    }
    const bool twoCover = top2 * 100 >= analysis.pairCount * 85;
    // The candidates are handed over rather than copied: they are made for every capture
    // inferred. Two levels go first, unless there are more kinds of pairs than two and the two
    // commonest are too few of them.
    const bool twoLevelFirst = twoCover || analysis.pairs.size() <= 2;
    candidates.reserve(3);
    if (analysis.pairs.size() > 2) {
        candidates.push_back(std::move(fourLevel));
    }
    candidates.insert(twoLevelFirst ? candidates.begin() : candidates.end(), std::move(twoLevel));
    if (levels.symbols.size() >= 2) {
        candidates.push_back(std::move(levels));
    }
    return candidates;
}

// The time unit (hundredths of a microsecond) the encoder will find for an inferred style of
// this carrier.
std::int64_t StyleUnit(const CodeStyleNode& carrierOnly) {
    std::vector<std::int64_t> none;
    return codestyle::ComputeTimeUnit(none, carrierOnly, format::kTickRateKHz);
}

struct Quantiser {
    std::int64_t stepHundredths = 100;

    // A duration of the style: whole steps, at least one, so that every duration of the style
    // is a multiple of the step and the encoder's common step is never finer.
    std::uint32_t Hundredths(int us) const {
        const std::int64_t steps = std::max<std::int64_t>(
            1, codestyle::RoundToInteger(static_cast<double>(us) * 100.0 /
                                         static_cast<double>(stepHundredths)));
        return static_cast<std::uint32_t>(steps * stepHundredths);
    }
    TimingValue Duration(int signedUs) const {
        return signedUs > 0 ? codestyle::MarkValue(Hundredths(signedUs))
                            : codestyle::SpaceValue(Hundredths(-signedUs));
    }
};

struct FrameLayout {
    std::vector<TimingValue> items;
    std::string letters;
};

// The layout of one captured frame as the mark-first decoder reads it with the style's symbols:
// its letters become groups, every duration no symbol takes a literal of the layout.
std::optional<FrameLayout> LayoutOfFrame(const CapturedFrame& frame,
                                         const encoder::SymbolTimingTable& table,
                                         int durationsPerSymbol, bool fourLevel,
                                         const Quantiser& quantiser) {
    std::string decoded = encoder::DecodeFrameMarkFirst(frame.text, table);
    if (decoded.find_first_of("uvwx") == std::string::npos) {
        // A frame of durations only would be all head, and every decoder would hand on the
        // same text of it, which the record writer then takes for the following frames too.
        // The splitting decoder ends such a frame in a letter when its last mark starts a
        // symbol, and is then the only decoder that matches it.
        std::string split = encoder::DecodeSplitFrameMarkFirst(frame.text, table);
        if (split.find_first_of("uvwx") != std::string::npos) {
            decoded = std::move(split);
        }
    }
    FrameLayout layout;
    const std::size_t groupLimit = fourLevel ? 4 : 8;
    // Sized once for the most the text can give: a letter per character; per 4-character token
    // an item and a group closing the run before it, and a group per groupLimit letters. A
    // layout is made of every frame for every candidate.
    layout.letters.reserve(decoded.size());
    layout.items.reserve(decoded.size() / 2 + decoded.size() / groupLimit + 1);
    std::size_t run = 0;
    const auto closeRun = [&] {
        while (run > 0) {
            const std::size_t count = std::min(run, groupLimit);
            layout.items.push_back(
                codestyle::SymbolGroupValue(static_cast<std::uint32_t>(count), 0));
            run -= count;
        }
    };
    std::size_t parity = 0;
    for (std::size_t i = 0; i < decoded.size();) {
        const char c = decoded[i];
        if (c >= 'u' && c <= 'x') {
            layout.letters.push_back(c);
            ++run;
            parity += static_cast<std::size_t>(durationsPerSymbol);
            ++i;
            continue;
        }
        closeRun();
        if (c == 'h') {
            break;  // the frame's gap: an element of the sequence, not of the layout
        }
        const auto value = format::ReadHexField(decoded, i, 4);
        if (!value || *value == 0) {
            return std::nullopt;
        }
        const int us = static_cast<int>(*value);
        layout.items.push_back(quantiser.Duration(parity % 2 == 0 ? us : -us));
        ++parity;
        i += 4;
    }
    closeRun();
    if (layout.items.empty()) {
        return std::nullopt;
    }
    return layout;
}

bool SameLayout(const std::vector<TimingValue>& a, const std::vector<TimingValue>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (codestyle::TimingKindOf(a[i]) != codestyle::TimingKindOf(b[i])) {
            return false;
        }
        const double x = codestyle::TimingMagnitude(a[i]);
        const double y = codestyle::TimingMagnitude(b[i]);
        if (codestyle::IsSymbolGroupKind(a[i]) ? x != y : (x < 0.8 * y || x > 1.25 * y)) {
            return false;
        }
    }
    return true;
}

struct ElementTime {
    bool period = false;
    std::uint32_t amount = 0;  // hundredths of a millisecond
};

struct Plan {
    std::vector<int> layouts;  // per sequence element
    int repeat = 0;
    std::vector<ElementTime> times;  // per element from 1 on
};

// The frame's own durations, without the gap after it.
double FrameLengthUs(const CapturedFrame& frame) {
    double sum = 0;
    for (const int d : frame.durationsUs) {
        sum += d;
    }
    return sum;
}

// The time of frame `p` as the frame timing check reads it: its durations and its gap.
double PeriodUs(const CapturedFrame& frame) {
    return FrameLengthUs(frame) + 1000.0 * frame.gapMs;
}

bool RealGap(const CapturedFrame& frame) {
    return frame.gapMs >= 0 && !frame.madeUpGap;
}

// The element times for a sequence of `length` elements whose last `repeat` repeat, checked
// as the scan checks them: the frame at pattern position p against the marker of position p+1.
enum class TimeKinds { kPeriods, kGaps, kEither };

std::optional<std::vector<ElementTime>> ElementTimesOf(std::span<const CapturedFrame> frames,
                                                       int length, int repeat,
                                                       std::int64_t maxAmount, TimeKinds kinds,
                                                       std::string& why) {
    const auto elementAt = [&](int position) {
        return position < length ? position : length - repeat + (position - length);
    };
    std::vector<ElementTime> times;
    const int positions = length + repeat;
    for (int element = 1; element < length; ++element) {
        std::vector<const CapturedFrame*> checked;
        for (int p = 0; p + 1 < positions && p < static_cast<int>(frames.size()); ++p) {
            if (elementAt(p + 1) == element && RealGap(frames[static_cast<std::size_t>(p)])) {
                checked.push_back(&frames[static_cast<std::size_t>(p)]);
            }
        }
        // A period starts the element's frame that long after the start of the frame before
        // it, whichever frame of the sequence that is, so it must outlast the longest of them
        // by a gap that still parts the frames.
        double longestBeforeUs = 0;
        for (int p = 0; p + 1 < positions; ++p) {
            if (elementAt(p + 1) == element) {
                const int before = elementAt(p);
                longestBeforeUs = std::max(
                    longestBeforeUs, FrameLengthUs(frames[static_cast<std::size_t>(
                                         before < static_cast<int>(frames.size()) ? before : 0)]));
            }
        }
        const auto periodParts = [&](std::uint32_t amount) {
            return 10.0 * amount >= longestBeforeUs + static_cast<double>(codestyle::kFrameGapUs);
        };
        ElementTime time;
        if (checked.empty()) {
            const double lengthMs =
                std::max(FrameLengthUs(frames.front()), longestBeforeUs) / 1000.0;
            time.period = kinds != TimeKinds::kGaps;
            const double ms = time.period
                                  ? std::max(kSingleFramePeriodMs, lengthMs + kSingleFrameGapMs)
                                  : std::max(kSingleFramePeriodMs - lengthMs, kSingleFrameGapMs);
            time.amount = static_cast<std::uint32_t>(codestyle::RoundToInteger(100.0 * ms));
        } else {
            double periodSum = 0;
            double gapSum = 0;
            for (const CapturedFrame* frame : checked) {
                periodSum += PeriodUs(*frame);
                gapSum += frame->gapMs;
            }
            const auto n = static_cast<double>(checked.size());
            const auto periodAmount =
                static_cast<std::uint32_t>(codestyle::RoundToInteger(periodSum / n / 10.0));
            // The gap group holds whole milliseconds, cut short: the gap lies half a
            // millisecond above on average.
            const auto gapAmount =
                static_cast<std::uint32_t>(codestyle::RoundToInteger(gapSum / n * 100.0) + 50);
            const auto fits = [&](std::uint32_t amount, bool period) {
                // Compared in whole milliseconds, the hundredths cut off.
                const std::uint32_t wholeMs = amount / 100;
                const long double v = wholeMs;
                for (const CapturedFrame* frame : checked) {
                    const long double x =
                        period ? PeriodUs(*frame) : static_cast<long double>(frame->gapMs);
                    const long double scale = period ? 1000.0L : 1.0L;
                    if (!(0.9L * v * scale < x && x < 1.1L * v * scale)) {
                        return false;
                    }
                }
                return true;
            };
            if (kinds != TimeKinds::kGaps && fits(periodAmount, true) &&
                periodParts(periodAmount)) {
                time = {true, periodAmount};
            } else if (kinds != TimeKinds::kPeriods && fits(gapAmount, false)) {
                time = {false, gapAmount};
            } else {
                why =
                    "the gaps after the frames of element " + std::to_string(element) + " disagree";
                return std::nullopt;
            }
        }
        if (time.amount >= codestyle::kElementAmountModulus ||
            static_cast<std::int64_t>(time.amount) > maxAmount) {
            why = "a gap of " + std::to_string(time.amount / 100) +
                  " ms is longer than a key record holds";
            return std::nullopt;
        }
        times.push_back(time);
    }
    return times;
}

// The element times, all periods or all gaps where they fit: the record writer skips a frame's
// text up to the first period marker of the whole text, or when there is none, the first gap
// marker, so markers of both kinds would make it skip frames.
std::optional<std::vector<ElementTime>> ElementTimes(std::span<const CapturedFrame> frames,
                                                     int length, int repeat, std::int64_t maxAmount,
                                                     std::string& why) {
    for (const TimeKinds kinds : {TimeKinds::kPeriods, TimeKinds::kGaps, TimeKinds::kEither}) {
        if (auto times = ElementTimesOf(frames, length, repeat, maxAmount, kinds, why)) {
            return times;
        }
    }
    return std::nullopt;
}

// The sequence: the shortest start of the frames, and how many of its last elements repeat,
// that explains every frame read; a lone frame repeats itself.
std::optional<Plan> PlanSequence(const std::vector<int>& ids, std::span<const CapturedFrame> frames,
                                 std::int64_t maxAmount, std::string& why) {
    const int n = static_cast<int>(ids.size());
    const auto distinct = [&](int length) {
        int layouts = 0;
        for (int i = 0; i < length && i < n; ++i) {
            layouts = std::max(layouts, ids[static_cast<std::size_t>(i)] + 1);
        }
        return layouts;
    };
    // Elements beyond the frames read send the first frame's layout again, or with
    // `copyLast`, the last frame's.
    const auto make = [&](int length, int repeat, bool copyLast = false) -> std::optional<Plan> {
        Plan plan;
        for (int i = 0; i < length; ++i) {
            plan.layouts.push_back(i < n ? ids[static_cast<std::size_t>(i)]
                                         : ids[copyLast ? static_cast<std::size_t>(n - 1) : 0]);
        }
        plan.repeat = repeat;
        auto times = ElementTimes(frames, length, repeat, maxAmount, why);
        if (!times) {
            return std::nullopt;
        }
        plan.times = std::move(*times);
        return plan;
    };
    if (n == 1) {
        return make(2, 1);
    }
    for (int length = 2; length <= std::min(n, kMaxSequence); ++length) {
        if (distinct(length) > kMaxLayouts) {
            break;
        }
        for (int repeat = 1; repeat < length; ++repeat) {
            bool cycles = true;
            for (int p = length; p < n && cycles; ++p) {
                const int inCycle = length - repeat + (p - length) % repeat;
                cycles = ids[static_cast<std::size_t>(p)] == ids[static_cast<std::size_t>(inCycle)];
            }
            if (!cycles) {
                continue;
            }
            // The last frame, repeated, but never seen repeating, came closer than frames
            // part after the frame before it (a message in two parts): its repeat is sent as
            // the repeat of a lone frame, so that it does not run into the message.
            const CapturedFrame& beforeLast = frames[static_cast<std::size_t>(n - 2)];
            if (repeat == 1 && length == n && n < kMaxSequence && RealGap(beforeLast) &&
                1000.0 * beforeLast.gapMs + 500.0 < static_cast<double>(codestyle::kFrameGapUs)) {
                if (auto plan = make(n + 1, 1, true)) {
                    return plan;
                }
            }
            if (auto plan = make(length, repeat)) {
                return plan;
            }
        }
    }
    // No repetition explains the frames: as many as the record holds, sent once.
    int length = std::min(n, kMaxSequence);
    while (length > 2 && distinct(length) > kMaxLayouts) {
        --length;
    }
    if (distinct(length) > kMaxLayouts) {
        why = "the capture has more different frames than a key record holds";
        return std::nullopt;
    }
    return make(length, 0);
}

std::string Us(int us) {
    return std::to_string(us) + " µs";
}

// The explanation's parts are appended to it where they are made: an explanation is written for
// every inferred record, and joining it from parts made apart cost as much as the rest of it.
void AppendClusters(std::string& text, const std::vector<Cluster>& clusters) {
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        text += c == 0 ? "" : ", ";
        text += std::to_string(clusters[c].center);
        text += " ×";
        text += std::to_string(clusters[c].count);
    }
}

// "+560" or "-1690": the whole microseconds of a duration in hundredths, signed.
void AppendSignedUs(std::string& text, std::int64_t hundredths) {
    text += hundredths > 0 ? '+' : '-';
    text += std::to_string(std::llabs(hundredths) / 100);
}

void AppendLayout(std::string& text, const codestyle::FrameLayout& layout,
                  const CodeStyleNode& style) {
    for (std::size_t i = 0; i < layout.count; ++i) {
        const TimingValue v = layout.values[i];
        text += i ? " " : "";
        if (codestyle::IsSymbolGroupKind(v)) {
            text +=
                std::to_string(codestyle::TimingMagnitude(v) / codestyle::kSymbolGroupCountModulus);
            text += 'u';
        } else {
            AppendSignedUs(text, codestyle::TimingToDuration(v, style));
        }
    }
}

// Several lines for a person: the shape, the clusters, the symbols, each layout and the sequence.
std::string Explanation(const InferredKeyRecord& found, const Analysis& analysis) {
    const CodeStyleNode& style = found.style;
    std::string text = "inferred: ";
    text += found.shape;
    text += "\nmarks (µs ×count): ";
    AppendClusters(text, analysis.marks);
    text += "\nspaces (µs ×count): ";
    AppendClusters(text, analysis.spaces);
    text += "\nsymbols:";
    for (std::size_t s = 0; s < style.symbolCount; ++s) {
        text += ' ';
        text += std::to_string(s);
        text += " =";
        for (std::size_t i = 0; i < style.symbolShapes[s].count; ++i) {
            text += ' ';
            AppendSignedUs(text,
                           codestyle::TimingToDuration(style.symbolShapes[s].values[i], style));
        }
        text += s + 1 < style.symbolCount ? "," : "";
    }
    for (std::size_t l = 0; l < style.layoutCount; ++l) {
        text += "\nlayout ";
        text += std::to_string(l);
        text += ": ";
        AppendLayout(text, style.layouts[l], style);
    }
    text += "\nsequence: 0";
    for (std::size_t i = 1; i < style.sequenceLength; ++i) {
        const TimingValue e = style.sequence[i];
        const std::uint32_t m = codestyle::TimingMagnitude(e);
        text += ", ";
        text += std::to_string(m >> codestyle::kElementLayoutShift);
        text += codestyle::IsPeriodElement(e) ? " period " : " gap ";
        text += std::to_string((m & codestyle::kElementAmountMask) / 100);
        text += " ms";
    }
    text += "; the last ";
    text += std::to_string(style.repeatCount);
    text += " repeat\n";
    return text;
}

// What kind of code the symbols make, in the words of the trade.
std::string ShapeOfSymbols(const Symbols& symbols, const char* kind) {
    if (std::string_view(kind) == "levels") {
        return "single durations";
    }
    if (std::string_view(kind) == "marks") {
        return "marks only";
    }
    std::vector<int> marks;
    std::vector<int> spaces;
    const auto addDistinct = [](std::vector<int>& values, int v) {
        for (const int x : values) {
            if (std::abs(x - v) <= std::max(kMinClusterGapUs, x / 5)) {
                return;
            }
        }
        values.push_back(v);
    };
    for (const auto& s : symbols) {
        addDistinct(marks, s[0]);
        addDistinct(spaces, -s[1]);
    }
    if (marks.size() == 1 && spaces.size() == 2) {
        return "pulse distance";
    }
    if (marks.size() == 2 && spaces.size() == 1) {
        return "pulse width";
    }
    if (marks.size() == 1 && spaces.size() > 2) {
        return "multi-level pulse distance";
    }
    if (marks.size() == 2 && spaces.size() == 2) {
        std::sort(marks.begin(), marks.end());
        std::sort(spaces.begin(), spaces.end());
        const double markRatio = static_cast<double>(marks[1]) / marks[0];
        const double spaceRatio = static_cast<double>(spaces[1]) / spaces[0];
        if (markRatio > 1.6 && markRatio < 2.5 && spaceRatio > 1.6 && spaceRatio < 2.5) {
            return "bi-phase";
        }
    }
    return "pulse pairs";
}

std::string ShapeOfSequence(const Plan& plan, int frames) {
    if (frames == 1) {
        return "single frame";
    }
    if (plan.repeat == 0) {
        return "frame sequence";
    }
    const int repeated = plan.layouts[plan.layouts.size() - static_cast<std::size_t>(plan.repeat)];
    if (plan.repeat == 1 && repeated == 0 && plan.layouts.size() == 2) {
        return "identical repeats";
    }
    if (plan.repeat >= 2) {
        return "alternating repeats";
    }
    return repeated == plan.layouts.front() ? "repeats" : "distinct repeat frame";
}

// Whether the record's replay is what a receiver would take for the captured frames: the same
// number of durations per frame, each within max(25 %, 100 µs), and each gap within 10 % (the
// capture text keeps whole milliseconds, so one more is allowed). The replay's frames end at
// spaces of `frameGapUs` or more, where the captured frames were cut. The record is replayed for
// `framesReplayed` frames (at least the `count` compared: the first frames of a longer replay are
// the same), and the replay is handed on in `made`.
std::string CompareReplay(std::string_view record, std::span<const CapturedFrame> frames,
                          std::size_t count, std::size_t framesReplayed, std::int64_t frameGapUs,
                          codestyle::FirstFramesReplay& made) {
    const auto model = codestyle::ParseKeyRecord(record);
    if (!model) {
        return "the record does not read back: " + model.error();
    }
    made.made = true;
    made.frames = std::max(count, framesReplayed);
    made.frameGapUs = frameGapUs;
    made.durations = codestyle::ReplayFirstFrames(*model, made.frames, frameGapUs);
    const std::vector<std::int64_t>& replay = made.durations;
    std::array<codestyle::SignalFrameView, kMaxInferredFrames> sent;
    const std::size_t sentCount = codestyle::CutSignalFrames(
        replay, frameGapUs, std::span(sent).first(std::min(count, sent.size())));
    for (std::size_t f = 0; f < count; ++f) {
        if (f >= sentCount) {
            return "the record sends fewer frames than the capture holds";
        }
        const std::vector<int>& captured = frames[f].durationsUs;
        const std::span<const std::int64_t> replayed = sent[f].durationsUs;
        if (captured.size() != replayed.size()) {
            return "frame " + std::to_string(f + 1) + " replays with " +
                   std::to_string(replayed.size()) + " durations, the capture has " +
                   std::to_string(captured.size());
        }
        for (std::size_t i = 0; i < captured.size(); ++i) {
            const std::int64_t replayedUs = std::llabs(replayed[i]);
            const double allowed = std::max(0.25 * captured[i], 100.0);
            if (std::fabs(static_cast<double>(replayedUs - captured[i])) > allowed) {
                return "frame " + std::to_string(f + 1) + " duration " + std::to_string(i) +
                       " replays as " + Us(static_cast<int>(replayedUs)) + ", captured " +
                       Us(captured[i]);
            }
        }
        if (f + 1 < count && RealGap(frames[f])) {
            const double gapUs = 1000.0 * frames[f].gapMs + 500.0;
            if (std::fabs(static_cast<double>(sent[f].gapAfterUs) - gapUs) > 0.1 * gapUs + 500.0) {
                return "the gap after frame " + std::to_string(f + 1) + " replays as " +
                       std::to_string(sent[f].gapAfterUs / 1000) + " ms, captured " +
                       std::to_string(frames[f].gapMs) + " ms";
            }
        }
    }
    return {};
}

struct Attempt {
    InferredKeyRecord result;  // with a record when the attempt succeeded
    std::string reason;        // why not, when it did not
    bool retryWithLargerStep = false;
};

// The windows in which the decoders take a captured duration for a table duration of `us`
// whole microseconds: the widest and the narrowest of the four decoders.
double WidestHigh(std::int64_t us) {
    return us < 600 ? 1.4 * static_cast<double>(us) : static_cast<double>(us) + 200.0;
}
double NarrowestHigh(std::int64_t us) {
    return us < 600 ? 1.35 * static_cast<double>(us) : static_cast<double>(us) + 200.0;
}
double NarrowestLow(std::int64_t us) {
    return us < 600 ? 0.65 * static_cast<double>(us) : static_cast<double>(us) - 200.0;
}

// Symbols that share their mark and differ in their space (multi-level codes): the decoders try
// them from the shortest space on and take the first whose window holds the captured space.
// Levels less than 1.4 times apart would fall into the window of the level below, and the
// record would hold the wrong symbols; such a space is shortened, step by step, until the next
// level lies above every decoder's window, as long as its own captured spaces stay inside
// every decoder's window of it.
void SeparateLevels(CodeStyleNode& style, const std::vector<Cluster>& spaces,
                    const Quantiser& quantiser) {
    const auto tableUs = [&](std::size_t s) {
        return codestyle::TimingToDuration(style.symbolShapes[s].values[1], style) / 100;
    };
    for (std::size_t s = 0; s + 1 < style.symbolCount; ++s) {
        if (style.symbolShapes[s].count != 2 || style.symbolShapes[s + 1].count != 2 ||
            style.symbolShapes[s].values[0] != style.symbolShapes[s + 1].values[0]) {
            continue;
        }
        // The symbols were placed at their clusters' medians and rounded to whole steps.
        const auto nearest = [&](std::int64_t us) {
            int best = -1;
            for (std::size_t c = 0; c < spaces.size(); ++c) {
                if (best < 0 ||
                    std::llabs(spaces[c].center - us) <
                        std::llabs(spaces[static_cast<std::size_t>(best)].center - us)) {
                    best = static_cast<int>(c);
                }
            }
            return best;
        };
        const int own = nearest(-tableUs(s));
        const int next = nearest(-tableUs(s + 1));
        if (own < 0 || next < 0 || own == next) {
            continue;
        }
        const Cluster& mine = spaces[static_cast<std::size_t>(own)];
        const double nextLow = spaces[static_cast<std::size_t>(next)].low;
        std::int64_t hundredths =
            codestyle::TimingToDuration(style.symbolShapes[s].values[1], style);
        while (WidestHigh(-hundredths / 100) > nextLow &&
               NarrowestHigh(-(hundredths + quantiser.stepHundredths) / 100) > mine.high &&
               NarrowestLow(-(hundredths + quantiser.stepHundredths) / 100) < mine.low) {
            hundredths += quantiser.stepHundredths;
        }
        if (WidestHigh(-hundredths / 100) <= nextLow) {
            style.symbolShapes[s].values[1] =
                codestyle::SpaceValue(static_cast<std::uint32_t>(-hundredths));
        }
    }
}

Attempt TryCandidate(const Candidate& candidate, const Analysis& analysis,
                     const CapturedFrames& captured, const CodeStyleNode& carrierOnly,
                     std::int64_t unit, int stepUnits, std::string_view body,
                     std::int64_t frameGapUs, int keyCode, encoder::EncoderState& state) {
    Attempt attempt;
    InferredKeyRecord& result = attempt.result;
    const std::vector<CapturedFrame>& frames = captured.frames;
    const Quantiser quantiser{unit * stepUnits};
    CodeStyleNode style = carrierOnly;
    style.name = std::string(kInferredStyleName);
    const Symbols& symbols = candidate.symbols;
    style.symbolCount = static_cast<std::uint8_t>(symbols.size());
    for (std::size_t s = 0; s < symbols.size(); ++s) {
        style.symbolShapes[s].count = static_cast<std::uint8_t>(symbols[s].size());
        for (std::size_t i = 0; i < symbols[s].size(); ++i) {
            style.symbolShapes[s].values[i] = quantiser.Duration(symbols[s][i]);
        }
    }
    if (std::string_view(candidate.kind) == "pairs") {
        SeparateLevels(style, analysis.spaces, quantiser);
    }
    encoder::SymbolTimingTable table;
    encoder::FillSymbolTimingTable(style, table);
    const int durationsPerSymbol = static_cast<int>(symbols.front().size());
    const bool fourLevel = symbols.size() > 2;

    std::vector<FrameLayout> distinct;
    std::vector<int> ids;
    for (std::size_t f = 0; f < frames.size(); ++f) {
        auto layout = LayoutOfFrame(frames[f], table, durationsPerSymbol, fourLevel, quantiser);
        if (!layout) {
            attempt.reason = "frame " + std::to_string(f + 1) + " cannot be described";
            return attempt;
        }
        if (layout->items.size() > static_cast<std::size_t>(kMaxLayoutItems)) {
            if (f == 0) {
                attempt.reason = "the first frame needs " + std::to_string(layout->items.size()) +
                                 " items with these symbols, a frame layout holds " +
                                 std::to_string(kMaxLayoutItems) +
                                 " (too many distinct durations, or the frame is too long)";
                return attempt;
            }
            // Later frames that cannot be described end the frames looked at.
            break;
        }
        int id = -1;
        for (std::size_t d = 0; d < distinct.size() && id < 0; ++d) {
            if (distinct[d].letters == layout->letters &&
                SameLayout(distinct[d].items, layout->items)) {
                id = static_cast<int>(d);
            }
        }
        if (id < 0) {
            id = static_cast<int>(distinct.size());
            distinct.push_back(std::move(*layout));
        }
        ids.push_back(id);
    }
    const std::span<const CapturedFrame> used(frames.data(), ids.size());
    const std::int64_t unitTicks = codestyle::ComputeUnitTicks(unit, format::kTickRateKHz);
    const std::int64_t maxAmount = kMaxRecordTime * unitTicks / 60;
    std::string why;
    const std::optional<Plan> plan = PlanSequence(ids, used, maxAmount, why);
    if (!plan) {
        attempt.reason = why;
        return attempt;
    }
    int layoutCount = 0;
    for (const int layout : plan->layouts) {
        layoutCount = std::max(layoutCount, layout + 1);
    }
    style.layoutCount = static_cast<std::uint8_t>(layoutCount);
    for (int l = 0; l < layoutCount; ++l) {
        const FrameLayout& layout = distinct[static_cast<std::size_t>(l)];
        style.layouts[static_cast<std::size_t>(l)].count =
            static_cast<std::uint8_t>(layout.items.size());
        std::copy(layout.items.begin(), layout.items.end(),
                  style.layouts[static_cast<std::size_t>(l)].values.begin());
    }
    style.sequenceLength = static_cast<std::uint8_t>(plan->layouts.size());
    style.sequence[0] = codestyle::ElementValue(codestyle::TimingKind::kGapElement, 0, 0);
    for (std::size_t i = 1; i < plan->layouts.size(); ++i) {
        const ElementTime& time = plan->times[i - 1];
        style.sequence[i] =
            codestyle::ElementValue(time.period ? codestyle::TimingKind::kPeriodElement
                                                : codestyle::TimingKind::kGapElement,
                                    static_cast<std::uint32_t>(plan->layouts[i]), time.amount);
    }
    style.repeatCount = static_cast<std::uint8_t>(plan->repeat);

    // The style's time base is worked out once, for the check and for the encoder.
    const codestyle::StyleTimeBase timeBase =
        codestyle::ComputeStyleTimeBase(style, format::kTickRateKHz);
    if (const std::string reason = codestyle::CheckStyleEncodable(style, timeBase);
        !reason.empty()) {
        attempt.reason = "the inferred style does not fit a key record: " + reason;
        attempt.retryWithLargerStep = true;
        return attempt;
    }
    Result<encoder::EncodedKey> encoded =
        encoder::EncodeWithLibrary(body, keyCode, encoder::CompileLibrary(style, timeBase), state);
    if (!encoded) {
        attempt.reason = "the encoder does not take the capture with the inferred style";
        attempt.retryWithLargerStep = true;
        return attempt;
    }
    result.record = std::move(encoded->record);
    const std::size_t compared =
        std::min(used.size(), plan->layouts.size() + static_cast<std::size_t>(plan->repeat));
    // Frames cut where a receiver cuts them are replayed for at least as many frames as a fidelity
    // check compares, so that the replay serves that check too.
    const std::size_t replayed = frameGapUs == codestyle::kFrameGapUs
                                     ? std::max(compared, codestyle::kFramesCompared)
                                     : compared;
    if (std::string differs =
            CompareReplay(result.record, used, compared, replayed, frameGapUs, result.replay);
        !differs.empty()) {
        result.record.clear();
        attempt.reason = "the inferred record would not replay the capture: " + differs;
        attempt.retryWithLargerStep = true;
        return attempt;
    }

    result.style = style;
    const std::string symbolShape = ShapeOfSymbols(symbols, candidate.kind);
    result.shape = symbolShape + ", " + ShapeOfSequence(*plan, static_cast<int>(used.size()));
    return attempt;
}

}  // namespace

std::string CompareReplayWithCapture(std::string_view record, std::string_view captureBody,
                                     codestyle::FirstFramesReplay& replay) {
    const CapturedFrames captured = ReadCapturedFrames(captureBody);
    if (!captured.error.empty()) {
        return captured.error;
    }
    // Replayed for as many frames as a fidelity check compares, even where the capture has fewer,
    // so that the replay serves that check too.
    return CompareReplay(record, captured.frames, std::min<std::size_t>(captured.frames.size(), 2),
                         codestyle::kFramesCompared, codestyle::kFrameGapUs, replay);
}

std::string CompareReplayWithCapture(std::string_view record, std::string_view captureBody) {
    codestyle::FirstFramesReplay replay;
    return CompareReplayWithCapture(record, captureBody, replay);
}

namespace {

// `frameGapUs`: the shortest space at which the capture's frames were cut.
Result<InferredKeyRecord> InferFromFrames(std::string_view captureBody, std::int64_t frameGapUs,
                                          int carrierKHz, int keyCode,
                                          encoder::EncoderState& state) {
    const CapturedFrames captured = ReadCapturedFrames(captureBody);
    if (!captured.error.empty()) {
        return Fail(captured.error);
    }
    std::size_t mostDurations = 0;
    for (const CapturedFrame& frame : captured.frames) {
        mostDurations = std::max(mostDurations, frame.durationsUs.size());
    }
    if (mostDurations < kFewestDurations) {
        return Fail("every frame holds fewer than 3 durations: too little to carry a code");
    }
    CodeStyleNode carrierOnly;
    if (carrierKHz > 0) {
        carrierOnly.carrierFrequency = carrierKHz * 1000;
        carrierOnly.carrierDivisor = kCarrierDivisor;
        carrierOnly.carrierByteA = kCarrierByteA;
    } else {
        carrierOnly.noCarrier = 1;
    }
    const std::int64_t unit = StyleUnit(carrierOnly);
    if (unit <= 0) {
        return Fail("the carrier gives no time unit");
    }
    const Analysis analysis = Analyse(captured.frames);
    const std::vector<Candidate> candidates = SymbolCandidates(analysis, captured.frames);
    std::string reason;
    for (const Candidate& candidate : candidates) {
        int longest = 0;
        for (const auto& symbol : candidate.symbols) {
            for (const int d : symbol) {
                longest = std::max(longest, std::abs(d));
            }
        }
        // The finest step that holds the longest symbol duration in one duration byte.
        int stepUnits = std::max<int>(
            2, static_cast<int>(std::ceil(
                   longest * 100.0 / (kMaxStepsPerSymbolDuration * static_cast<double>(unit)))));
        for (int attemptIndex = 0; attemptIndex < kStepAttempts; ++attemptIndex) {
            Attempt attempt = TryCandidate(candidate, analysis, captured, carrierOnly, unit,
                                           stepUnits, captureBody, frameGapUs, keyCode, state);
            if (!attempt.result.record.empty()) {
                InferredKeyRecord found = std::move(attempt.result);
                found.explanation = Explanation(found, analysis);
                return found;
            }
            reason = attempt.reason;
            if (!attempt.retryWithLargerStep) {
                break;
            }
            stepUnits += std::max(1, stepUnits / 2);
        }
    }
    return Fail(reason.empty() ? "no description of the capture fits a key record" : reason);
}

}  // namespace

Result<InferredKeyRecord> InferKeyRecord(std::string_view captureBody, int carrierKHz, int keyCode,
                                         encoder::EncoderState& state) {
    if (keyCode < 0 || keyCode > 255) {
        return Fail("the key code lies outside 00 to FF");
    }
    Result<InferredKeyRecord> whole =
        InferFromFrames(captureBody, codestyle::kFrameGapUs, carrierKHz, keyCode, state);
    if (whole) {
        return whole;
    }
    // Frames sent closer together than the capture cuts them: described as the receiver reads
    // them, and encoded from the capture cut the same way.
    const std::string cut = CutFramesAtInnerGaps(captureBody);
    if (cut.empty()) {
        return whole;
    }
    Result<InferredKeyRecord> parts = InferFromFrames(cut, kInnerGapUs, carrierKHz, keyCode, state);
    if (!parts) {
        return whole;
    }
    parts->explanation += "frames cut at the spaces of " + std::to_string(kInnerGapUs / 1000) +
                          " ms or more inside the capture's frames, where a receiver ends a "
                          "frame\n";
    return parts;
}

}  // namespace kv::inference
