#pragma once

#include <cstdint>

#include "encoder/CaptureGroups.h"
#include "encoder/FrameDecoders.h"
#include "encoder/SymbolTimingTable.h"

namespace kv::encoder {

// What the two splitting decoders share: the groups of the frame rest, the undecoded rest and
// the working position as group indices, the level counter, and the handling of a gap group or
// terminator at the front of the rest.
//
// Only the last group can be short, so a position moves by whole groups and stops at the end,
// just as a position in the text would.
class FrameRestDecoder {
  protected:
    FrameRestDecoder(const Group* groups, std::size_t count, const SymbolTimingTable& table,
                     std::int64_t startParity, DecoderOutput& output)
        : groups_(groups), count_(count), table_(table), startParity_(startParity), out_(output) {}

    // The text from `at` is longer than 3 characters / shorter than 3 characters.
    bool HoldsWholeGroup(std::size_t at) const { return at < count_ && groups_[at].Full(); }
    bool ShorterThan3(std::size_t at) const { return at >= count_ || groups_[at].length < 3; }
    Group::Mark MarkAt(std::size_t at) const {
        return at < count_ ? groups_[at].mark : Group::kNone;
    }
    const Group* GroupAt(std::size_t at) const { return at < count_ ? &groups_[at] : nullptr; }
    std::size_t Advance(std::size_t at, std::size_t groups) const {
        return at + groups < count_ ? at + groups : count_;
    }

    // A gap group becomes its "h" marker; a bare terminator starts the level count afresh. False
    // when the output wants no more.
    bool ConsumeFrameEnd() {
        if (MarkAt(rest_) == Group::kGapStart) {
            if (!out_.Marker(GroupAt(rest_ + 1))) {
                return false;
            }
            rest_ = Advance(rest_, 3);
        } else if (MarkAt(rest_) == Group::kTerminator) {
            rest_ = Advance(rest_, 1);
            parity_ = startParity_;
        }
        return true;
    }

    enum class Step { kDone, kFailed, kStop };

    // One step's symbols: tries them in order at the front of the rest until the decoder's
    // attempt takes one; when none is taken, the duration stays as it stands. A failed attempt
    // after which the decoder's AttemptUsedUp holds ends the step early. False when the output
    // wants no more.
    template <class Decoder>
    bool TrySymbols(Decoder& decoder, int symbols, int durations) {
        for (int symbol = 0; symbol < symbols; ++symbol) {
            const Step step = decoder.Attempt(symbol, durations);
            if (step == Step::kStop) {
                return false;
            }
            if (step == Step::kDone) {
                return true;
            }
            if (symbol == symbols - 1) {
                if (!out_.Copy(groups_[rest_])) {
                    return false;
                }
                rest_ = Advance(rest_, 1);
                ++parity_;
                work_ = rest_;
            } else if (decoder.AttemptUsedUp()) {
                return true;
            }
        }
        return true;
    }

    const Group* groups_;
    const std::size_t count_;
    const SymbolTimingTable& table_;
    const std::int64_t startParity_;
    DecoderOutput& out_;
    std::size_t rest_ = 0;
    std::size_t work_ = 0;
    std::int64_t parity_ = 0;
};

}  // namespace kv::encoder
