/*
 * These are the steps that import, learn, plot and other commands share: telling the input format,
 * importing measured timings into capture words, reading --styles and --key, encoding a capture
 * text into a key record, and printing the last result. Each failing step writes its own message
 * through BadInput or NoResult and returns the exit code inside a Result, so callers only forward
 * error(). A command typically runs ImportStep (which calls InputFormatStep), then CaptureToHex,
 * then EncodeStep, then WriteOutputLine.
 */
#include "tools/kvcodes/LearningSteps.h"

#include <ostream>

#include "codestyle/CodeStyleLibrary.h"
#include "device/FlipperProtocols.h"
#include "encoder/CompiledLibrary.h"
#include "format/CaptureImport.h"
#include "format/CaptureText.h"
#include "format/HexText.h"
#include "inference/KeyLearning.h"

namespace kv::tools {

Result<format::TimingFormat, int> InputFormatStep(const CommandArgs& args, std::string_view text,
                                                  CommandIo& io, std::string_view command) {
    const auto formatName = args.Option("--format");
    if (!formatName) {
        // Without --format, detection from the content always yields a format; only a named format
        // can be refused here.
        return format::DetectTimingFormat(text);
    }
    const auto format = format::TimingFormatByName(*formatName);
    if (!format) {
        return Fail(BadInput(
            io, command, "unknown format " + *formatName + " (timings, mode2, pronto or flipper)"));
    }
    return *format;
}

Result<std::string, int> ImportStep(const CommandArgs& args, std::string_view text, CommandIo& io,
                                    std::string_view command,
                                    const std::optional<std::string>& button) {
    const auto format = InputFormatStep(args, text, io, command);
    if (!format) {
        return Fail(format.error());
    }
    // A name passed by the caller wins over --button; with neither, the name is empty and no
    // signal is picked by name.
    const std::string signalName = button.value_or(args.Option("--button").value_or(""));
    if (!signalName.empty() && *format != format::TimingFormat::Flipper) {
        return Fail(BadInput(io, command,
                             "--button names a signal of a flipper file, and the input is " +
                                 std::string(format::TimingFormatName(*format))));
    }
    // A Flipper file is only read here to count its signals when no name was given. A file that
    // cannot be read falls through, so ParseMeasuredSignal reports the problem below.
    if (*format == format::TimingFormat::Flipper && signalName.empty()) {
        const auto signals = format::ReadFlipperFile(text);
        if (signals && signals->size() > 1) {
            return Fail(BadInput(io, command,
                                 "the flipper file holds " + std::to_string(signals->size()) +
                                     " signals: " + format::ListOfNames(*signals) +
                                     "; pick one with --button NAME" +
                                     (command == "learn" ? ", or learn each with --all" : "")));
        }
    }
    // The protocols object lives only for this call and is given to the parser by address.
    const device::FlipperProtocols protocols;
    const Result<format::MeasuredSignal> imported =
        format::ParseMeasuredSignal(text, *format, signalName, &protocols);
    if (!imported) {
        return Fail(BadInput(io, command, imported.error()));
    }
    // The carrier comes from --carrier when it is given, else from the input itself, else
    // kDefaultCarrierHz.
    int carrierHz = imported->carrierHz.value_or(format::kDefaultCarrierHz);
    if (const auto carrier = args.Option("--carrier")) {
        try {
            std::size_t used = 0;
            // Text left over after the number is refused: for "38000x", used is 5 against a size
            // of 6. Non-numbers and values beyond int throw an exception. Both cases become -1,
            // which the carrier check below then refuses.
            carrierHz = std::stoi(*carrier, &used);
            if (used != carrier->size()) {
                carrierHz = -1;
            }
        } catch (const std::exception&) {
            carrierHz = -1;
        }
    }
    if (!format::IsImportableCarrier(carrierHz)) {
        return Fail(BadInput(io, command, "the carrier must be 0 (none) or 12000 to 255000 Hz"));
    }
    if (io.verbose) {
        io.err << "kvcodes " << command << ": " << format::TimingFormatName(*format) << " input, "
               << imported->durationsUs.size() << " durations, carrier " << carrierHz << " Hz"
               << (signalName.empty() ? "" : ", signal '" + signalName + "'")
               << (args.Option("--format") ? "" : " (format told by the content)") << '\n';
    }
    // The words are built from the durations together with the chosen carrier, not the input's own
    // carrier.
    Result<std::string> words = format::CaptureWordsFromSignal(imported->durationsUs, carrierHz);
    if (!words) {
        return Fail(
            NoResult(io, command, "not even the first frame fits the remote's capture buffer"));
    }
    return std::move(*words);
}

Result<EncodeRequest, int> ReadEncodeRequest(const CommandArgs& args, CommandIo& io,
                                             std::string_view command) {
    const auto styles = args.Option("--styles");
    const auto key = args.Option("--key");
    // Both options are required together, because EncodeStep needs the library path and the key
    // code.
    if (!styles || !key) {
        return Fail(BadInput(io, command, "--styles CSL and --key HH are needed"));
    }
    const auto keyCode = ParseKeyCodeArgument(*key);
    if (!keyCode) {
        return Fail(BadInput(io, command, "--key takes a key code of two hex digits"));
    }
    codestyle::CodeStyleList library;
    // The library is loaded here only to check that it loads; the loaded list is dropped, and
    // EncodeStep loads it again from stylesPath.
    if (!codestyle::LoadCodeStyleLibrary(*styles, library)) {
        return Fail(BadInput(io, command, "cannot load the code-style library " + *styles));
    }
    return EncodeRequest{*styles, *keyCode};
}

Result<std::string, int> EncodeStep(std::string_view captureText, const EncodeRequest& request,
                                    CommandIo& io, std::string_view command, Learning learning,
                                    bool explain) {
    const Result<format::CaptureTextParts> parts = format::SplitCaptureText(captureText);
    // A capture text with an empty body is refused just like text that does not split.
    if (!parts || parts->body.empty()) {
        return Fail(BadInput(io, command, "the input is not a capture text"));
    }
    codestyle::CodeStyleList library;
    if (!codestyle::LoadCodeStyleLibrary(request.stylesPath, library)) {
        return Fail(
            BadInput(io, command, "cannot load the code-style library " + request.stylesPath));
    }
    // As the program learns: the library's styles first, then our own converter.
    encoder::EncoderState state;
    const encoder::CompiledLibrary compiled = encoder::CompileLibrary(library);
    // The carrier is read as hex from the carrier field; when it cannot be read, LearnKey is given
    // 0.
    const auto carrierKHz = format::ReadHexField(parts->carrier, 0, 2);
    const bool withInference = learning == Learning::WithInference;
    // With inference, LearnKey gets the carrier and can infer a style once the library fails.
    // LibraryOnly tries only the compiled library.
    Result<inference::LearnedKey> learned =
        withInference ? inference::LearnKey(parts->body, static_cast<int>(carrierKHz.value_or(0)),
                                            request.keyCode, compiled, state, true)
                      : inference::LearnWithLibrary(parts->body, request.keyCode, compiled, state);
    if (explain) {
        // The explanation is written on success and failure alike; when learning fails, it is the
        // error text.
        std::string explanation = learned ? learned->explanation : learned.error();
        const std::string source = learned ? inference::InferredStyleSource(*learned) : "";
        if (!source.empty()) {
            // An entry of the library source: it compiles with `kvcodes styles compile`.
            explanation += "as a library style:\n" + source + "\n";
        }
        // A newline is added only when the explanation does not already end with one.
        io.err << explanation << (explanation.ends_with('\n') ? "" : "\n");
    }
    if (!learned) {
        // The failure text names the inference's reason only when inference was tried.
        return Fail(NoResult(io, command,
                             withInference ? "no code style fits the capture, and it could not be "
                                             "inferred: " +
                                                 learned.error()
                                           : "no code style fits the capture"));
    }
    if (io.verbose) {
        io.err << "kvcodes " << command << ": taken by style " << learned->takenBy << '\n';
    }
    return std::move(learned->record);
}

// A failed step's exit code passes through unchanged; its message was written by the step that
// failed.
int WriteOutputLine(const Result<std::string, int>& lastStep, CommandIo& io) {
    if (!lastStep) {
        return lastStep.error();
    }
    io.out << *lastStep << '\n';
    return kExitResult;
}

}  // namespace kv::tools
