#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "codestyle/CarrierArithmetic.h"
#include "codestyle/CodeStyleNode.h"
#include "encoder/DurationWindow.h"
#include "encoder/EncoderState.h"
#include "encoder/KeyRecord.h"
#include "encoder/PatternFrames.h"
#include "encoder/RepeatFill.h"
#include "encoder/SymbolTimingTable.h"

namespace kv::encoder {

// A code style with everything the encoder works out from the style alone done once, when the
// library is loaded: its frame pattern cut into frames, its field tables, its time unit and
// multipliers, and what it writes to the symbol timing table.
//
// The table is carried from style to style and from run to run, so the entries a style's
// decoders read are those it writes, those earlier styles of the same run write (both known
// here), and, for an entry no style up to it writes, what the table held when the run began.
// The last kind are listed in `carried` and taken from the encoder's table when the style is
// tried; at the end of a run the table takes the writes of the styles up to the last one tried.
struct CompiledStyle {
    codestyle::CodeStyleNode node;
    std::string pattern;
    std::vector<PatternFrame> frames;  // none when the style fits no capture
    // The values of a capture's first group that the head of the first frame lets pass: a
    // capture whose first group lies outside is refused before anything else is looked at. None
    // for a style the encoder never tries (no frames, no usable unit, a record that never fits),
    // so that the same one check refuses it.
    DurationWindow firstGroup{0, 0};
    FieldTables fieldTables;

    // The table as the styles of a run up to and including this one leave it; the entries they
    // write are marked in `written` (bit = symbol × 6 + index), and `durationsWritten` says
    // whether one of them writes D.
    SymbolTimingTable tableAfter;
    std::uint32_t written = 0;
    bool durationsWritten = false;
    std::vector<int> carried;

    // The time unit and multipliers of the key record; false when the style gives no usable unit.
    bool unitUsable = false;
    int unitTicks = 1;
    int markMultiplier = 2;
    int spaceMultiplier = 2;

    // How a capture's merged text is completed with repeats it did not reach.
    RepeatFillPlan repeatFill;

    // The key record as far as the style alone decides it; a style whose record never fits is
    // passed over before its scan.
    KeyRecordPlan record;
};

// The styles of a library in file order, compiled.
struct CompiledLibrary {
    std::vector<CompiledStyle> styles;
};

CompiledLibrary CompileLibrary(const codestyle::CodeStyleList& library);

// The library of `style` alone, whose time base was worked out before (ComputeStyleTimeBase at
// the record's tick rate): a style that is checked before it is tried needs it once.
CompiledLibrary CompileLibrary(const codestyle::CodeStyleNode& style,
                               const codestyle::StyleTimeBase& timeBase);

// Whether a capture whose first frame begins with `first` (its value, -1 when it is no number or
// the frame has no group) may fit the style at all; never for a style the encoder never tries.
inline bool FirstGroupMayFit(const CompiledStyle& style, std::int32_t first) {
    return style.firstGroup.Contains(first);
}

}  // namespace kv::encoder
