#pragma once

#include <string>
#include <string_view>

#include "codestyle/CodeStyleNode.h"
#include "encoder/EncoderState.h"
#include "encoder/SymbolTimingTable.h"

namespace kv::encoder::reference {

// The encoder's stages as plain walks over the texts, each style worked out afresh when it is
// tried: what the compiled encoder must give, byte for byte.
std::string DecodeFrameMarkFirst(std::string_view frameRest, const SymbolTimingTable& table);
std::string DecodeFrameSpaceFirst(std::string_view frameRest, const SymbolTimingTable& table);
std::string DecodeSplitFrameSpaceFirst(std::string_view frameRest, const SymbolTimingTable& table);
std::string DecodeSplitFrameMarkFirst(std::string_view frameRest, const SymbolTimingTable& table);
std::string StripFrameHead(std::string_view frame, std::string_view head);
std::string ScanCaptureAgainstPattern(std::string_view pattern, std::string_view captureBody,
                                      const SymbolTimingTable& table);
std::string EncodeWithLibrary(std::string_view captureBody, int keyCode,
                              const codestyle::CodeStyleList& library, EncoderState& state);

}  // namespace kv::encoder::reference
