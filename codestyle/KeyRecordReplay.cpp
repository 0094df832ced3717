#include "codestyle/KeyRecordReplay.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "codestyle/Rounding.h"
#include "format/HexText.h"
#include "format/ItemCode.h"
#include "format/Limits.h"

namespace kv::codestyle {
namespace {

using namespace format::itemcode;
using Bytes = std::vector<std::uint8_t>;

Result<std::vector<KeyRecordItem>> ReadList(const Bytes& bytes, std::size_t begin, std::size_t end,
                                            bool fourLevel) {
    if (begin >= end) {
        return Fail("a frame list lies outside the second part");
    }
    std::vector<KeyRecordItem> items;
    const int count = bytes[begin];
    items.reserve(std::min<std::size_t>(static_cast<std::size_t>(count), end - begin));
    const int groupBase = fourLevel ? kFourLevelGroupBase : kTwoLevelGroupBase;
    std::size_t at = begin + 1;
    // A value that writes nothing still counts, so the list may end before its count.
    for (int n = 0; n < count && at < end; ++n) {
        const int byte = bytes[at++];
        KeyRecordItem item;
        if (IsDurationByte(byte)) {
            item.steps = DurationByteSteps(byte);
        } else if (byte == (fourLevel ? kFourLevelPlaceholder : kTwoLevelPlaceholder)) {
            item.kind = KeyRecordItem::Kind::Placeholder;
            at += fourLevel ? 1 : 0;
        } else if (byte >= groupBase && byte <= groupBase + kMaxGroupSymbols) {
            if (at >= end) {
                return Fail("a symbol group lacks its value byte");
            }
            item.kind = KeyRecordItem::Kind::Symbols;
            const int symbolCount = byte - groupBase;
            const int value = bytes[at++];
            for (int i = 0; i < symbolCount; ++i) {
                // Symbols past the value byte's capacity were never stored: they count as 0.
                if (fourLevel) {
                    item.symbols.push_back(i < 4 ? (value >> (6 - 2 * i)) & 3 : 0);
                } else {
                    item.symbols.push_back(i < 8 ? (value >> (7 - i)) & 1 : 0);
                }
            }
        } else {
            return Fail("a frame list holds the unknown item byte " + std::to_string(byte));
        }
        items.push_back(item);
    }
    if (at > end) {
        return Fail("a frame list runs past the second part");
    }
    return items;
}

// The second part: one offset byte per frame list (counted from the layout count on), then
// the lists.
Result<bool> ReadSecondPart(const Bytes& bytes, KeyRecordModel& model) {
    const std::size_t begin = 0;
    const std::size_t end = bytes.size();
    // Lists are written for each layout that the sequence reaches above the highest before it,
    // then for the fixed layout when the style has a tail.
    model.listOfLayout.assign(static_cast<std::size_t>(model.layoutCount), -1);
    int lists = 0;
    int previous = -1;
    const auto reach = [&](int layout) {
        if (layout > previous) {
            if (layout < model.layoutCount) {
                model.listOfLayout[static_cast<std::size_t>(layout)] = lists;
            }
            ++lists;
            previous = layout;
        }
    };
    reach(0);
    for (const KeyRecordElement& element : model.sequence) {
        reach(element.layout);
    }
    if (model.tailCount > 0) {
        model.fixedList = lists++;
    }
    // Two-level records write no lists from the capture when they have fewer than two symbols.
    const bool fourLevel = model.symbols.size() > 2;
    if (model.symbols.size() < 2) {
        std::fill(model.listOfLayout.begin(), model.listOfLayout.end(), -1);
        lists = model.tailCount > 0 ? 1 : 0;
        model.fixedList = model.tailCount > 0 ? 0 : -1;
    }
    const std::size_t offsets = static_cast<std::size_t>(lists);
    if (begin + offsets > end) {
        return Fail("the second part is shorter than its list offsets");
    }
    model.lists.reserve(offsets);
    for (std::size_t j = 0; j < offsets; ++j) {
        const int offset = bytes[begin + j] - model.layoutCount;
        if (offset < 0) {
            return Fail("a list offset lies before the lists");
        }
        const std::size_t listBegin = begin + offsets + static_cast<std::size_t>(offset);
        const std::size_t listEnd = j + 1 < offsets
                                        ? begin + offsets +
                                              static_cast<std::size_t>(std::max(
                                                  0, bytes[begin + j + 1] - model.layoutCount))
                                        : end;
        Result<std::vector<KeyRecordItem>> items =
            ReadList(bytes, listBegin, std::min(listEnd, end), fourLevel);
        if (!items) {
            return Fail(items.error());
        }
        model.lists.push_back(std::move(*items));
    }
    return true;
}

// Appends a signed duration, joining it to the previous one of the same level: two spaces in a
// row are one longer space on the air. A duration of no length is nothing.
template <typename Duration>
inline void AppendLevel(std::vector<Duration>& signal, Duration duration) {
    if (duration == 0) {
        return;
    }
    if (!signal.empty() && (signal.back() > 0) == (duration > 0)) {
        signal.back() += duration;
    } else {
        signal.push_back(duration);
    }
}

// The length of a step of each level, worked out once per replay.
struct StepLengths {
    double markUs = 0;
    double spaceUs = 0;

