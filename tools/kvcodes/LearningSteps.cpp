#include "tools/kvcodes/LearningSteps.h"

#include "codestyle/CodeStyleLibrary.h"
#include "format/HexText.h"
#include "encoder/CompiledLibrary.h"
#include "inference/KeyLearning.h"
#include "format/CaptureImport.h"
#include "format/CaptureText.h"

namespace kv::tools {

std::optional<int> ImportStep(const CommandArgs& args, std::string_view text, CommandIo& io,
                              std::string_view command, std::string& words) {
    const std::string formatName = args.Option("--format").value_or("timings");
    const auto format = format::TimingFormatByName(formatName);
    if (!format) {
        return BadInput(io, command,
                        "unknown format " + formatName + " (timings, mode2, pronto or flipper)");
    }
    const std::string button = args.Option("--button").value_or("");
    if (!button.empty() && *format != format::TimingFormat::Flipper) {
        return BadInput(io, command, "--button names a signal of a flipper file");
    }
    const format::SignalImport imported = format::ParseMeasuredSignal(text, *format, button);
    if (!imported.signal) {
        return BadInput(io, command, imported.error);
    }
    int carrierHz = imported.signal->carrierHz.value_or(format::kDefaultCarrierHz);
    if (const auto carrier = args.Option("--carrier")) {
        try {
            std::size_t used = 0;
            carrierHz = std::stoi(*carrier, &used);
            if (used != carrier->size()) {
                carrierHz = -1;
            }
        } catch (const std::exception&) {
            carrierHz = -1;
        }
    }
    if (!format::IsImportableCarrier(carrierHz)) {
        return BadInput(io, command, "the carrier must be 0 (none) or 12000 to 255000 Hz");
    }
    words = format::CaptureWordsFromSignal(imported.signal->durationsUs, carrierHz);
    if (words.empty()) {
        return NoResult(io, command, "not even the first frame fits the remote's capture buffer");
    }
    return std::nullopt;
}

std::optional<int> ReadEncodeRequest(const CommandArgs& args, CommandIo& io,
                                     std::string_view command, EncodeRequest& request) {
    const auto styles = args.Option("--styles");
    const auto key = args.Option("--key");
    if (!styles || !key) {
        return BadInput(io, command, "--styles CSL and --key HH are needed");
    }
    const auto keyCode = ParseKeyCodeArgument(*key);
    if (!keyCode) {
        return BadInput(io, command, "--key takes a key code of two hex digits");
    }
    codestyle::CodeStyleList library;
    if (!codestyle::LoadCodeStyleLibrary(*styles, library)) {
        return BadInput(io, command, "cannot load the code-style library " + *styles);
    }
    request.stylesPath = *styles;
    request.keyCode = *keyCode;
    return std::nullopt;
}

std::optional<int> EncodeStep(std::string_view captureText, const EncodeRequest& request,
                              CommandIo& io, std::string_view command, std::string& record,
                              std::string* explanation, bool withInference) {
    const auto parts = format::SplitCaptureText(captureText);
    if (!parts || parts->body.empty()) {
        return BadInput(io, command, "the input is not a capture text");
    }
    codestyle::CodeStyleList library;
    if (!codestyle::LoadCodeStyleLibrary(request.stylesPath, library)) {
        return BadInput(io, command, "cannot load the code-style library " + request.stylesPath);
    }
    // As the program learns: the library's styles first, then our own converter.
    encoder::EncoderState state;
    const encoder::CompiledLibrary compiled = encoder::CompileLibrary(library);
    const auto carrierKHz = format::ReadHexField(parts->carrier, 0, 2);
    inference::LearnedKey learned =
        withInference ? inference::LearnKey(parts->body, static_cast<int>(carrierKHz.value_or(0)),
                                            request.keyCode, compiled, state, true)
                      : inference::LearnWithLibrary(parts->body, request.keyCode, compiled, state);
    if (explanation != nullptr) {
        *explanation = learned.record.empty() ? learned.reason : learned.explanation;
        if (!learned.styleSource.empty()) {
            // An entry of the library source: it compiles with `kvcodes styles compile`.
            *explanation += "as a library style:\n" + learned.styleSource + "\n";
        }
    }
    if (learned.record.empty()) {
        return NoResult(io, command,
                        withInference ? "no code style fits the capture, and it could not be "
                                        "inferred: " +
                                            learned.reason
                                      : "no code style fits the capture");
    }
    record = std::move(learned.record);
    return std::nullopt;
}

}  // namespace kv::tools
