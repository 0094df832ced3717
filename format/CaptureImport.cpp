/*
 * Reads a measured infrared signal, given as text in one of four formats, into alternating mark
 * and space durations, and turns such a signal into the remote's capture words. Every parser feeds
 * its durations through SignalBuilder, which joins neighbours of the same level, drops a leading
 * and a trailing space and applies the length limit in Finish. DetectTimingFormat chooses a format
 * from the text's content, and ParseMeasuredSignal dispatches to the matching parser.
 * CaptureWordsFromSignal rounds the durations to whole microseconds and merges spaces too short
 * for a receiver. When the full signal does not encode, it searches for the most whole frames that
 * do.
 */
#include "format/CaptureImport.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <utility>

#include "format/CaptureWords.h"
#include "format/HexText.h"
#include "format/Limits.h"
#include "format/TextLines.h"

namespace kv::format {
namespace {

// The limit is checked twice: on each token in ParseDuration and on each joined level in
// SignalBuilder::Finish.
constexpr double kLongestDurationUs = static_cast<double>(kLongestLevelUs);
// A space at least this long is stored as overflow chunks and becomes the gap
// that ends a frame.
constexpr double kFrameGapMinUs = 10981.0;
// The shortest space the remote's receiver reports is 58 µs: a demodulating receiver needs a
// few carrier cycles of silence before its output ends a burst. A shorter space in a recording
// (a converted Pronto code with a gap of one carrier period, a noisy capture) never reached a
// receiver: the marks on either side were one burst to it.
constexpr double kShortestSeenSpaceUs = 58.0;
// One Pronto frequency unit: the period of a 4.145146 MHz clock.
constexpr double kProntoUnitUs = 0.241246;

enum class Level { Mark, Space };

// Shared by TimingFormatName and TimingFormatByName, so a name and its format are always looked up
// in the same table.
constexpr std::pair<std::string_view, TimingFormat> kFormatNames[] = {
    {"timings", TimingFormat::Timings},
    {"mode2", TimingFormat::Mode2},
    {"pronto", TimingFormat::Pronto},
    {"flipper", TimingFormat::Flipper},
};

// Collects durations, joining neighbours of the same level and keeping the
// signal mark first.
class SignalBuilder {
  public:
    // A space before the first mark is dropped, so the signal starts with a mark. For example,
    // "-500 +900 +100" gives {1000}: the space is dropped and the two marks are joined.
    void Add(Level level, double us) {
        if (durations_.empty() && level == Level::Space) {
            return;
        }
        if (!durations_.empty() && level == last_) {
            durations_.back() += us;
        } else {
            durations_.push_back(us);
            last_ = level;
        }
    }

    // The next level of a plain, unsigned number.
    Level Next() const {
        // last_ starts as Space, and an empty builder also answers Mark, so an unsigned first
        // number is always a mark.
        return durations_.empty() || last_ == Level::Space ? Level::Mark : Level::Space;
    }

    // Joining keeps at most one trailing space, so a single pop_back leaves the signal ending with
    // a mark.
    Result<MeasuredSignal> Finish(std::optional<int> carrierHz) {
        if (!durations_.empty() && last_ == Level::Space) {
            durations_.pop_back();
        }
        if (durations_.empty()) {
            return Fail("the signal holds no mark");
        }
        // The limit holds for the levels as joined, not only for the numbers read.
        for (std::size_t i = 0; i < durations_.size(); ++i) {
            // Index 0 is a mark and the levels alternate, so an even index is a mark and an odd
            // index is a space.
            if (durations_[i] > kLongestDurationUs) {
                return Fail(std::string(i % 2 == 0 ? "a mark" : "a space") +
                            " of the signal is longer than 100 s");
            }
        }
        return MeasuredSignal{std::move(durations_), carrierHz};
    }

