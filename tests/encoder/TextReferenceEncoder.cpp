// The encoder as it was before it was compiled and read captures as groups: every stage walks
// the texts as they stand, the library is worked out afresh for every style tried. Kept as the
// reference the encoder is checked against, capture by capture and record by record.
#include "tests/encoder/TextReferenceEncoder.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "codestyle/CarrierArithmetic.h"
#include "codestyle/Rounding.h"
#include "encoder/CaptureScan.h"
#include "encoder/DurationWindow.h"
#include "encoder/FramePattern.h"
#include "encoder/FrameTiming.h"
#include "encoder/HexGroup.h"
#include "encoder/KeyRecord.h"
#include "encoder/LearnedCodeEncoder.h"
#include "encoder/PatternComparer.h"
#include "encoder/PatternLetters.h"

namespace kv::encoder::reference {

using codestyle::CodeStyleNode;

// The symbol table's entries with their tolerance windows, worked out once per decoded frame
// rather than for every duration tried: the extended-precision rounding is the costly part of a
// decoder's inner loop.
class SymbolWindows {
  public:
    struct Entry {
        bool written = false;  // an entry never written fits no duration
        std::int64_t value = 0;
        std::int64_t magnitude = 0;
        DurationWindow window{0, 0};
    };

    SymbolWindows(const SymbolTimingTable& table, ToleranceFactors factors)
        : symbols_(table.ClampedSymbolCount()), durations_(table.ClampedDurationCount()) {
        for (int s = 0; s < symbols_; ++s) {
            for (int i = 0; i < durations_; ++i) {
                const auto value = table.EntryValue(s, i);
                if (!value) {
                    continue;
                }
                Entry& entry = entries_[Slot(s, i)];
                entry.written = true;
                entry.value = *value;
                entry.magnitude = codestyle::AbsoluteValue(*value);
                entry.window = WindowFor(entry.magnitude, factors);
            }
        }
    }

    int SymbolCount() const { return symbols_; }
    int DurationCount() const { return durations_; }
    // Only for symbol < SymbolCount() and index < DurationCount().
    const Entry& At(int symbol, int index) const { return entries_[Slot(symbol, index)]; }

  private:
    static std::size_t Slot(int symbol, int index) {
        return static_cast<std::size_t>(symbol) * SymbolTimingTable::kMaxDurations +
               static_cast<std::size_t>(index);
    }

    int symbols_;
    int durations_;
    std::array<Entry,
               std::size_t{SymbolTimingTable::kMaxSymbols} * SymbolTimingTable::kMaxDurations>
        entries_{};
};

namespace {

// The plain decoders reject a symbol whose last duration is too long. Every attempt starts at
// the front of the undecoded rest, and every step consumes at least one group or ends the scan,
// so the scan always terminates.
class PlainFrameDecoder {
  public:
    PlainFrameDecoder(const SymbolTimingTable& table, ToleranceFactors factors,
                      std::int64_t startParity)
        : windows_(table, factors), startParity_(startParity) {}

    std::string Decode(std::string_view frameRest) {
        const int symbols = windows_.SymbolCount();
        const int durations = windows_.DurationCount();
        if (symbols == 0 || durations == 0) {
            return {};
        }
        parity_ = startParity_;
        out_.reserve(frameRest.size());
        rest_ = frameRest;
        work_ = frameRest;
        while (work_.size() > 3) {
            work_ = rest_;
            ConsumeFrameEnd();
            if (rest_.size() < 3) {
                break;
            }
            for (int symbol = 0; symbol < symbols; ++symbol) {
                if (Attempt(symbol, durations)) {
                    break;
                }
                if (symbol == symbols - 1) {
                    // No symbol starts here: the duration stays as it was captured.
                    out_.append(Front(rest_, 4));
                    rest_ = DropFront(rest_, 4);
                    ++parity_;
                    work_ = rest_;
                } else if (work_.empty()) {
                    break;
                }
            }
        }
        return std::move(out_);
    }

