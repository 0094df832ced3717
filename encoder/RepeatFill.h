#pragma once

#include <string>
#include <string_view>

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

}  // namespace kv::encoder
