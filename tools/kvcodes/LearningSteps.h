#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "format/CaptureImport.h"
#include "format/Result.h"
#include "tools/kvcodes/CommandArgs.h"

namespace kv::tools {

// The steps that `import`, `encode` and `learn` share. Each is refused with
// the command's exit code when it fails, its message already written.

// The format of `text`: the one --format names, or else the one its content shows.
Result<format::TimingFormat, int> InputFormatStep(const CommandArgs& args, std::string_view text,
                                                  CommandIo& io, std::string_view command);

// --format, --carrier and --button (or `button`, which takes its place), then the measured
// signal of `text` into raw capture words. A Flipper file of several signals needs a name: it
// is refused listing them.
Result<std::string, int> ImportStep(const CommandArgs& args, std::string_view text, CommandIo& io,
                                    std::string_view command,
                                    const std::optional<std::string>& button = std::nullopt);

struct EncodeRequest {
    std::string stylesPath;
    int keyCode = 0;
};

// --styles and --key.
Result<EncodeRequest, int> ReadEncodeRequest(const CommandArgs& args, CommandIo& io,
                                             std::string_view command);

// The key record of a capture text, encoded from its body as the learning
// workflow does: by the library's styles, or when none fits and `learning`
// says so, by the inference. With `explain`, how the record was learned (the
// style's name, or "inferred" with its clusters, symbols and layouts, and the
// style as an entry of the library source) or why not goes to io.err.
enum class Learning { LibraryOnly, WithInference };
Result<std::string, int> EncodeStep(std::string_view captureText, const EncodeRequest& request,
                                    CommandIo& io, std::string_view command, Learning learning,
                                    bool explain = false);

// A command's last step: its text as the one line of output (exit kExitResult), or the exit
// code the failed step chose.
int WriteOutputLine(const Result<std::string, int>& lastStep, CommandIo& io);

}  // namespace kv::tools
