#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoder/CaptureGroups.h"
#include "encoder/DurationWindow.h"
#include "encoder/HexGroup.h"
#include "encoder/PatternFrames.h"
#include "encoder/PatternLetters.h"
#include "encoder/SymbolTimingTable.h"

namespace kv::encoder {

// The four symbol decoders, tried in this order on the rest of a capture frame after its head.
// Each rewrites the frame: a run of durations that matches a symbol of the table becomes the
// symbol's letter, a gap group becomes "h" and its 4 digits, and a duration with which no symbol
// starts stays as its token. They differ in the level expected first, in their tolerance, and
// in whether a too-long last duration of a symbol is rejected (plain) or split, its surplus
// staying in front of the frame (splitting).
//
// A table without symbols or durations (N = 0 or D = 0) decodes nothing: the empty text. An
// entry that was never written fits no duration. A frame rest of 3 characters or fewer gives the
// empty text. A splitting decoder stops once its output reaches 16384 characters, more than any
// frame of a pattern compares.
std::string DecodeFrameMarkFirst(std::string_view frameRest, const SymbolTimingTable& table);
std::string DecodeFrameSpaceFirst(std::string_view frameRest, const SymbolTimingTable& table);
std::string DecodeSplitFrameSpaceFirst(std::string_view frameRest, const SymbolTimingTable& table);
std::string DecodeSplitFrameMarkFirst(std::string_view frameRest, const SymbolTimingTable& table);

enum class FrameDecoder { kMarkFirst, kSpaceFirst, kSplitSpaceFirst, kSplitMarkFirst };
inline constexpr std::array<FrameDecoder, 4> kDecodersInOrder = {
    FrameDecoder::kMarkFirst, FrameDecoder::kSpaceFirst, FrameDecoder::kSplitSpaceFirst,
    FrameDecoder::kSplitMarkFirst};

// A decoder as one bit of a set.
constexpr unsigned DecoderBit(FrameDecoder decoder) {
    return 1U << static_cast<unsigned>(decoder);
}

// Where a decoder's output goes, item by item: into a text, or straight into the comparison
// with the pattern frame, which stops the decoder as soon as the outcome is known (a mismatch,
// or the pattern frame used up), so that a style that does not fit costs a few groups.
class DecoderOutput {
  public:
    enum class Match {
        kOpen,          // no mismatch so far
        kMismatch,      // the output does not fit the pattern frame
        kPatternEnded,  // the whole pattern frame was compared
        // An item that the comparison cannot take whole (a duration of more than 4 digits, a
        // copied group beginning with a letter): the output must be compared as text.
        kIrregular,
    };

    // Writes the decoded text to `text`.
    explicit DecoderOutput(std::string& text) : out_(&text) {}

    // Compares with the items of `frame` after its head. The decoded letters go to `letters`,
    // one for each letter item of the frame, in order: the merge (AppendMerge) takes the
    // pattern's tokens and marker and the output's letters.
    DecoderOutput(const PatternFrame& frame, char* letters)
        : letters_(letters),
          frame_(&frame),
          next_(frame.items.data() + frame.headTokens),
          end_(frame.items.data() + frame.items.size()) {}

    Match Outcome() const { return match_; }
    std::size_t Characters() const { return characters_; }

    // How much of the frame's text the comparison has merged so far.
    std::size_t MergedLength() const { return next_ < end_ ? next_->offset : frame_->text.size(); }

    // Appends the merge so far: the frame's text up to MergedLength with the decoded letters
    // in the places of its letters.
    void AppendMerge(std::string& merged) const {
        const std::size_t start = merged.size();
        merged.append(frame_->text, 0, MergedLength());
        // The k-th letter decoded stands in the place of the frame's k-th letter after its head,
        // so the letters go in run by run.
        std::size_t left = static_cast<std::size_t>(letter_ - letters_);
        const char* from = letters_;
        char* const out = merged.data() + start;
        for (const PatternFrame::LetterRun& run : frame_->letterRuns) {
            if (left == 0) {
                break;
            }
            const std::size_t count = std::min<std::size_t>(run.letters, left);
            std::memcpy(out + run.offset, from, count);
            from += count;
            left -= count;
        }
    }

