/*
 * Measures a code-style library against a corpus. RunEval parses options, loads the library, opens
 * the corpus and feeds each capture that passes the --tv-only and --labels filters to a single
 * Evaluator. The Evaluator learns each capture as the program does and compares the record's
 * replay with the received durations, returning an Outcome. RunEval tallies outcomes per label and
 * per inferred shape. It prints either golden lines during the loop or, afterwards, the label
 * table, the shape table, the time taken and any failures.
 */
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "codestyle/CodeStyleLibrary.h"
#include "codestyle/KeyRecordReplay.h"
#include "codestyle/ReplayFidelity.h"
#include "encoder/EncoderState.h"
#include "encoder/LearnedCodeEncoder.h"
#include "format/CaptureImport.h"
#include "format/CaptureText.h"
#include "format/HexText.h"
#include "inference/KeyLearning.h"
#include "inference/StyleInference.h"
#include "tools/corpus/CorpusFile.h"
#include "tools/kvcodes/Command.h"
#include "tools/kvcodes/CommandArgs.h"

namespace kv::tools {
namespace {

constexpr const char* kUsage =
    "usage: kvcodes eval --styles CSL [--tv-only] [--labels L1,L2,...] [--failures] [--golden]\n"
    "                    CORPUS.jsonl.gz\n\n"
    "Runs every capture of a corpus (gzip'd JSON lines with \"us\", \"freq\", \"style\", \"tv\",\n"
    "\"id\") through import, capture text, the encoder and replay, and compares the replay with\n"
    "the capture: the first frame's durations (count equal, each within max(25 %, 100 µs)), the\n"
    "gap after it (within 10 %) and, where the capture has a second frame, that frame's\n"
    "durations. A capture is learned as the program learns it: by the library's styles, and by\n"
    "the inference when none fits or the style's record would not replay the capture.\n"
    "Prints per label the captures, how many a library style took, how many were inferred,\n"
    "how many of all learned replay faithfully, and the styles that took them; then the totals\n"
    "and the shapes of the inferred records.\n"
    "--labels keeps only the named labels; --failures lists every capture that failed.\n"
    "--golden prints, instead of the table, one line per capture: id, a 64-bit FNV-1a hash\n"
    "of its capture text, and its key record (or '-'), tab-separated, so that two builds\n"
    "can be compared byte for byte.\n";

// Every capture is learned as this one key code, so records differ only by their capture.
constexpr int kEvalKeyCode = 0x1C;

struct Options {
    std::string styles;
    std::string corpus;
    bool tvOnly = false;
    bool failures = false;
    bool golden = false;
    std::set<std::string> labels;
};

// recognised counts captures a library style took and inferred those the inference took. faithful
// counts learned captures whose replay matched, and takenBy counts captures per taking style name,
// the inferred name included.
struct LabelCounts {
    int captures = 0;
    int recognised = 0;
    int inferred = 0;
    int faithful = 0;
    std::map<std::string, int> takenBy;
};

// Per inferred shape: how many records had it and how many of them replayed faithfully.
struct ShapeCounts {
    int records = 0;
    int faithful = 0;
};

// A capture that was not learned has an empty takenBy and record and a failure saying why; failure
// is empty only when the replay matched.
struct Outcome {
    std::string takenBy;    // the style that took the capture, "inferred", or empty
    bool inferred = false;  // whether the record is an inferred one
    std::string shape;      // of an inferred record
    std::string failure;
    std::string captureText;
    std::string record;
};

// The duration in whole microseconds, as std::llround gives it; one that is whole already, as
// a corpus's durations are, is taken as it is, without the library call for each.
std::int64_t WholeMicroseconds(double us) {
    constexpr double kExactlyWhole = 4503599627370496.0;  // 2^52: every double above is whole
    if (std::fabs(us) < kExactlyWhole) {
        // Only when truncation gives back the same value is it exact. E.g. 1500.0 returns 1500,
        // while 1500.5 goes on to llround and gives 1501, and -2.5 gives -3.
        const auto whole = static_cast<std::int64_t>(us);
        if (static_cast<double>(whole) == us) {
            return whole;
        }
    }
    return std::llround(us);
}

// XORs each byte in and then multiplies, starting from the 64-bit FNV-1a offset basis and using
// its prime. Bytes are taken as unsigned so the hash is the same where char is signed.
std::string Fnv1a64(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char hex[17];
    // Sixteen lowercase hex digits, zero-padded; the seventeenth char holds snprintf's terminator.
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// Options may come in any order, and the corpus is the single argument not starting with "--". A
// second such argument, an unknown option, or --styles or --labels with no value after it prints
// the usage and gives nothing. Repeated --labels add to one set, split on commas.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, CommandIo& io) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--styles" && i + 1 < args.size()) {
            options.styles = args[++i];
        } else if (args[i] == "--tv-only") {
            options.tvOnly = true;
        } else if (args[i] == "--failures") {
            options.failures = true;
        } else if (args[i] == "--golden") {
            options.golden = true;
        } else if (args[i] == "--labels" && i + 1 < args.size()) {
            std::stringstream list(args[++i]);
            for (std::string label; std::getline(list, label, ',');) {
                options.labels.insert(label);
            }
        } else if (options.corpus.empty() && !args[i].starts_with("--")) {
            options.corpus = args[i];
        } else {
            io.err << kUsage;
            return std::nullopt;
        }
    }
    // Both --styles and a corpus are required.
    if (options.styles.empty() || options.corpus.empty()) {
        io.err << kUsage;
        return std::nullopt;
    }
    return options;
}

