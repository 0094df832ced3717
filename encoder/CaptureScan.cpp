#include "encoder/CaptureScan.h"

#include <algorithm>
#include <array>
#include <utility>

#include "encoder/FrameDecoders.h"
#include "encoder/FrameHead.h"
#include "encoder/FrameTiming.h"
#include "encoder/PatternComparer.h"

namespace kv::encoder {

namespace {

FrameCheck CheckFrame(const PatternFrame& part, ScanBuffers& buffers, const CaptureFrame& frame,
                      HeadStrip& strip) {
    const Group* groups = buffers.capture.Groups(frame);
    strip = StripHeadGroups(part.items.data(), part.headTokens, groups, frame.groupCount);
    if (!strip.fits) {
        return FrameCheck::kFails;
    }
    const std::size_t left = frame.groupCount - strip.restStart;
    const bool terminatorOnly =
        strip.surplus ? left == 0 && strip.surplus->mark == Group::kTerminator
                      : left == 1 && groups[strip.restStart].mark == Group::kTerminator;
    if (terminatorOnly) {
        return FrameCheck::kHeadOnly;
    }
    if (!strip.surplus && left == 0) {
        return FrameCheck::kFails;
    }
    // With a head that fits nothing no decoder's output can fit.
    if (!part.headFitsItself) {
        return FrameCheck::kFails;
    }
    // A frame ending in a gap group must agree with the marker, unless the gap group is the one
    // the conversion makes up for the last frame of a single-frame capture. A frame whose timing
    // disagrees refuses the style whatever the decoders make of it.
    if (frame.hasGapGroup && !frame.madeUpEnd &&
        !part.markerTimes.Fit(buffers.capture.Times(frame))) {
        return FrameCheck::kFails;
    }
    return FrameCheck::kDecode;
}

// How many groups of a frame rest that begins at `start` (where the head's surplus may stand)
// are plain durations (numbers, no gap group or terminator) from its front; none when that is
// not known.
std::optional<std::size_t> PlainDurationsFrom(const LeadingDurations& leading, const Group* groups,
                                              std::size_t start, const HeadStrip& strip) {
    if (strip.surplus && groups[start].mark != Group::kNone) {
        return std::nullopt;
    }
    if (leading.count < strip.restStart) {
        return std::nullopt;
    }
    return leading.count - start;
}

// Compares one decoder's output with the pattern frame; appends the merge and says whether
// there is one.
bool MergeDecoder(FrameDecoder decoder, const PatternFrame& part, const Group* rest,
                  std::size_t count, std::size_t plainAhead, const SymbolTimingTable& table,
                  ScanBuffers& buffers, std::string& merged) {
    if (buffers.letters.size() < part.items.size()) {
        buffers.letters.resize(part.items.size());
    }
    DecoderOutput output(part, buffers.letters.data());
    DecodeGroups(decoder, rest, count, plainAhead, table, output, buffers.scratch);
    switch (output.Outcome()) {
        case DecoderOutput::Match::kMismatch:
            return false;
        case DecoderOutput::Match::kIrregular: {
            // Compared as text, as the comparison walks it.
            buffers.text.assign(part.Head());
            DecoderOutput text(buffers.text);
            DecodeGroups(decoder, rest, count, plainAhead, table, text, buffers.scratch);
            const std::string frameMerge = MatchFrameToPattern(part.text, buffers.text);
            merged += frameMerge;
            return !frameMerge.empty();
        }
        case DecoderOutput::Match::kOpen:
        case DecoderOutput::Match::kPatternEnded:
            break;
    }
    output.AppendMerge(merged);
    return output.MergedLength() > 0;
}

// Whether the merged text is complete for its reader, which reads only within it. Asked only
// where a decoder would run behind one that fitted, and once for each length of the text: the
// answer holds for all that is appended.
struct MergeReading {
    const MergedTextReader* reader = nullptr;
    bool complete = false;
    std::size_t askedAt = std::string::npos;  // the text's length when last asked

