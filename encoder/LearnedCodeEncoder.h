#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "codestyle/CodeStyleNode.h"
#include "encoder/CompiledLibrary.h"
#include "encoder/EncoderState.h"
#include "format/Result.h"

namespace kv::encoder {

// The code-style library's file name in the program folder.
inline constexpr std::string_view kCodeStyleLibraryFileName = "QD01.csl";

// The library file named by `location`: the program folder, which holds it, or the file itself.
std::filesystem::path LibraryFile(const std::filesystem::path& location);

// A capture encoded: the key record and the style that took the capture.
struct EncodedKey {
    std::string record;
    int styleIndex = -1;    // the style's position in the library, from 0
    std::string styleName;  // as the library names it
};

// Turns a capture into the key record of `keyCode` (0 to 255). `captureBody` is the capture
// text after its frame count, carrier and carrier marker. `libraryLocation` is the program
// folder, which holds the library file, or the library file itself; the library is loaded afresh
// on every call. The styles are tried in file order and the first one that the capture fits and
// whose record fits its fields is encoded.
//
// Refused, saying why, when the library cannot be loaded, no style fits, or the key code is out
// of range. `state` is the encoder's working state; its symbol timing table keeps what earlier
// styles and calls wrote, as the decoders expect.
Result<EncodedKey> EncodeLearnedCode(std::string_view captureBody, int keyCode,
                                     const std::filesystem::path& libraryLocation,
                                     EncoderState& state);

// The same over a library already in memory and compiled: the capture is cut into frames once
// and the styles are tried on it with the buffers of `state`.
Result<EncodedKey> EncodeWithLibrary(std::string_view captureBody, int keyCode,
                                     const CompiledLibrary& library, EncoderState& state);

// The same over a library in memory, compiled for this call.
Result<EncodedKey> EncodeWithLibrary(std::string_view captureBody, int keyCode,
                                     const codestyle::CodeStyleList& library, EncoderState& state);

// Writes the style's symbol durations (whole µs, truncated) into the table: N = the symbol
// count, D = the count of the last symbol. Entries the style does not reach keep their values;
// with no symbols D keeps its value too.
void FillSymbolTimingTable(const codestyle::CodeStyleNode& style, SymbolTimingTable& table);

}  // namespace kv::encoder
