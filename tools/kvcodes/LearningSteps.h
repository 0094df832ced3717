#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tools/kvcodes/CommandArgs.h"

namespace kv::tools {

// The steps that `import`, `encode` and `learn` share. Each returns an exit
// code when it fails (its message already written), nothing when it worked.

// --format, --carrier and --button, then the measured signal of `text` into
// raw capture words.
std::optional<int> ImportStep(const CommandArgs& args, std::string_view text, CommandIo& io,
                              std::string_view command, std::string& words);

struct EncodeRequest {
    std::string stylesPath;
    int keyCode = 0;
};

// --styles and --key.
std::optional<int> ReadEncodeRequest(const CommandArgs& args, CommandIo& io,
                                     std::string_view command, EncodeRequest& request);

// The key record of a capture text, encoded from its body as the learning
// workflow does: by the library's styles, or when none fits and
// `withInference` is set, by the inference.
// `explanation`, when given, receives how the record was learned (the style's
// name, or "inferred" with its clusters, symbols and layouts) or why not.
std::optional<int> EncodeStep(std::string_view captureText, const EncodeRequest& request,
                              CommandIo& io, std::string_view command, std::string& record,
                              std::string* explanation = nullptr, bool withInference = true);

}  // namespace kv::tools