  private:
    // A gap group becomes its "h" marker; a bare terminator starts the level count afresh.
    void ConsumeFrameEnd() {
        const std::string_view group = Front(rest_, 4);
        if (group == kGapGroupStart) {
            out_.push_back('h');
            out_.append(Front(DropFront(rest_, 4), 4));
            rest_ = DropFront(rest_, 12);
        } else if (group == kFrameTerminator) {
            rest_ = DropFront(rest_, 4);
            parity_ = startParity_;
        }
    }

    bool Attempt(int symbol, int durations) {
        work_ = rest_;
        for (int i = 0; i < durations; ++i) {
            const SymbolWindows::Entry& entry = windows_.At(symbol, i);
            const auto captured = ReadHexGroup(work_);
            if (!entry.written || !LevelAgrees(entry.value, parity_) || !captured ||
                !entry.window.Contains(*captured)) {
                parity_ -= i;
                return false;
            }
            work_.remove_prefix(4);
            ++parity_;
            const std::string_view next = Front(work_, 4);
            const bool last = i == durations - 1;
            if (!last && next == kGapGroupStart) {
                // The gap cut the symbol short: the table's duration stands for what was seen.
                AppendHex4(out_, static_cast<std::uint64_t>(entry.magnitude));
                out_.push_back('h');
                out_.append(Front(DropFront(work_, 4), 4));
                work_ = DropFront(work_, 12);
                rest_ = work_;
                parity_ += 2;
                return true;
            }
            if (!last && next == kFrameTerminator) {
                AppendHex4(out_, static_cast<std::uint64_t>(entry.magnitude));
                work_ = DropFront(work_, 4);
                rest_ = work_;
                return true;
            }
            if (last) {
                out_.push_back(SymbolLetter(symbol));
                rest_ = work_;
                return true;
            }
        }
        return false;
    }

    const SymbolWindows windows_;
    const std::int64_t startParity_;
    std::string out_;
    std::string_view rest_;
    std::string_view work_;
    std::int64_t parity_ = 0;
};

}  // namespace

std::string DecodeFrameMarkFirst(std::string_view frameRest, const SymbolTimingTable& table) {
    return PlainFrameDecoder(table, kNarrowTolerance, 0).Decode(frameRest);
}

std::string DecodeFrameSpaceFirst(std::string_view frameRest, const SymbolTimingTable& table) {
    return PlainFrameDecoder(table, kWideTolerance, 1).Decode(frameRest);
}

namespace {

// More than a frame of a pattern can hold: 32 layout values of at most 255 symbols each, and
// its timing marker.
constexpr std::size_t kMaxUsefulOutput = 16384;

// How the two splitting decoders treat the levels.
enum class SplitVariant {
    // Starts on a space. A capture always begins with a mark, so with the counter at 1 the
    // symbol's leading space is taken as present without reading anything; and a space that
    // misses does not end the attempt.
    kSpaceFirst,
    // Starts on a mark; a space that misses ends the attempt.
    kMarkFirst,
};

// The splitting decoders take a symbol's share of a too-long last duration and leave the surplus
// in front of the rest as the next duration. The surplus is written over the duration's own
// group, so the frame is decoded in one buffer with two positions: the undecoded rest and the
// working position of the current attempt, which never lies behind it.
//
// Two cases make no progress and would repeat for ever: a step whose attempt fails after it has
// used the text up, and a symbol whose last duration is 0, which splits a duration into itself.
// A step that leaves the rest where it was counts as idle; the first idle step may have moved
// the level counter and is let through, the second ends the scan.
//
// A symbol whose last duration is a few µs splits a long duration again and again, one letter
// per step: tens of thousands of steps for each group of a frame. No frame of a pattern compares
// more than kMaxUsefulOutput characters, so the scan ends once its output reaches that length.
class SplitFrameDecoder {
  public:
    SplitFrameDecoder(const SymbolTimingTable& table, SplitVariant variant)
        : windows_(table, kWideTolerance),
          variant_(variant),
          startParity_(variant == SplitVariant::kSpaceFirst ? 1 : 0) {}

