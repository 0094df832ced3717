#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codestyle/CodeStyleNode.h"
#include "encoder/EncoderState.h"

namespace kv::encoder {

// A capture of one frame gives the merged text of that frame only, so a repeated frame layout
// that carries data of its own (JVC's repeats without leader) would be written without data and
// a held key would send empty repeats. This completes the merged text: for each element the
// capture did not reach that is one of the repeated elements and whose layout is written for the
// first time, a frame whose layout has the same fields as layout 0 (the same symbol counts, in
// the same order) takes the first frame's symbols; the other durations are the layout's own.
// Elements past one that cannot be filled are left as they were. `fields` are the field tables
// of the style as its pattern filled them.
std::string FillRepeatFromFirstFrame(const codestyle::CodeStyleNode& style, std::string merged,
                                     const FieldTables& fields);

// The same on the merged text in place, which most captures leave as it is.
void FillRepeatInPlace(const codestyle::CodeStyleNode& style, std::string& merged,
                       const FieldTables& fields);

// What the filling takes from the style and its field tables, worked out once: the layout of
// each sequence element and, for each layout a repeated element sends with the first layout's
// fields, what a filled frame of it is made of: its durations' text and the counts of letters
// its fields take from the first frame.
struct RepeatFillPlan {
    struct Piece {
        std::string duration;     // the duration's 4 digits, or empty for letters
        std::size_t letters = 0;  // letters taken from the first frame
    };
    struct Fill {
        bool possible = false;
        std::vector<Piece> pieces;
    };
    bool applies = false;  // false: the style fills nothing
    std::vector<int> elementLayouts;
    std::vector<Fill> fills;  // by layout
};
RepeatFillPlan PlanRepeatFill(const codestyle::CodeStyleNode& style, const FieldTables& fields);
void FillRepeatInPlace(const RepeatFillPlan& plan, std::string& merged);

}  // namespace kv::encoder
