#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "encoder/CaptureGroups.h"
#include "encoder/FrameHead.h"
#include "encoder/PatternFrames.h"
#include "encoder/SymbolTimingTable.h"

namespace kv::encoder {

// The gap group that the capture text conversion writes after the only frame of a
// single-frame capture. It measures nothing, so it takes no part in the frame timing check.
inline constexpr std::string_view kMadeUpEndOfSingleFrame = "FEFE0014EDED";

// What the checks that need no decoder found for one frame.
enum class FrameCheck {
    kFails,
    kHeadOnly,  // nothing after the head but the terminator: the head is merged as it stands
    kDecode,
};
struct FrameChecked {
    FrameCheck outcome = FrameCheck::kFails;
    HeadStrip strip;
};

// Buffers a scan reuses from capture to capture, so that trying a style allocates nothing.
struct ScanBuffers {
    CaptureFrames capture;
    std::vector<FrameChecked> checked;
    std::vector<Group> scratch;
    std::string text;
    std::string letters;
};

// What the caller reads of a scan's merged text. Once it reads nothing behind the text merged so
// far, the merges further decoders would append change nothing it reads, and of each frame left
// the scan needs only whether some decoder fits.
class MergedTextReader {
  public:
    // Whether what is read of any merged text that begins with `merged` is the same.
    virtual bool ReadsOnlyWithin(std::string_view merged) const = 0;

  protected:
    ~MergedTextReader() = default;
};

// Walks a style's frame pattern, cut into frames, against a capture frame by frame: each pattern
// frame takes the next capture frame, which must pass the timing check, begin with the pattern's
// head and, after the head, decode into the pattern's shape with at least one of the four
// decoders. `merged` becomes the merged text of the frames compared (each fitting decoder's
// merge in turn, but a merge the frame already has only once: the record writer reads one merge
// per frame of the sequence, so a copy would hand a frame's text to the next layout), or the
// empty text when a frame does not fit; true when it is not empty.
// Frames beyond the pattern are ignored, and so is pattern left over when the capture runs out.
//
// The checks that need no decoder (heads, timing) are made for every frame first: a frame that
// fails them refuses the style whatever the decoders make of the frames before it.
//
// With a `reader`, the merged text ends with the first fitting decoder's merge of each frame once
// the reader reads only within the text before it.
bool ScanCapture(const std::vector<PatternFrame>& pattern, const SymbolTimingTable& table,
                 ScanBuffers& buffers, std::string& merged,
                 const MergedTextReader* reader = nullptr);

// The same on a pattern text and a capture body (frames after frame count, carrier and carrier
// marker); the merged text, empty when the capture does not fit.
std::string ScanCaptureAgainstPattern(std::string_view pattern, std::string_view captureBody,
                                      const SymbolTimingTable& table);

}  // namespace kv::encoder
