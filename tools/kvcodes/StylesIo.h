#pragma once

#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "tools/kvcodes/Command.h"

namespace kv::tools {

// What a subcommand reads: far above every real input (a capture text is at most about 12,000
// characters, a style source a few kilobytes, a long timings file some hundred kilobytes), and
// low enough that /dev/zero or a mistaken file name ends with a message instead of all memory.
inline constexpr std::size_t kMaxInputBytes = std::size_t{1} << 20;

// The whole text of FILE, or of standard input for "-" or no file; nothing (with a message on
// stderr) when the file cannot be read or holds more than kMaxInputBytes.
inline std::optional<std::string> ReadInputText(const std::string& path, CommandIo& io,
                                                const char* command) {
    std::ifstream file;
    const bool standardInput = path.empty() || path == "-";
    if (!standardInput) {
        file.open(path, std::ios::binary);
        if (!file) {
            io.err << "kvcodes " << command << ": cannot read " << path << '\n';
            return std::nullopt;
        }
    }
    std::istream& in = standardInput ? io.in : file;
    // One byte more than allowed shows an input over the limit without reading it whole.
    std::string text(kMaxInputBytes + 1, '\0');
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxInputBytes) {
        io.err << "kvcodes " << command << ": " << (standardInput ? "the input" : path)
               << " is larger than " << (kMaxInputBytes >> 20) << " MiB, more than any capture, "
               << "signal, table or style source\n";
        return std::nullopt;
    }
    if (in.bad()) {
        io.err << "kvcodes " << command << ": cannot read " << (standardInput ? "the input" : path)
               << '\n';
        return std::nullopt;
    }
    return text;
}

}  // namespace kv::tools