class Evaluator {
  public:
    // The library is compiled once here, not once per capture, and the same state_ is passed to
    // every LearnKey call.
    explicit Evaluator(const codestyle::CodeStyleList& library)
        : library_(encoder::CompileLibrary(library)) {}

    Outcome Run(const corpus::CorpusCapture& capture) {
        Outcome outcome;
        outcome.captureText = corpus::CaptureTextOf(capture);
        const Result<format::CaptureTextParts> parts =
            format::SplitCaptureText(outcome.captureText);
        // A capture whose text does not split, or whose body is empty, gets a failure and no
        // style, so it counts as captured but not learned.
        if (!parts || parts->body.empty()) {
            outcome.failure = "no capture text";
            return outcome;
        }
        // As the program learns: the library's styles, then the inference.
        const auto carrier = format::ReadHexField(parts->carrier, 0, 2);
        // A carrier field that does not read gives 0.
        Result<inference::LearnedKey> learned =
            inference::LearnKey(parts->body, static_cast<int>(carrier.value_or(0)), kEvalKeyCode,
                                library_, state_, true);
        if (!learned) {
            outcome.failure = learned.error();
            return outcome;
        }
        outcome.takenBy = std::move(learned->takenBy);
        // Only the inference's own style name marks a record as inferred; any other name is a
        // library style.
        outcome.inferred = outcome.takenBy == inference::kInferredStyleName;
        if (outcome.inferred) {
            outcome.shape = std::move(learned->shape);
        }
        outcome.record = std::move(learned->record);
        const std::optional<std::vector<std::int64_t>> replay =
            FirstFramesOf(outcome.record, std::move(learned->replay), outcome.failure);
        // FirstFramesOf has then put the reason in failure while takenBy stays set, so the capture
        // counts as learned but not faithful.
        if (!replay) {
            return outcome;
        }
        std::vector<std::int64_t> captured;
        const std::vector<double> received = corpus::ReceivedDurations(capture);
        captured.reserve(received.size());
        // Received durations are rounded to whole microseconds to compare with the replay's
        // integers.
        for (const double d : received) {
            captured.push_back(WholeMicroseconds(d));
        }
        // Empty when the replay matches the capture within the tolerances the usage text gives.
        outcome.failure = codestyle::CompareFirstFrameAndRepeat(captured, *replay);
        return outcome;
    }

