#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "format/ItemCode.h"
#include "format/KeyRecord.h"
#include "format/Result.h"

namespace kv::codestyle {

// A key record read back into what it says, field by field. docs/key-record.md describes the
// model: how the remote plays the record is not documented by its maker, so this is the reading
// that makes every field of the record mean something.
using KeyRecordElement = format::SequenceEntry;

// The symbol indices of one group in sending order, kept in the item itself: a record's lists
// are read back for every learned key, and groups are most of a list.
class GroupSymbols {
  public:
    static constexpr std::size_t kCapacity = format::itemcode::kMaxGroupSymbols;

    // Symbols past the capacity are not kept.
    void push_back(int symbol) {
        if (count_ < kCapacity) {
            indices_[count_++] = static_cast<std::uint8_t>(symbol);
        }
    }
    std::size_t size() const { return count_; }
    const std::uint8_t* begin() const { return indices_.data(); }
    const std::uint8_t* end() const { return indices_.data() + count_; }
    std::vector<int> ToVector() const { return {begin(), end()}; }

  private:
    std::array<std::uint8_t, kCapacity> indices_{};
    std::size_t count_ = 0;
};

struct KeyRecordItem {
    enum class Kind { Duration, Symbols, Placeholder };
    Kind kind = Kind::Duration;
    std::int64_t steps = 0;  // Duration: signed, marks positive
    GroupSymbols symbols;    // Symbols
};

struct KeyRecordModel {
    int keyCode = 0;
    int unitTicks = 0;
    int carrierByte = 0;
    int markMultiplier = 0;
    int spaceMultiplier = 0;
    int optionByte1 = 0;
    int optionByte2 = 0;
    int layoutCount = 0;
    int sequenceLength = 0;
    int repeatCount = 0;
    int tailCount = 0;
    // Element 0 has no entry in the record; it sends layout 0 at the start.
    std::vector<KeyRecordElement> sequence;
    std::vector<KeyRecordElement> tail;
    // Per symbol its durations in signed steps.
    std::vector<std::vector<std::int64_t>> symbols;
    // Per frame list of the second part, its items; listOfLayout maps a layout to its list.
    std::vector<std::vector<KeyRecordItem>> lists;
    std::vector<int> listOfLayout;  // -1 for a layout without list
    int fixedList = -1;             // the list the tail sends, or -1

    double MarkStepUs() const { return unitTicks * markMultiplier / 6.0; }
    double SpaceStepUs() const { return unitTicks * spaceMultiplier / 6.0; }
    double TimeUnitUs() const { return unitTicks / 6.0; }
};

// Reads a key record (hexadecimal text, white space ignored). Refused, saying why, when the
// text is not a well-formed record or its frame lists cannot be read.
Result<KeyRecordModel> ParseKeyRecord(std::string_view recordHex);

// The signal the remote sends for the record when the key is pressed briefly: the sequence's
// frames, the repeated frames once, then the tail frames, with the gaps between them. Signed
// whole microseconds, marks positive, alternating, starting and ending with a mark (a space
// before the first mark is never seen by a receiver and is left out), none longer than
// format::kLongestLevelUs: what it sends imports back as timings.
std::vector<std::int64_t> ReplayKeyRecord(const KeyRecordModel& record);

// The start of that signal that holds its first `frames` frames (SplitSignalFrames cuts them at
// spaces of `frameGapUs` or more) whole: a comparison with a capture's first frames needs no
// more. It ends where a gap begins, at the first frame of the record sent after those, so it
// may hold a few frames more; each frame it holds is as the whole signal holds it, and so is
// each gap but the one after its last frame, which it leaves out. 0 frames is the whole signal.
std::vector<std::int64_t> ReplayFirstFrames(const KeyRecordModel& record, std::size_t frames,
                                            std::int64_t frameGapUs);

// A replay of a record's first frames with the frames and gap it was made for, so that a check
// that made one hands it on to a later check instead of replaying again.
struct FirstFramesReplay {
    bool made = false;
    std::size_t frames = 0;
    std::int64_t frameGapUs = 0;
    std::vector<std::int64_t> durations;

    // Whether it holds the first `wanted` frames cut at `gapUs` as the whole signal holds them,
    // with the gaps between them: made for as many frames or more, cut at the same gap.
    bool Holds(std::size_t wanted, std::int64_t gapUs) const {
        return made && frames >= wanted && frameGapUs == gapUs;
    }
};

// "+9000 -4500 +560 ..." on one line.
std::string FormatSignedDurations(const std::vector<std::int64_t>& durations);

}  // namespace kv::codestyle