    explicit StepLengths(const KeyRecordModel& record)
        : markUs(record.MarkStepUs()), spaceUs(record.SpaceStepUs()) {}

    double Us(std::int64_t steps) const {
        return static_cast<double>(steps) * (steps > 0 ? markUs : spaceUs);
    }
};

// Appends the durations of `symbol` (none for a symbol the record does not have).
inline void AppendSymbol(const KeyRecordModel& record, const StepLengths& steps, int symbol,
                         std::vector<double>& frame) {
    if (symbol < 0 || static_cast<std::size_t>(symbol) >= record.symbols.size()) {
        return;
    }
    for (const std::int64_t duration : record.symbols[static_cast<std::size_t>(symbol)]) {
        AppendLevel(frame, steps.Us(duration));
    }
}

void FrameOf(const KeyRecordModel& record, const StepLengths& steps,
             const std::vector<KeyRecordItem>& list, std::vector<double>& frame) {
    frame.clear();
    for (const KeyRecordItem& item : list) {
        switch (item.kind) {
            case KeyRecordItem::Kind::Duration:
                AppendLevel(frame, steps.Us(item.steps));
                break;
            case KeyRecordItem::Kind::Symbols:
                for (const int symbol : item.symbols) {
                    AppendSymbol(record, steps, symbol, frame);
                }
                break;
            case KeyRecordItem::Kind::Placeholder:
                // The remote fills the placeholder in (a toggle); a first press sends symbol 0.
                AppendSymbol(record, steps, 0, frame);
                break;
        }
    }
}

// The signal as it is sent, level by level: levels of the same kind in a row join, and each
// level, once the other kind follows, is written in whole microseconds. A level shorter than
// half of one is then gone, and its neighbours, of the other level, join.
class WholeMicroseconds {
  public:
    explicit WholeMicroseconds(std::vector<std::int64_t>& durations) : durations_(durations) {}

    void Append(double duration) {
        if (duration == 0) {
            return;
        }
        if (open_ && (level_ > 0) == (duration > 0)) {
            level_ += duration;
            return;
        }
        Close();
        level_ = duration;
        open_ = true;
    }

    void Close() {
        if (open_) {
            AppendLevel(durations_, RoundToInteger(level_));
            open_ = false;
        }
    }

    // Whether the signal so far ends in a space of `gapUs` or more, the open level taken as it
    // would be written, that is at least the `frames`-th such space after its first level (a space
    // before the first mark is left out). A level only ever grows once begun, so a space counted
    // stays one, and every level before the last is final: the signal up to there is as the
    // whole signal begins.
    bool EndsInAGapAfter(std::size_t frames, std::int64_t gapUs) {
        const auto isGap = [&](std::int64_t level, std::size_t at) {
            return at > 0 && level <= -gapUs;
        };
        // Counted in locals, stored once: the levels since the last call are walked at each gap.
        std::size_t at = final_;
        std::size_t gaps = finalGaps_;
        for (const std::size_t levels = durations_.size(); at + 1 < levels; ++at) {
            gaps += isGap(durations_[at], at) ? 1 : 0;
        }
        final_ = at;
        finalGaps_ = gaps;
        if (durations_.empty()) {
            return false;
        }
        std::size_t counted = finalGaps_;
        std::int64_t last = durations_.back();
        std::size_t lastAt = durations_.size() - 1;
        if (const std::int64_t open = open_ ? RoundToInteger(level_) : 0; open != 0) {
            if ((last > 0) == (open > 0)) {
                last += open;
            } else {
                counted += isGap(last, lastAt) ? 1 : 0;
                last = open;
                ++lastAt;
            }
        }
        return isGap(last, lastAt) && counted + 1 >= frames;
    }