  private:
    // The replay of the record's first frames that are compared; the learner's check made it
    // already when its replay holds them (the comparison reads no more of it). None, saying why
    // in `failure`, when the record does not read.
    static std::optional<std::vector<std::int64_t>> FirstFramesOf(
        const std::string& record, codestyle::FirstFramesReplay learned, std::string& failure) {
        // When the learner's replay already covers the compared frames and gap, the record is
        // neither parsed nor replayed again.
        if (learned.Holds(codestyle::kFramesCompared, codestyle::kFrameGapUs)) {
            return std::move(learned.durations);
        }
        const Result<codestyle::KeyRecordModel> model = codestyle::ParseKeyRecord(record);
        if (!model) {
            failure = "record unreadable: " + model.error();
            return std::nullopt;
        }
        return codestyle::ReplayFirstFrames(*model, codestyle::kFramesCompared,
                                            codestyle::kFrameGapUs);
    }

    encoder::CompiledLibrary library_;
    encoder::EncoderState state_;
};

// The share as a five-wide percentage with one decimal. E.g. 3 of 4 gives " 75.0%", and a whole of
// 0 gives "  0.0%" rather than dividing by zero.
std::string Percent(int part, int whole) {
    char text[16];
    std::snprintf(text, sizeof text, "%5.1f%%", whole > 0 ? 100.0 * part / whole : 0.0);
    return text;
}

// Ranks styles by count, most first; sorting the pairs backwards also puts equal counts in reverse
// name order. E.g. W 2, X 4, Y 7, Z 1 give "Y 7, X 4, W 2, ...".
std::string TopStyles(const LabelCounts& counts, const codestyle::CodeStyleList& library) {
    std::vector<std::pair<int, std::string>> ranked;
    ranked.reserve(counts.takenBy.size());
    for (const auto& [name, n] : counts.takenBy) {
        ranked.emplace_back(n, name);
    }
    std::sort(ranked.rbegin(), ranked.rend());
    std::string text;
    for (std::size_t i = 0; i < ranked.size() && i < 3; ++i) {
        text += (i ? ", " : "") + ranked[i].second + " " + std::to_string(ranked[i].first);
    }
    if (ranked.size() > 3) {
        text += ", ...";
    }
    (void)library;
    return text;
}

// Rows are ordered by captures descending and, for equal counts, by label ascending, since the
// sort key is the negated count. E.g. a 5, b 9, c 5 print as b, a, c. The total row ends with no
// styles.
void PrintTable(const std::map<std::string, LabelCounts>& table,
                const codestyle::CodeStyleList& library, std::ostream& out) {
    char line[256];
    std::snprintf(line, sizeof line, "| %-22s | %8s | %7s | %8s | %7s | %7s | %8s | %7s | %s\n",
                  "label", "captures", "library", "inferred", "learned", "", "faithful", "",
                  "taken by");
    out << line;
    out << "|---|---:|---:|---:|---:|---:|---:|---:|---|\n";
    LabelCounts total;
    std::vector<std::pair<int, std::string>> order;
    order.reserve(table.size());
    for (const auto& [label, counts] : table) {
        order.emplace_back(-counts.captures, label);
    }
    std::sort(order.begin(), order.end());
    const auto row = [&](const std::string& label, const LabelCounts& counts) {
        // The learned percentage is taken of captures, the faithful one of learned.
        const int learned = counts.recognised + counts.inferred;
        std::snprintf(line, sizeof line, "| %-22s | %8d | %7d | %8d | %7d | %7s | %8d | %7s | ",
                      label.c_str(), counts.captures, counts.recognised, counts.inferred, learned,
                      Percent(learned, counts.captures).c_str(), counts.faithful,
                      Percent(counts.faithful, learned).c_str());
        out << line;
    };
    for (const auto& [negative, label] : order) {
        const LabelCounts& counts = table.at(label);
        row(label, counts);
        out << TopStyles(counts, library) << " |\n";
        total.captures += counts.captures;
        total.recognised += counts.recognised;
        total.inferred += counts.inferred;
        total.faithful += counts.faithful;
    }
    row("total", total);
    out << " |\n";
}

// Prints nothing when no capture was inferred; otherwise shapes by record count descending, ties
// by shape name.
void PrintShapes(const std::map<std::string, ShapeCounts>& shapes, std::ostream& out) {
    if (shapes.empty()) {
        return;
    }
    out << "\n| inferred shape | records | faithful | |\n|---|---:|---:|---:|\n";
    std::vector<std::pair<int, std::string>> order;
    order.reserve(shapes.size());
    for (const auto& [shape, counts] : shapes) {
        order.emplace_back(-counts.records, shape);
    }
    std::sort(order.begin(), order.end());
    char line[256];
    for (const auto& [negative, shape] : order) {
        const ShapeCounts& counts = shapes.at(shape);
        std::snprintf(line, sizeof line, "| %-48s | %7d | %8d | %7s |\n", shape.c_str(),
                      counts.records, counts.faithful,
                      Percent(counts.faithful, counts.records).c_str());
        out << line;
    }
}