    // How many letters the output takes from here one after another, each with TakeLetter: the
    // run of letter items the comparison meets next; none when it writes text.
    std::size_t LetterRun() const {
        return frame_ != nullptr && next_ < end_ ? next_->lettersInRun : 0;
    }

    // A letter within the run LetterRun counted: what Letter does where the pattern has one.
    void TakeLetter(int symbol) {
        ++characters_;
        *letter_++ = SymbolLetter(symbol);
        ++next_;
    }

    bool Letter(int symbol) {
        ++characters_;
        if (frame_ == nullptr) {
            out_->push_back(SymbolLetter(symbol));
            return true;
        }
        const PatternItem* item = Next();
        if (item == nullptr) {
            return false;
        }
        if (item->kind != PatternItem::kLetter) {
            return Mismatch();
        }
        // The pattern only says a symbol stands here; the output says which.
        *letter_++ = SymbolLetter(symbol);
        ++next_;
        return true;
    }

    // "h" and the gap group's digits (none when the frame ends first).
    bool Marker(const Group* digits) {
        characters_ += 1 + (digits != nullptr ? digits->length : 0);
        if (frame_ == nullptr) {
            out_->push_back('h');
            if (digits != nullptr) {
                out_->append(digits->Text());
            }
            return true;
        }
        const PatternItem* item = Next();
        if (item == nullptr) {
            return false;
        }
        if (item->kind != PatternItem::kMarker) {
            return Mismatch();
        }
        // The gap was checked against the marker before; the pattern's value stays.
        ++next_;
        return true;
    }

    // A table duration written for a symbol cut short, as hexadecimal of at least 4 digits.
    bool Duration(std::int64_t magnitude) {
        const auto value = static_cast<std::uint64_t>(magnitude);
        if (frame_ == nullptr) {
            const std::size_t before = out_->size();
            AppendHex4(*out_, value);
            characters_ += out_->size() - before;
            return true;
        }
        characters_ += 4;
        if (value > static_cast<std::uint64_t>(kLargestGroupValue)) {
            match_ = Match::kIrregular;
            return false;
        }
        return Token(true, static_cast<std::uint32_t>(value));
    }

    // A group copied as it stands.
    bool Copy(const Group& group) {
        characters_ += group.length;
        if (frame_ == nullptr) {
            out_->append(group.Text());
            return true;
        }
        if (!group.Readable() && group.length > 0 &&
            (IsSymbolLetter(group.text[0]) || IsTimingMarker(group.text[0]))) {
            match_ = Match::kIrregular;
            return false;
        }
        return Token(group.Readable(), static_cast<std::uint32_t>(group.value));
    }

  private:
    const PatternItem* Next() {
        if (next_ == end_) {
            match_ = Match::kPatternEnded;
            return nullptr;
        }
        return next_;
    }

    bool Mismatch() {
        match_ = Match::kMismatch;
        return false;
    }

    // A duration token against the pattern's: within 30 %.
    bool Token(bool readable, std::uint32_t value) {
        const PatternItem* item = Next();
        if (item == nullptr) {
            return false;
        }
        if (item->kind != PatternItem::kToken || !item->readable || !readable ||
            !item->compared.Contains(value)) {
            return Mismatch();
        }
        ++next_;
        return true;
    }