  private:
    std::vector<double> durations_;
    Level last_ = Level::Space;
};

std::string_view Trim(std::string_view text) {
    return TrimBlanks(text);
}

std::string_view WithoutComment(std::string_view line) {
    return Trim(line.substr(0, line.find('#')));
}

// Calls `take` with each non-empty line (comments removed) and its number.
template <typename Take>
std::string ForEachLine(std::string_view text, Take take) {
    return ForEachTextLine(text, WithoutComment, take);
}

std::optional<double> ParseDuration(std::string_view token) {
    double value = 0;
    // std::from_chars accepts no leading '+', which is why AddTimingToken strips the sign first. A
    // '-' reads as negative and is refused. The !(value > 0) test also refuses zero and NaN, and
    // the upper bound refuses "inf".
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    if (error != std::errc() || end != token.data() + token.size() || !(value > 0) ||
        value > kLongestDurationUs) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseCarrier(std::string_view token) {
    return ParseWholeNumber(token);
}

// Splits on white space and commas.
template <typename Take>
std::string ForEachToken(std::string_view text, Take take) {
    std::size_t pos = 0;
    while (true) {
        // When the previous token ran to the end of the text, pos is npos here, and
        // find_first_not_of returns npos, which ends the loop.
        pos = text.find_first_not_of(" \t\r\n,", pos);
        if (pos == std::string_view::npos) {
            return {};
        }
        const auto end = text.find_first_of(" \t\r\n,", pos);
        // A non-empty string returned by `take` stops the split and is passed back as the error.
        std::string error = take(text.substr(pos, end == std::string_view::npos ? end : end - pos));
        if (!error.empty()) {
            return error;
        }
        pos = end;
    }
}

std::string AddTimingToken(SignalBuilder& builder, std::string_view token) {
    Level level = builder.Next();
    // The token is never empty here, because ForEachToken passes only runs of non-separator
    // characters. A lone "+" leaves an empty token, which ParseDuration refuses.
    if (token.front() == '+' || token.front() == '-') {
        level = token.front() == '+' ? Level::Mark : Level::Space;
        token.remove_prefix(1);
    }
    const auto us = ParseDuration(token);
    if (!us) {
        return "'" + std::string(token) + "' is not a duration in microseconds";
    }
    builder.Add(level, *us);
    return {};
}

Result<MeasuredSignal> ParseTimings(std::string_view text) {
    SignalBuilder builder;
    // All lines feed one builder, so unsigned numbers keep alternating across line breaks.
    std::string error = ForEachLine(text, [&](std::string_view line, int) {
        return ForEachToken(line,
                            [&](std::string_view token) { return AddTimingToken(builder, token); });
    });
    if (!error.empty()) {
        return Fail(error);
    }
    return builder.Finish(std::nullopt);
}

bool IsMode2Word(std::string_view word) {
    return word == "pulse" || word == "space" || word == "timeout" || word == "carrier";
}

// mode2 says which driver and device it opened before the first pulse.
bool IsMode2Preamble(std::string_view line) {
    return line.starts_with("Using ") || line.starts_with("Trying ");
}

std::string_view FirstWord(std::string_view line) {
    return line.substr(0, line.find_first_of(" \t"));
}

Result<MeasuredSignal> ParseMode2(std::string_view text) {
    SignalBuilder builder;
    std::optional<int> carrier;
    bool started = false;
    std::string error = ForEachLine(text, [&](std::string_view line, int) -> std::string {
        const std::string_view word = FirstWord(line);
        const std::string_view value = Trim(line.substr(word.size()));
        // Preamble lines are skipped only until the first other line; after that, "Using ..."
        // fails as an unknown word.
        if (!started && IsMode2Preamble(line)) {
            return {};
        }
        started = true;
        if (word == "carrier") {
            // A later carrier line replaces an earlier one.
            carrier = ParseCarrier(value);
            return carrier ? std::string() : "the carrier is not a frequency in Hz";
        }
        if (!IsMode2Word(word)) {
            return "expected pulse, space, timeout or carrier";
        }
        const auto us = ParseDuration(value);
        if (!us) {
            return "'" + std::string(value) + "' is not a duration in microseconds";
        }
        // A timeout counts as a space: it joins a neighbouring space, and when it comes last,
        // Finish drops it.
        builder.Add(word == "pulse" ? Level::Mark : Level::Space, *us);
        return {};
    });
    if (!error.empty()) {
        return Fail(error);
    }
    return builder.Finish(carrier);
}

std::optional<std::uint32_t> ProntoWord(std::string_view token) {
    return token.size() == 4 ? ParseHex(token) : std::nullopt;
}

Result<MeasuredSignal> ParsePronto(std::string_view text) {
    std::vector<std::uint32_t> words;
    std::string error = ForEachToken(text, [&](std::string_view token) -> std::string {
        const auto word = ProntoWord(token);
        if (!word) {
            return "'" + std::string(token) + "' is not a 4-digit Pronto word";
        }
        words.push_back(*word);
        return {};
    });
    if (!error.empty()) {
        return Fail(error);
    }
    // Word 0 is the type, word 1 the frequency, and words 2 and 3 the pair counts of the first and
    // the repeat sequence. For example, "0000 006D 0002 0000" needs 4 more words, 8 in all.
    if (words.size() < 4 || (words[0] != 0x0000 && words[0] != 0x0100)) {
        return Fail("only learned Pronto codes (0000, or 0100 without carrier) are read");
    }
    if (words[1] == 0) {
        return Fail("the Pronto frequency word is 0");
    }
    const std::size_t pairs = static_cast<std::size_t>(words[2]) + words[3];
    if (pairs == 0 || words.size() != 4 + 2 * pairs) {
        return Fail("the Pronto code holds " + std::to_string(words.size() - 4) +
                    " durations where its counts call for " + std::to_string(2 * pairs));
    }
    // For example, 0x006D = 109 gives 109 × 0.241246 ≈ 26.296 µs per unit, and a carrier of
    // lround(1e6 / 26.296) = 38029 Hz.
    const double unitUs = words[1] * kProntoUnitUs;
    SignalBuilder builder;
    // The first sequence once, then the repeat sequence once, as a short press.
    for (std::size_t i = 4; i < words.size(); i += 2) {
        // SignalBuilder does not check for zero itself, so a zero Pronto duration is refused here.
        if (words[i] == 0 || words[i + 1] == 0) {
            return Fail("a Pronto duration is 0");
        }
        builder.Add(Level::Mark, words[i] * unitUs);
        builder.Add(Level::Space, words[i + 1] * unitUs);
    }
    // 0100 still uses word 1 as the time unit but reports carrier 0, meaning no carrier.
    const int carrierHz = words[0] == 0x0100 ? 0 : static_cast<int>(std::lround(1e6 / unitUs));
    return builder.Finish(carrierHz);
}

Result<MeasuredSignal> SignalOfFlipper(const FlipperSignal& signal,
                                       const ParsedSignalEncoder* parsed) {
    const std::string which =
        "the signal '" + signal.name + "' (line " + std::to_string(signal.line) + ")";
    if (signal.type == "raw") {
        Result<MeasuredSignal> imported = ParseTimings(signal.data);
        if (!imported) {
            return Fail(which + ": " + imported.error());
        }
        // ParseTimings sets no carrier, so the file's frequency becomes the signal's carrier.
        imported->carrierHz = signal.frequencyHz;
        return imported;
    }
    if (signal.type != "parsed") {
        return Fail(which + " is neither a raw nor a parsed signal");
    }
    if (parsed == nullptr) {
        return Fail(which + " is a parsed signal, which is not read here");
    }
    // Errors from the encoder are prefixed with the signal's name and line, like the raw signal's
    // errors.
    Result<MeasuredSignal> encoded = parsed->Encode(signal);
    if (!encoded) {
        return Fail(which + ": " + encoded.error());
    }
    return encoded;
}

Result<MeasuredSignal> ParseFlipper(std::string_view text, std::string_view button,
                                    const ParsedSignalEncoder* parsed) {
    const Result<std::vector<FlipperSignal>> signals = ReadFlipperFile(text);
    if (!signals) {
        return Fail(signals.error());
    }
    if (signals->empty()) {
        return Fail("the file holds no signal");
    }
    if (button.empty()) {
        if (signals->size() > 1) {
            return Fail("the file holds " + std::to_string(signals->size()) +
                        " signals: " + ListOfNames(*signals) + "; name one");
        }
        return SignalOfFlipper(signals->front(), parsed);
    }
    // When several signals share the button's name, the first one in the file is taken.
    for (const FlipperSignal& signal : *signals) {
        if (signal.name == button) {
            return SignalOfFlipper(signal, parsed);
        }
    }
    return Fail("the file holds no signal named '" + std::string(button) +
                "'; it holds: " + ListOfNames(*signals));
}

std::vector<double> InWholeMicroseconds(const std::vector<double>& durationsUs) {
    std::vector<double> whole;
    whole.reserve(durationsUs.size());
    for (double us : durationsUs) {
        // In the default rounding mode, halves go to the even neighbour: 2.5 becomes 2 and 3.5
        // becomes 4.
        whole.push_back(std::nearbyint(us));
    }
    return whole;
}

// Where the signal may be cut after a whole frame: the positions of its frame
// gaps, in order.
std::vector<std::size_t> FrameGaps(const std::vector<double>& durations) {
    std::vector<std::size_t> gaps;
    // Only odd indices are spaces. Keeping durations [0, gap) ends on a mark and leaves the gap
    // itself out.
    for (std::size_t i = 1; i < durations.size(); i += 2) {
        if (durations[i] >= kFrameGapMinUs) {
            gaps.push_back(i);
        }
    }
    return gaps;
}

}  // namespace

std::string_view TimingFormatName(TimingFormat format) {
    for (const auto& [name, named] : kFormatNames) {
        if (named == format) {
            return name;
        }
    }
    // Reached only for a value that is not in kFormatNames.
    return "timings";
}

TimingFormat DetectTimingFormat(std::string_view text) {
    if (LooksLikeFlipperFile(text)) {
        return TimingFormat::Flipper;
    }
    bool mode2 = false;
    // The lambda's non-empty return stops ForEachLine after the first non-comment line. A text
    // with no such line leaves mode2 false.
    ForEachLine(text, [&](std::string_view line, int) -> std::string {
        mode2 = IsMode2Preamble(line) || IsMode2Word(FirstWord(line));
        return "first line read";  // the first line decides
    });
    if (mode2) {
        return TimingFormat::Mode2;
    }
    // A duration of 0 is no timing: a text of four-digit words starting 0000 or 0100 is Pronto.
    bool first = true;
    bool pronto = true;
    // Tokens are split from the raw text, so a '#' comment makes this test fail and the text falls
    // to timings.
    ForEachToken(text, [&](std::string_view token) -> std::string {
        const auto word = ProntoWord(token);
        pronto = word && (!first || *word == 0x0000 || *word == 0x0100);
        first = false;
        return pronto ? std::string() : "not a Pronto word";
    });
    // If `first` is still true, no token was seen: an empty text is read as timings, not Pronto.
    return pronto && !first ? TimingFormat::Pronto : TimingFormat::Timings;
}

std::optional<TimingFormat> TimingFormatByName(std::string_view name) {
    for (const auto& [formatName, format] : kFormatNames) {
        if (formatName == name) {
            return format;
        }
    }
    return std::nullopt;
}

Result<MeasuredSignal> ParseMeasuredSignal(std::string_view text, TimingFormat format,
                                           std::string_view button,
                                           const ParsedSignalEncoder* parsed) {
    switch (format) {
        case TimingFormat::Timings:
            return ParseTimings(text);
        case TimingFormat::Mode2:
            return ParseMode2(text);
        case TimingFormat::Pronto:
            return ParsePronto(text);
        case TimingFormat::Flipper:
            return ParseFlipper(text, button, parsed);
    }
    // Reached only for a value outside the enumerators.
    return Fail("unknown format");
}

// Compacts in place, with `kept` counting the entries already written. A space under 58 µs is
// added, with the mark after it, to the last kept mark. For example, {500, 20, 600, 1000, 700}
// becomes {1120, 1000, 700}. Each step removes a whole pair, so an odd length stays odd. An empty
// input is resized to min(1, 0) = 0.
std::vector<double> AsReceived(std::vector<double> durations) {
    std::size_t kept = 1;
    for (std::size_t i = 1; i + 1 < durations.size(); i += 2) {
        if (durations[i] < kShortestSeenSpaceUs) {
            durations[kept - 1] += durations[i] + durations[i + 1];
        } else {
            durations[kept] = durations[i];
            durations[kept + 1] = durations[i + 1];
            kept += 2;
        }
    }
    durations.resize(std::min(kept, durations.size()));
    return durations;
}

bool IsImportableCarrier(int carrierHz) {
    // The upper bound excludes 255500, so rounding to whole kHz gives at most 255: 255499 Hz
    // becomes 255.
    return carrierHz == 0 || (carrierHz >= 12000 && carrierHz < 255500);
}

Result<std::string> CaptureWordsFromSignal(const std::vector<double>& durationsUs, int carrierHz) {
    if (!IsImportableCarrier(carrierHz)) {
        return Fail("the carrier lies outside 12 to 255 kHz");
    }
    // For example, 38029 Hz becomes 38 kHz.
    const int carrierKHz = static_cast<int>(std::lround(carrierHz / 1000.0));
    std::vector<double> durations = InWholeMicroseconds(durationsUs);
    // An even count, including an empty signal, cannot start and end with a mark. Rounding happens
    // first, so AsReceived compares whole microseconds.
    if (durations.size() % 2 == 0) {
        return Fail("a signal is marks and spaces, a mark first and last");
    }
    durations = AsReceived(std::move(durations));
    Result<std::string> words = EncodeCaptureWords(durations, carrierKHz);
    if (words) {
        return words;
    }
    // Too long for the buffer: keep the most whole frames that fit. The words
    // only grow with the frames kept, so the cut is found by halving, and a
    // signal of many thousand frames costs a few encodings, not one per frame.
    const std::vector<double> whole = std::move(durations);
    const std::vector<std::size_t> gaps = FrameGaps(whole);
    // Invariant: `fitting` frames encode (or fitting is 0), and `tooMany` frames do not, since the
    // full signal of gaps.size() + 1 frames just failed.
    std::size_t fitting = 0;  // frames known to fit; 0: not even the first frame
    std::size_t tooMany = gaps.size() + 1;
    while (tooMany - fitting > 1) {
        // `frames` lies between 1 and gaps.size(), so gaps[frames - 1] is always in range. For
        // example, with 9 gaps the search tries 5, then 2 or 7, and so on: about four encodings.
        const std::size_t frames = fitting + (tooMany - fitting) / 2;
        const std::vector<double> kept(
            whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(gaps[frames - 1]));
        if (Result<std::string> cut = EncodeCaptureWords(kept, carrierKHz); cut) {
            fitting = frames;
            words = std::move(cut);
        } else {
            tooMany = frames;
        }
    }
    // Without frame gaps, or when even the first frame fails, `words` still holds the first
    // encoding's failure and is returned as the refusal.
    return words;
}

}  // namespace kv::format