int RunEval(const std::vector<std::string>& args, CommandIo& io) {
    const std::optional<Options> options = ParseOptions(args, io);
    if (!options) {
        return kExitBadInput;
    }
    codestyle::CodeStyleList library;
    if (!codestyle::LoadCodeStyleLibrary(options->styles, library)) {
        io.err << "kvcodes eval: " << options->styles << " is not a code-style library\n";
        return kExitBadInput;
    }
    corpus::CorpusFile reader(options->corpus);
    if (!reader.Open()) {
        io.err << "kvcodes eval: cannot read " << PrintableMessage(options->corpus) << '\n';
        return kExitBadInput;
    }
    const auto start = std::chrono::steady_clock::now();
    Evaluator evaluator(library);
    std::map<std::string, LabelCounts> table;
    std::map<std::string, ShapeCounts> shapes;
    std::vector<std::string> failures;
    std::size_t read = 0;
    // read counts every capture the reader yields, before the filters, so an empty corpus can be
    // told apart from one the filters emptied.
    for (corpus::CorpusCapture capture; reader.Next(capture);) {
        ++read;
        if (options->tvOnly && !capture.tv) {
            continue;
        }
        const std::string& label = capture.label;
        if (!options->labels.empty() && !options->labels.contains(label)) {
            continue;
        }
        const Outcome outcome = evaluator.Run(capture);
        // Golden lines come for every kept capture, learned or not, with '-' when there is no
        // record.
        if (options->golden) {
            io.out << capture.id << '\t' << Fnv1a64(outcome.captureText) << '\t'
                   << (outcome.record.empty() ? "-" : outcome.record) << '\n';
        }
        LabelCounts& counts = table[label];
        ++counts.captures;
        // A capture no style took counts only in captures, so faithful counts learned captures
        // alone.
        if (!outcome.takenBy.empty()) {
            ++counts.takenBy[outcome.takenBy];
            counts.faithful += outcome.failure.empty() ? 1 : 0;
            if (outcome.inferred) {
                ++counts.inferred;
                ShapeCounts& shape = shapes[outcome.shape];
                ++shape.records;
                shape.faithful += outcome.failure.empty() ? 1 : 0;
            } else {
                ++counts.recognised;
            }
        }
        // Failures of captures that were not learned are listed too, with '-' for the style.
        if (options->failures && !outcome.failure.empty()) {
            failures.push_back(capture.id + " | " + label + " | " +
                               (outcome.takenBy.empty() ? std::string("-") : outcome.takenBy) +
                               " | " + outcome.failure);
        }
    }
    const int unreadable = reader.UnreadableLines();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A corpus with no capture to read is bad input; captures that the
    // chosen labels leave out are no result.
    if (read == 0) {
        io.err << "kvcodes eval: " << PrintableMessage(options->corpus) << " holds no captures"
               << (unreadable ? " (unreadable lines)" : "") << '\n';
        return kExitBadInput;
    }
    if (table.empty()) {
        io.err << "kvcodes eval: no captures with the chosen labels\n";
        return kExitNoResult;
    }
    // The golden lines are already out, so neither the tables nor the timing are printed.
    if (options->golden) {
        return kExitResult;
    }
    PrintTable(table, library, io.out);
    PrintShapes(shapes, io.out);
    char timing[96];
    std::snprintf(timing, sizeof timing, "%.1f s%s\n", seconds,
                  unreadable ? ", some lines unreadable" : "");
    io.out << timing;
    for (const std::string& failure : failures) {
        io.out << failure << '\n';
    }
    return kExitResult;
}

}  // namespace

KVCODES_COMMAND("eval", "measure how well a code-style library learns and replays a corpus", kUsage,
                RunEval);

}  // namespace kv::tools