    bool Complete(std::string_view merged) {
        if (!complete && reader != nullptr && merged.size() != askedAt) {
            askedAt = merged.size();
            complete = reader->ReadsOnlyWithin(merged);
        }
        return complete;
    }
};

// Appends the merged text of one frame that passed its checks; false when no decoder fits.
bool MergeFrame(const PatternFrame& part, const CaptureFrame& frame, const HeadStrip& strip,
                const SymbolTimingTable& table, ScanBuffers& buffers, std::string& merged,
                MergeReading& reading) {
    Group* groups = buffers.capture.Groups(frame);
    std::size_t start = strip.restStart;
    // The surplus of the last head duration stands in front of the rest, in the place of that
    // duration's group, which is put back afterwards.
    Group replaced;
    if (strip.surplus) {
        --start;
        replaced = groups[start];
        groups[start] = *strip.surplus;
    }
    bool anyDecoderFits = false;
    // Where each fitting decoder's merge of this frame begins and ends.
    std::array<std::pair<std::size_t, std::size_t>, kDecodersInOrder.size()> merges{};
    std::size_t mergeCount = 0;
    const LeadingDurations& leading = buffers.capture.Leading(frame);
    const std::optional<std::size_t> plainAhead = PlainDurationsFrom(leading, groups, start, strip);
    const bool plainMayFit =
        PlainDecodersMayFit(part, leading.gapFollows ? plainAhead : std::nullopt, table);
    const std::size_t count = frame.groupCount - start;
    // A decoder that copies the first duration where the pattern wants something else
    // mismatches at once.
    const Group& first = groups[start];
    const bool copyMismatches = count > 0 && first.Full() && first.mark == Group::kNone &&
                                first.Readable() && CopyMismatches(part, first.value);
    unsigned refused = copyMismatches ? DecodersCopyingFirstDuration(first.value, table) : 0;
    if (!plainMayFit) {
        refused |= DecoderBit(FrameDecoder::kMarkFirst) | DecoderBit(FrameDecoder::kSpaceFirst);
    }
    for (const FrameDecoder decoder : kDecodersInOrder) {
        if ((refused & DecoderBit(decoder)) != 0) {
            continue;
        }
        if (anyDecoderFits && reading.Complete(merged)) {
            break;
        }
        // Worked out only where the decoder would run: it costs a good part of a short run.
        if (decoder == FrameDecoder::kSplitSpaceFirst &&
            SplitSpaceFirstMismatchesAfterOneLetter(part, groups + start, count, table)) {
            continue;
        }
        const std::size_t before = merged.size();
        if (!MergeDecoder(decoder, part, groups + start, count, plainAhead.value_or(0), table,
                          buffers, merged)) {
            continue;
        }
        anyDecoderFits = true;
        const std::string_view added(merged.data() + before, merged.size() - before);
        const bool repeated = std::any_of(
            merges.begin(), merges.begin() + static_cast<long>(mergeCount), [&](const auto& m) {
                return std::string_view(merged.data() + m.first, m.second - m.first) == added;
            });
        if (repeated) {
            merged.resize(before);
        } else {
            merges[mergeCount++] = {before, merged.size()};
        }
    }
    if (strip.surplus) {
        groups[start] = replaced;
    }
    return anyDecoderFits;
}

}  // namespace

bool ScanCapture(const std::vector<PatternFrame>& pattern, const SymbolTimingTable& table,
                 ScanBuffers& buffers, std::string& merged, const MergedTextReader* reader) {
    merged.clear();
    std::vector<FrameChecked>& checked = buffers.checked;
    checked.clear();
    while (checked.size() < pattern.size()) {
        const CaptureFrame& frame = *buffers.capture.Frame(checked.size());
        FrameChecked& check = checked.emplace_back();
        check.outcome = CheckFrame(pattern[checked.size() - 1], buffers, frame, check.strip);
        if (check.outcome == FrameCheck::kFails) {
            return false;
        }
        if (frame.last) {
            break;
        }
    }
    MergeReading reading{reader};
    for (std::size_t f = 0; f < checked.size(); ++f) {
        const PatternFrame& part = pattern[f];
        if (checked[f].outcome == FrameCheck::kHeadOnly) {
            merged.append(part.Head());
            continue;
        }
        if (!MergeFrame(part, *buffers.capture.Frame(f), checked[f].strip, table, buffers, merged,
                        reading)) {
            merged.clear();
            return false;
        }
    }
    return !merged.empty();
}

std::string ScanCaptureAgainstPattern(std::string_view pattern, std::string_view captureBody,
                                      const SymbolTimingTable& table) {
    ScanBuffers buffers;
    buffers.capture.Reset(captureBody);
    std::string merged;
    ScanCapture(CutPatternFrames(pattern), table, buffers, merged);
    return merged;
}

}  // namespace kv::encoder