    std::string* out_ = nullptr;
    char* letters_ = nullptr;
    char* letter_ = letters_;
    const PatternFrame* frame_ = nullptr;
    const PatternItem* next_ = nullptr;  // the pattern item the next output item meets
    const PatternItem* end_ = nullptr;
    std::size_t characters_ = 0;
    Match match_ = Match::kOpen;
};

// Whether the two plain decoders may fit the pattern frame's items after its head, up to and
// including its marker, on a frame rest that holds `durationsBeforeGap` plain durations (numbers,
// no terminator) before its first gap group; none when that is not so. False only when both
// certainly mismatch, so that neither needs to run: a frame with more or fewer symbols than the
// pattern (a 12-bit frame against a 20-bit style) is refused without decoding.
//
// A plain decoder writes its first "h" exactly when it reaches the first gap group, and every
// group before it goes into one output item: a letter takes D groups, a copied duration one, and
// a symbol cut short by the gap (written as its table duration, a token) fewer than D. So to
// meet the pattern's letters and tokens, and then its marker with that "h", the groups before
// the gap must number K × D + T, or up to D - 2 more when the last token is a cut symbol. With
// fewer the "h" comes while a letter or token is due, with more an item comes where the marker
// is due: a mismatch either way. The reasoning needs every item to be compared as it comes, so
// it is not used when a group before the gap is no number (compared as text) or a table
// duration is too long for a token, nor without a gap group, where the output may stop short
// and fit.
inline bool PlainDecodersMayFit(const PatternFrame& frame,
                                std::optional<std::size_t> durationsBeforeGap,
                                const SymbolTimingTable& table) {
    const int symbols = table.ClampedSymbolCount();
    const int durations = table.ClampedDurationCount();
    if (!durationsBeforeGap || symbols == 0 || durations == 0) {
        return true;
    }
    const auto perSymbol = static_cast<std::size_t>(durations);
    const std::size_t least = frame.lettersAfterHead * perSymbol + frame.tokensAfterHead;
    const std::size_t most = least + (perSymbol > 2 ? perSymbol - 2 : 0);
    const bool countFits = least <= *durationsBeforeGap && *durationsBeforeGap <= most;
    // A duration written for a symbol cut short may be too long for the comparison's tokens.
    return countFits || table.HoldsLongEntry(symbols, durations);
}

// The decoders, as a set of DecoderBit, whose output certainly begins with a copy of the frame
// rest's first group, a whole group that reads as `first` and is neither mark: so it does when
// no symbol can begin with that duration, and every attempt fails on it. When the copy then
// mismatches the pattern (CopyMismatches), the decoder need not run: a style that does not fit a
// capture mostly fails this way, and deciding it costs a few windows instead of setting a decoder
// up.
unsigned DecodersCopyingFirstDuration(std::int32_t first, const SymbolTimingTable& table);

// Whether an output that begins with a copy of a duration of `first` mismatches the items of
// `frame` after its head.
inline bool CopyMismatches(const PatternFrame& frame, std::int32_t first) {
    if (frame.headTokens >= frame.items.size()) {
        return false;  // the pattern frame ends first
    }
    const PatternItem& item = frame.items[frame.headTokens];
    return item.kind != PatternItem::kToken || !item.readable || !item.compared.Contains(first);
}

// Whether the splitting space-first decoder's output certainly begins with a letter and then a
// copied duration that the items of `frame` after its head do not take, on a table of two
// durations per symbol; false when that is not certain. Its first step mostly takes the first
// mark for a symbol's mark, fitting or split, which leaves a space due or a surplus that no
// symbol begins with: a style that does not fit mostly fails this way, and deciding it costs a
// few windows instead of setting the decoder up and copying the groups for the surplus.
bool SplitSpaceFirstMismatchesAfterOneLetter(const PatternFrame& frame, const Group* groups,
                                             std::size_t count, const SymbolTimingTable& table);

// Runs one decoder on the groups of a frame rest (the last one may be short), of which the first
// `plainAhead` are known to be plain durations (fewer may be given: 0 is always right). A
// splitting decoder that has to write a surplus over a group copies the groups into `scratch`
// first, so `groups` is only read.
void DecodeGroups(FrameDecoder decoder, const Group* groups, std::size_t count,
                  std::size_t plainAhead, const SymbolTimingTable& table, DecoderOutput& output,
                  std::vector<Group>& scratch);

}  // namespace kv::encoder