    std::string Decode(std::string_view frameRest) {
        const int symbols = windows_.SymbolCount();
        const int durations = windows_.DurationCount();
        if (symbols == 0 || durations == 0) {
            return {};
        }
        text_.assign(frameRest);
        out_.reserve(frameRest.size());
        parity_ = startParity_;
        int idleSteps = 0;
        while (Rest().size() > 3) {
            const std::size_t stepStart = rest_;
            const std::string_view startView = Front(Rest(), 4);
            std::array<char, 4> startGroup{};
            std::copy(startView.begin(), startView.end(), startGroup.begin());
            ConsumeFrameEnd();
            if (Rest().size() < 3) {
                break;
            }
            // The step's first attempt starts behind a gap group or terminator just taken off,
            // never on it: a split there would write behind the rest.
            work_ = rest_;
            for (int symbol = 0; symbol < symbols; ++symbol) {
                if (Attempt(symbol, durations)) {
                    break;
                }
                if (symbol == symbols - 1) {
                    // No symbol starts here: the duration stays as it stands.
                    out_.append(Front(Rest(), 4));
                    rest_ = Advance(rest_, 4);
                    ++parity_;
                    work_ = rest_;
                } else if (Work().size() < 3) {
                    break;
                }
            }
            const bool idle =
                rest_ == stepStart &&
                Front(Rest(), 4) == std::string_view(startGroup.data(), startView.size());
            idleSteps = idle ? idleSteps + 1 : 0;
            if (idleSteps >= 2 || out_.size() >= kMaxUsefulOutput) {
                break;
            }
        }
        return std::move(out_);
    }

  private:
    std::string_view Rest() const { return std::string_view(text_).substr(rest_); }
    std::string_view Work() const { return std::string_view(text_).substr(work_); }
    std::size_t Advance(std::size_t position, std::size_t count) const {
        return position + count < text_.size() ? position + count : text_.size();
    }

    void ConsumeFrameEnd() {
        const std::string_view group = Front(Rest(), 4);
        if (group == kGapGroupStart) {
            out_.push_back('h');
            out_.append(Front(DropFront(Rest(), 4), 4));
            rest_ = Advance(rest_, 12);
        } else if (group == kFrameTerminator) {
            rest_ = Advance(rest_, 4);
            parity_ = startParity_;
        }
    }

    // Replaces the group at the working position, which holds `captured`, by the surplus over the
    // symbol's share. The surplus is below 65536, so it takes exactly the 4 characters it
    // replaces.
    void SplitAtWork(std::uint32_t captured, std::int64_t share) {
        std::string surplus;
        AppendHex4(surplus, static_cast<std::uint64_t>(captured - share));
        text_.replace(work_, 4, surplus);
        ++parity_;
        splitPending_ = true;
        matched_ = true;
    }

    // After a duration that fitted: a gap group or terminator right behind it ends the symbol.
    bool EndsAtFrameEnd(int symbol, int index, int durations) {
        if (index >= durations - 1) {
            return false;
        }
        const std::string_view next = Front(Work(), 4);
        if (next != kGapGroupStart && next != kFrameTerminator) {
            return false;
        }
        if (index == durations - 2) {
            out_.push_back(SymbolLetter(symbol));
        }
        if (next == kGapGroupStart) {
            out_.push_back('h');
            out_.append(Front(DropFront(Work(), 4), 4));
            work_ = Advance(work_, 12);
            parity_ += 2;
        } else {
            work_ = Advance(work_, 4);
        }
        rest_ = work_;
        return true;
    }

    bool Attempt(int symbol, int durations) {
        const bool spaceFirst = variant_ == SplitVariant::kSpaceFirst;
        for (int i = 0; i < durations; ++i) {
            if (spaceFirst && parity_ == 1) {
                parity_ = 2;
                matched_ = true;
                if (i == durations - 1) {
                    return true;
                }
                continue;
            }
            const SymbolWindows::Entry& entry = windows_.At(symbol, i);
            if (!entry.written || !LevelAgrees(entry.value, parity_)) {
                matched_ = false;
                parity_ -= i;
                return false;
            }
            const std::int64_t share = entry.magnitude;
            const auto captured = ReadHexGroup(Work());
            const bool fits = captured && entry.window.Contains(*captured);
            const bool splits = !fits && captured && i == durations - 1 && share < *captured;
            const bool markDue = parity_ % 2 == 0;
            if (fits) {
                work_ = Advance(work_, 4);
                ++parity_;
                matched_ = true;
                // Only a mark looks ahead; after a space the next step reads the gap group or
                // terminator as a duration.
                if (markDue && EndsAtFrameEnd(symbol, i, durations)) {
                    return true;
                }
            } else if (splits) {
                SplitAtWork(*captured, share);
                if (!markDue) {
                    rest_ = work_;
                }
            } else if (markDue) {
                matched_ = false;
                parity_ -= i;
                return false;
            } else {
                matched_ = false;
                if (!spaceFirst) {
                    return false;
                }
                continue;
            }
            if (matched_ && i == durations - 1) {
                out_.push_back(SymbolLetter(symbol));
                rest_ = work_;
                if (splitPending_) {
                    ++parity_;
                    splitPending_ = false;
                }
                return true;
            }
        }
        return false;
    }