  private:
    std::vector<std::int64_t>& durations_;
    double level_ = 0;
    bool open_ = false;
    std::size_t final_ = 0;      // the levels before this one are counted in finalGaps_
    std::size_t finalGaps_ = 0;  // of the gap EndsInAGapAfter is asked for
};

// The replay; with `frames` not 0, only up to a gap before one of the record's frames that has
// the first `frames` frames, cut at `frameGapUs`, whole before it.
std::vector<std::int64_t> Replay(const KeyRecordModel& record, std::size_t frames,
                                 std::int64_t frameGapUs) {
    const auto listFor = [&](int layout) {
        return layout >= 0 && static_cast<std::size_t>(layout) < record.listOfLayout.size()
                   ? record.listOfLayout[static_cast<std::size_t>(layout)]
                   : -1;
    };
    const StepLengths steps(record);
    // Room for the first frames most comparisons ask for, and no more than the allocator hands
    // out from its quick lists (1 KiB): a replay is made for every record checked.
    std::vector<std::int64_t> durations;
    durations.reserve(128);
    WholeMicroseconds signal(durations);
    std::vector<double> frame;
    frame.reserve(128);
    // The list whose frame `frame` holds: a list mostly goes out several times in a row (its
    // repeats), and its frame is the same each time.
    int framedList = -1;
    double previousLength = 0;
    bool enough = false;
    const auto send = [&](int list, const KeyRecordElement* before) {
        if (enough || list < 0 || static_cast<std::size_t>(list) >= record.lists.size()) {
            return;
        }
        if (before != nullptr) {
            const double time = static_cast<double>(before->time) * record.TimeUnitUs();
            signal.Append(-(before->period ? std::max(0.0, time - previousLength) : time));
            if (frames > 0 && signal.EndsInAGapAfter(frames, frameGapUs)) {
                enough = true;
                return;
            }
        }
        if (list != framedList) {
            FrameOf(record, steps, record.lists[static_cast<std::size_t>(list)], frame);
            framedList = list;
        }
        // The frame's length is added up as its levels go out, in the same order.
        previousLength = 0;
        for (const double d : frame) {
            signal.Append(d);
            previousLength += std::fabs(d);
        }
    };
    // The frames in sending order: element 0 (layout 0), the other elements with the time
    // before them, the last repeatCount elements once more, then the tail.
    send(listFor(0), nullptr);
    for (const KeyRecordElement& element : record.sequence) {
        send(listFor(element.layout), &element);
    }
    for (int k = record.repeatCount; k >= 1; --k) {
        const int index = record.sequenceLength - k;  // 1 or more: element 0 has no time
        if (index >= 1) {
            const KeyRecordElement& element = record.sequence[static_cast<std::size_t>(index - 1)];
            send(listFor(element.layout), &element);
        }
    }
    for (const KeyRecordElement& element : record.tail) {
        send(record.fixedList, &element);
    }
    signal.Close();
    // A receiver sees neither a space before the first mark nor one after the last.
    if (!durations.empty() && durations.front() < 0) {
        durations.erase(durations.begin());
    }
    if (!durations.empty() && durations.back() < 0) {
        durations.pop_back();
    }
    // A level longer than any measured signal holds (a record may name minutes) is nothing a
    // receiver tells from one of the longest: it is cut to that, and the replay imports back.
    for (std::int64_t& d : durations) {
        d = std::clamp<std::int64_t>(d, -format::kLongestLevelUs, format::kLongestLevelUs);
    }
    return durations;
}

}  // namespace

Result<KeyRecordModel> ParseKeyRecord(std::string_view recordHex) {
    Result<format::KeyRecord> record = format::ReadKeyRecord(recordHex);
    if (!record) {
        return Fail(record.error());
    }
    KeyRecordModel model;
    model.keyCode = record->keyCode;
    model.unitTicks = record->unitTicks;
    model.carrierByte = record->carrierByte;
    model.markMultiplier = record->markMultiplier;
    model.spaceMultiplier = record->spaceMultiplier;
    model.optionByte1 = record->optionByte1;
    model.optionByte2 = record->optionByte2;
    model.layoutCount = record->layoutCount;
    model.sequenceLength = record->sequenceLength;
    model.repeatCount = record->repeatCount;
    model.tailCount = record->tailCount;
    const std::size_t inSequence = static_cast<std::size_t>(std::max(0, model.sequenceLength - 1));
    // The table's entries past the sequence's are the tail's; the sequence keeps the table.
    std::vector<KeyRecordElement>& table = record->sequenceTable;
    const std::size_t inTable = std::min(inSequence, table.size());
    model.tail.assign(table.begin() + static_cast<std::ptrdiff_t>(inTable), table.end());
    table.resize(inTable);
    model.sequence = std::move(table);
    model.symbols.reserve(record->symbols.size());
    for (const Bytes& durations : record->symbols) {
        std::vector<std::int64_t>& steps = model.symbols.emplace_back();
        steps.reserve(durations.size());
        for (const std::uint8_t byte : durations) {
            steps.push_back(DurationByteSteps(byte));
        }
    }
    if (const Result<bool> read = ReadSecondPart(record->secondPart, model); !read) {
        return Fail(read.error());
    }
    return model;
}

std::vector<std::int64_t> ReplayKeyRecord(const KeyRecordModel& record) {
    return Replay(record, 0, 0);
}

std::vector<std::int64_t> ReplayFirstFrames(const KeyRecordModel& record, std::size_t frames,
                                            std::int64_t frameGapUs) {
    // A gap longer than the longest level is cut to that, and would cut no frame.
    if (frames == 0 || frameGapUs > format::kLongestLevelUs) {
        return ReplayKeyRecord(record);
    }
    return Replay(record, frames, frameGapUs);
}

std::string FormatSignedDurations(const std::vector<std::int64_t>& durations) {
    std::string text;
    for (const std::int64_t d : durations) {
        if (!text.empty()) {
            text += ' ';
        }
        text += (d > 0 ? "+" : "-") + std::to_string(AbsoluteValue(d));
    }
    return text;
}

}  // namespace kv::codestyle
