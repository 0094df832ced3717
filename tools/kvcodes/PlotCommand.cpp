/*
 * The `plot` command draws a capture against the replay of its key record. It first brings any
 * input down to a capture text: a capture text, a raw capture, or measured timings passed through
 * ImportStep. The key record comes from --record, or is encoded from the capture with --styles.
 * When neither gives one, the reason goes into plotInput.replayMissing and the plot is still
 * built. The record's replay is compared with the captured durations in a SignalPlot, which is
 * written as SVG to a file or stdout, as text, or both.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>

#include "encoder/LearnedCodeEncoder.h"
#include "format/CaptureText.h"
#include "format/HexText.h"
#include "signalplot/PlotPicture.h"
#include "signalplot/PlotSources.h"
#include "signalplot/PlotSummary.h"
#include "signalplot/SignalPlot.h"
#include "signalplot/SvgWriter.h"
#include "tools/kvcodes/LearningSteps.h"
#include "tools/kvcodes/StylesIo.h"

namespace kv::tools {
namespace {

constexpr const char* kName = "plot";
constexpr double kDefaultWidth = 1400;
constexpr double kDefaultHeight = 320;

constexpr const char* kUsage =
    "usage: kvcodes plot [-o FILE.svg] [--text] [--record REC] [--styles CSL [--key HH]]\n"
    "                    [--format raw|text|timings|mode2|pronto|flipper] [--carrier HZ]\n"
    "                    [--button NAME] [--title T] [--width PX] [--height PX] [FILE]\n\n"
    "Draws a capture on a time axis and, under it, what the remote sends for its key record,\n"
    "frame by frame aligned, every duration outside max(25 %, 100 µs) of its counterpart (a\n"
    "gap outside 10 %) marked in red. FILE is a raw capture (--format raw), a capture text\n"
    "(text), or measured timings (timings, mode2, pronto or flipper, as `import` reads them);\n"
    "without --format the capture forms are recognised and anything else is read as\n"
    "`import` reads it, its format told by the content.\n\n"
    "  -o FILE.svg    write the picture as SVG ('-' for standard output)\n"
    "  --text         write the comparison as text: frames, gaps, every difference\n"
    "  --record REC   the key record to replay: a file or the hexadecimal text itself\n"
    "  --styles CSL   without --record, encode the capture with this style library\n\n"
    "kvcodes writes SVG only: it does not use Qt. The signal view of kvlearn saves PNG, or\n"
    "convert the SVG (rsvg-convert -o FILE.png FILE.svg).\n";

// Only the characters of `text` are lowercased, so the suffix must be given in lower case: "X.PNG"
// matches ".png". The size check comes first, so the end offset never goes before the start of the
// text.
bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           std::equal(
               suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
               [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

// The capture text of the input, whatever form it comes in; refused with the exit code.
Result<std::string, int> CaptureTextOf(const CommandArgs& args, const std::string& input,
                                       CommandIo& io) {
    // Whitespace is removed for recognising the capture forms; ImportStep still gets the untouched
    // input.
    const std::string compact = WithoutWhiteSpace(input);
    const std::string form = args.Option("--format").value_or("");
    std::string captureText;
    // Forms are tried in this order: capture text, then hex that converts as a raw capture, then
    // anything `import` reads. For example, --format text takes the compact input as it is and
    // leaves the check to the end.
    if (form == "text" || (form.empty() && format::SplitCaptureText(compact))) {
        captureText = compact;
    } else if (form == "raw" ||
               (form.empty() && format::IsHexText(compact) && format::CaptureToHex(compact))) {
        // A raw capture that does not convert becomes the empty text, which the check below
        // refuses.
        captureText = format::CaptureToHex(compact).value_or(std::string());
    } else {
        const auto words = ImportStep(args, input, io, kName);
        if (!words) {
            return Fail(words.error());
        }
        captureText = format::CaptureToHex(*words).value_or(std::string());
    }
    // This one check covers all three paths, so every caller gets a capture text that yields a
    // signal.
    if (!signalplot::SignalOfCaptureText(captureText)) {
        return Fail(BadInput(io, kName, "the input gives no capture text"));
    }
    return captureText;
}

// The key record to replay: given, or encoded from the capture; the empty text with the
// reason in `missing` when there is none to show. Refused with the exit code.
Result<std::string, int> RecordOf(const CommandArgs& args, const std::string& captureText,
                                  CommandIo& io, std::string& missing) {
    if (const auto given = args.Option("--record")) {
        std::error_code error;
        // Hex text that is not the name of an existing file is taken as the record itself; a
        // hex-looking name of an existing file is read as a file.
        if (format::IsHexText(*given) && !std::filesystem::exists(*given, error)) {
            return *given;
        }
        if (const auto text = ReadInputText(*given, io, kName)) {
            // The record read from a file loses its whitespace, just as a capture input does.
            return WithoutWhiteSpace(*text);
        }
        return Fail(kExitBadInput);
    }
    // Having no record is not a failure: the plot is built with the reason and no replay.
    if (!args.Option("--styles")) {
        missing = "no key record given";
        return std::string();
    }
    CommandArgs request = args;
    // ReadEncodeRequest needs --key, so 00 is supplied when it is absent. try_emplace keeps a
    // --key that was given.
    request.options.try_emplace("--key", "00");
    const auto encode = ReadEncodeRequest(request, io, kName);
    if (!encode) {
        return Fail(encode.error());
    }
    const auto body = format::CaptureTextBody(captureText);
    encoder::EncoderState state;
    // A capture without a body is encoded from the empty text; when no style fits, that is
    // reported as a missing replay, not as an error.
    const auto encoded = encoder::EncodeLearnedCode(body.value_or(std::string()), encode->keyCode,
                                                    encode->stylesPath, state);
    if (!encoded) {
        missing = "no code style fits the capture";
        return std::string();
    }
    return encoded->record;
}

// Returns the fallback when the option is absent. Otherwise it returns the number only if the
// whole text parses and lies within 200 to 20000: "800px" and "100" both give nullopt, and so does
// anything stod throws on.
std::optional<double> Measure(const CommandArgs& args, const char* option, double fallback) {
    const auto value = args.Option(option);
    if (!value) {
        return fallback;
    }
    try {
        std::size_t used = 0;
        const double number = std::stod(*value, &used);
        if (used == value->size() && number >= 200 && number <= 20000) {
            return number;
        }
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

int RunPlot(const std::vector<std::string>& given, CommandIo& io) {
    // "-o FILE" and "--text" are taken out before the common options are read.
    std::vector<std::string> args;
    std::optional<std::string> output;
    bool text = false;
    for (std::size_t i = 0; i < given.size(); ++i) {
        // An "-o" without a following argument is left in args for the common parser.
        if (given[i] == "-o" && i + 1 < given.size()) {
            output = given[++i];
        } else if (given[i] == "--text") {
            text = true;
        } else {
            args.push_back(given[i]);
        }
    }
    const auto input =
        ParseArgsAndReadInput(args,
                              {"--record", "--styles", "--key", "--format", "--carrier", "--button",
                               "--title", "--width", "--height"},
                              io, kName);
    if (!input) {
        return input.error();
    }
    const CommandArgs& parsed = input->args;
    // At least one output is needed, or there would be nothing to write.
    if (!output && !text) {
        return BadInput(io, kName, "-o FILE.svg or --text is needed");
    }
    // The case-insensitive match also catches ".PNG", which would otherwise get SVG content.
    if (output && EndsWithNoCase(*output, ".png")) {
        return BadInput(io, kName,
                        "kvcodes writes SVG only (it does not use Qt); kvlearn's signal view saves "
                        "PNG, or convert the SVG: rsvg-convert -o FILE.png FILE.svg");
    }
    const auto width = Measure(parsed, "--width", kDefaultWidth);
    const auto height = Measure(parsed, "--height", kDefaultHeight);
    if (!width || !height) {
        return BadInput(io, kName, "--width and --height take 200 to 20000 pixels");
    }
    const auto captureTextOf = CaptureTextOf(parsed, input->text, io);
    if (!captureTextOf) {
        return captureTextOf.error();
    }
    const std::string& captureText = *captureTextOf;
    signalplot::PlotInput plotInput;
    // replayMissing is filled only when there is no record to replay.
    const auto recordOf = RecordOf(parsed, captureText, io, plotInput.replayMissing);
    if (!recordOf) {
        return recordOf.error();
    }
    const std::string& record = *recordOf;
    // CaptureTextOf has already checked that this capture text gives a signal, so it is used
    // without a check here.
    const auto capture = signalplot::SignalOfCaptureText(captureText);
    plotInput.captured = capture->durationsUs;
    plotInput.carrierHz = capture->carrierHz;
    if (!record.empty()) {
        signalplot::Replay replay = signalplot::ReplayOfRecord(record);
        // A non-empty `why` means the record could not be replayed; that is refused rather than
        // plotted without a replay.
        if (!replay.why.empty()) {
            return BadInput(io, kName, "the key record cannot be read: " + replay.why);
        }
        plotInput.replayed = std::move(replay.durationsUs);
    }
    const signalplot::SignalPlot plot = signalplot::BuildSignalPlot(plotInput);
    if (output) {
        // The title defaults to the first positional argument, the input file's name, or else to
        // empty.
        const std::string title = parsed.Option("--title").value_or(
            parsed.positional.empty() ? std::string() : parsed.positional.front());
        const std::string svg = signalplot::WriteSvg(signalplot::DrawSignalPlot(
            plot, signalplot::FullView(plot, *width, *height), {}, title));
        if (*output == "-") {
            io.out << svg;
        } else {
            // Binary mode writes the SVG bytes as they are; a file that cannot be opened also
            // fails the flush below.
            std::ofstream file(*output, std::ios::binary);
            file << svg;
            if (!file.flush()) {
                return BadInput(io, kName, "cannot write " + *output);
            }
        }
    }
    // --text can be given with -o; with "-o -", the text follows the SVG on stdout.
    if (text) {
        io.out << signalplot::DescribeSignalPlot(plot);
    }
    return kExitResult;
}

KVCODES_COMMAND(kName, "draw a capture and its key record's replay (SVG or text)", kUsage, RunPlot);

}  // namespace
}  // namespace kv::tools