    const SymbolWindows windows_;
    const SplitVariant variant_;
    const std::int64_t startParity_;
    std::string text_;
    std::string out_;
    std::size_t rest_ = 0;
    std::size_t work_ = 0;
    std::int64_t parity_ = 0;
    bool matched_ = false;
    bool splitPending_ = false;
};

}  // namespace

std::string DecodeSplitFrameSpaceFirst(std::string_view frameRest, const SymbolTimingTable& table) {
    return SplitFrameDecoder(table, SplitVariant::kSpaceFirst).Decode(frameRest);
}

std::string DecodeSplitFrameMarkFirst(std::string_view frameRest, const SymbolTimingTable& table) {
    return SplitFrameDecoder(table, SplitVariant::kMarkFirst).Decode(frameRest);
}

std::string StripFrameHead(std::string_view frame, std::string_view head) {
    const std::size_t tokens = head.size() / 4;
    std::string surplus;  // at most one token, put back in front of the rest
    for (std::size_t i = 0; i < tokens; ++i) {
        const auto a = ReadHexGroup(head.substr(i * 4));
        const auto b = ReadHexGroup(frame);
        if (!a || !b) {
            return {};
        }
        // Within 20 %. The stored 1.2 lies a little above 1.2, so a few exact products (30 for
        // 25) still count as inside.
        if (InsideOpenBand(*a, *b, 0.8L, 1.2L)) {
            frame.remove_prefix(4);
            continue;
        }
        if (i + 1 == tokens && *a < *b) {
            frame.remove_prefix(4);
            surplus = FormatHex4(*b - *a);
            continue;
        }
        return {};
    }
    return surplus + std::string(frame);
}

namespace {

// At most this many duration tokens make up a frame head.
constexpr int kMaxHeadTokens = 20;

using FrameDecoder = std::string (*)(std::string_view, const SymbolTimingTable&);
constexpr std::array<FrameDecoder, 4> kDecodersInOrder = {
    DecodeFrameMarkFirst, DecodeFrameSpaceFirst, DecodeSplitFrameSpaceFirst,
    DecodeSplitFrameMarkFirst};

// The next capture frame: everything up to and including the first terminator, or the first 3
// characters when there is none.
std::string_view CutFrame(std::string_view& capture) {
    const std::size_t terminator = capture.find(kFrameTerminator);
    const std::size_t length = terminator == std::string_view::npos ? 3 : terminator + 4;
    const std::string_view frame = Front(capture, length);
    capture = DropFront(capture, length);
    return frame;
}

// A frame ending in a gap group must agree with the marker, unless the gap group is the one the
// conversion makes up for the last frame of a single-frame capture.
bool TimingAgrees(std::string_view marker, std::string_view frame, bool lastFrame) {
    if (frame.find(kGapGroupStart) == std::string_view::npos) {
        return true;
    }
    if (lastFrame && frame.ends_with(kMadeUpEndOfSingleFrame)) {
        return true;
    }
    return CheckFrameTiming(marker, frame);
}

// Appends the merged text of one frame; false when the frame does not fit.
bool MergeFrame(std::string_view part, std::string_view head, std::string_view marker,
                std::string_view frame, bool lastFrame, const SymbolTimingTable& table,
                std::string& merged) {
    const std::string rest = StripFrameHead(frame, head);
    if (rest == kFrameTerminator) {
        // Nothing after the head: the head as the pattern has it, whatever its timing.
        merged.append(head);
        return true;
    }
    // A frame whose timing disagrees refuses the style whatever the decoders make of it, so
    // they need not run.
    if (rest.empty() || !TimingAgrees(marker, frame, lastFrame)) {
        return false;
    }
    bool anyDecoderFits = false;
    std::string candidate;
    // A merge the frame already has is not added again.
    std::vector<std::string> merges;
    for (const FrameDecoder decode : kDecodersInOrder) {
        candidate.assign(head);
        candidate += decode(rest, table);
        const std::string frameMerge = MatchFrameToPattern(part, candidate);
        if (frameMerge.empty()) {
            continue;
        }
        anyDecoderFits = true;
        if (std::find(merges.begin(), merges.end(), frameMerge) == merges.end()) {
            merged += frameMerge;
            merges.push_back(frameMerge);
        }
    }
    return anyDecoderFits;
}

}  // namespace

std::string ScanCaptureAgainstPattern(std::string_view pattern, std::string_view captureBody,
                                      const SymbolTimingTable& table) {
    std::string_view capture = captureBody;
    std::string part;
    std::string head;
    int headTokens = 0;
    std::string merged;
    while (!pattern.empty()) {
        const char c = pattern.front();
        if (IsSymbolLetter(c)) {
            part.push_back(c);
            pattern.remove_prefix(1);
            headTokens = kMaxHeadTokens;  // no head tokens after the first symbol
            continue;
        }
        if (!IsTimingMarker(c)) {
            const std::string_view token = Front(pattern, 4);
            if (headTokens < kMaxHeadTokens) {
                head.append(token);
                ++headTokens;
            }
            part.append(token);
            pattern = DropFront(pattern, 4);
            continue;
        }
        const std::string_view marker = Front(pattern, 5);
        part.append(marker);
        pattern = DropFront(pattern, 5);
        headTokens = 0;

        const std::string_view frame = CutFrame(capture);
        if (!MergeFrame(part, head, marker, frame, capture.empty(), table, merged)) {
            return {};
        }
        if (capture.empty()) {
            return merged;
        }
        part.clear();
        head.clear();
    }
    return merged;
}

namespace {

// Works out the time unit and multipliers of the matched style and builds its record; the
// empty text when the style's arithmetic has no usable unit or the record would not fit.
std::string EncodeMatchedStyle(const CodeStyleNode& style, std::string_view mergedText, int keyCode,
                               EncoderState& state) {
    std::vector<std::int64_t> durations = codestyle::CollectStyleDurations(style);
    const std::int64_t unit = codestyle::ComputeTimeUnit(durations, style, state.TickRateKHz);
    if (unit <= 0) {
        return {};
    }
    const std::int64_t unitTicks = codestyle::ComputeUnitTicks(unit, state.TickRateKHz);
    if (unitTicks < 1 || unitTicks > codestyle::kMaxUnitTicks) {
        return {};
    }
    const codestyle::DurationMultipliers multipliers =
        codestyle::ComputeDurationMultiplier(durations);
    state.unitTicks = static_cast<int>(unitTicks);
    state.markMultiplier = multipliers.markMultiplier;
    state.spaceMultiplier = multipliers.spaceMultiplier;
    return BuildKeyRecord(style, mergedText, keyCode, state).value_or(std::string());
}

}  // namespace

std::string EncodeWithLibrary(std::string_view captureBody, int keyCode,
                              const codestyle::CodeStyleList& library, EncoderState& state) {
    state.BeginRun();
    if (keyCode < 0 || keyCode > 255) {
        return {};
    }
    for (const CodeStyleNode& style : library) {
        FillSymbolTimingTable(style, state.symbolTable);
        state.framePattern = BuildFramePattern(style, state.fieldTables);
        const std::string merged = reference::ScanCaptureAgainstPattern(
            state.framePattern, captureBody, state.symbolTable);
        if (merged.empty()) {
            continue;
        }
        std::string record = EncodeMatchedStyle(style, merged, keyCode, state);
        if (!record.empty()) {
            return record;
        }
    }
    return {};
}

}  // namespace kv::encoder::reference
