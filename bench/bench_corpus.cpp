// The encoder over a whole corpus of real captures, run in one sequence with one encoder state,
// as `kvcodes eval` runs it. The corpus is named by the environment variable KV_CORPUS (a
// gzip'd JSON-lines file, see tools/corpus); without it every benchmark here is skipped with a
// message. Figures are per capture: `per_capture` is CPU seconds for one capture.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "codestyle/CodeStyleLibrary.h"
#include "device/FactoryTable.h"
#include "encoder/LearnedCodeEncoder.h"
#include "format/CaptureText.h"
#include "tools/corpus/CorpusFile.h"
#include "workflow/KeyCodeTable.h"
#include "workflow/LibraryKeyRecordEncoder.h"

namespace {

constexpr int kKeyCode = 0x1C;

struct PreparedCapture {
    bool tv = false;
    std::string raw;   // the capture words the remote hands over
    std::string body;  // the capture text's frames, what the encoder reads
};

struct Corpus {
    std::string error;  // why there is none
    std::vector<PreparedCapture> captures;
};

const Corpus& LoadedCorpus() {
    static const Corpus corpus = [] {
        Corpus loaded;
        const char* path = std::getenv("KV_CORPUS");
        if (path == nullptr || *path == '\0') {
            loaded.error = "set KV_CORPUS to a corpus file (gzip'd JSON lines) to run this";
            return loaded;
        }
        kv::corpus::CorpusFile file(path);
        if (!file.Open()) {
            loaded.error = std::string("cannot read the corpus ") + path;
            return loaded;
        }
        for (kv::corpus::CorpusCapture capture; file.Next(capture);) {
            PreparedCapture prepared;
            prepared.tv = capture.tv;
            prepared.raw = kv::corpus::CaptureWordsOf(capture);
            const auto captureText = kv::format::CaptureToHex(prepared.raw);
            const auto body = kv::format::CaptureTextBody(captureText.value_or(std::string()));
            if (!body) {
                continue;
            }
            prepared.body = *body;
            loaded.captures.push_back(std::move(prepared));
        }
        return loaded;
    }();
    return corpus;
}

// The corpus; nothing when there is none, with the benchmark skipped and the reason given.
const Corpus* CorpusOrSkip(benchmark::State& state) {
    const Corpus& corpus = LoadedCorpus();
    if (!corpus.error.empty()) {
        state.SkipWithError(corpus.error.c_str());
        return nullptr;
    }
    return &corpus;
}

// The style library the build compiles, beside this program.
std::filesystem::path LibraryFile() {
    return std::filesystem::canonical("/proc/self/exe").parent_path() /
           kv::encoder::kCodeStyleLibraryFileName;
}

std::vector<const PreparedCapture*> Selected(const Corpus& corpus, bool tvOnly) {
    std::vector<const PreparedCapture*> selected;
    for (const PreparedCapture& capture : corpus.captures) {
        if (!tvOnly || capture.tv) {
            selected.push_back(&capture);
        }
    }
    return selected;
}

void ReportPerCapture(benchmark::State& state, std::size_t captures, std::size_t recognised) {
    state.counters["captures"] = static_cast<double>(captures);
    state.counters["recognised"] = static_cast<double>(recognised);
    state.counters["per_capture"] = benchmark::Counter(
        static_cast<double>(captures),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// From the capture body to the key record, the library held in memory.
void BM_CorpusLibraryHeld(benchmark::State& state) {
    const Corpus* loaded = CorpusOrSkip(state);
    if (loaded == nullptr) {
        return;
    }
    const Corpus& corpus = *loaded;
    kv::codestyle::CodeStyleList styles;
    if (!kv::codestyle::LoadCodeStyleLibrary(LibraryFile().string(), styles)) {
        state.SkipWithError("no style library beside the benchmark");
        return;
    }
    const kv::encoder::CompiledLibrary library = kv::encoder::CompileLibrary(styles);
    const std::vector<const PreparedCapture*> captures = Selected(corpus, state.range(0) != 0);
    kv::encoder::EncoderState encoderState;
    std::size_t recognised = 0;
    for ([[maybe_unused]] auto _ : state) {
        recognised = 0;
        for (const PreparedCapture* capture : captures) {
            const auto encoded =
                kv::encoder::EncodeWithLibrary(capture->body, kKeyCode, library, encoderState);
            recognised += encoded ? 1 : 0;
        }
    }
    ReportPerCapture(state, captures.size(), recognised);
}
BENCHMARK(BM_CorpusLibraryHeld)->ArgName("tv_only")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The program's encoder as the learning workflow calls it, with the library file in the
// program's folder.
void BM_CorpusProgramEncoder(benchmark::State& state) {
    const Corpus* loaded = CorpusOrSkip(state);
    if (loaded == nullptr) {
        return;
    }
    const Corpus& corpus = *loaded;
    const std::string folder = LibraryFile().parent_path().string();
    const std::vector<const PreparedCapture*> captures = Selected(corpus, state.range(0) != 0);
    kv::workflow::LibraryKeyRecordEncoder encoder;
    std::size_t recognised = 0;
    for ([[maybe_unused]] auto _ : state) {
        recognised = 0;
        for (const PreparedCapture* capture : captures) {
            recognised += encoder.Encode(capture->body, kKeyCode, folder) ? 1 : 0;
        }
    }
    ReportPerCapture(state, captures.size(), recognised);
}
BENCHMARK(BM_CorpusProgramEncoder)
    ->ArgName("tv_only")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond);

// One learn as the program does it once a capture has come in: the capture words become the
// capture text, the program's encoder makes the key record, and the record is merged into the
// remote's key-code table.
void BM_LearnOneCapture(benchmark::State& state) {
    const Corpus* loaded = CorpusOrSkip(state);
    if (loaded == nullptr) {
        return;
    }
    const Corpus& corpus = *loaded;
    const std::string folder = LibraryFile().parent_path().string();
    const std::string table = kv::device::FactoryKeyCodeTable();
    kv::workflow::LibraryKeyRecordEncoder encoder;
    std::size_t next = 0;
    std::size_t merged = 0;
    for ([[maybe_unused]] auto _ : state) {
        const PreparedCapture& capture = corpus.captures[next];
        next = (next + 1) % corpus.captures.size();
        const auto text = kv::format::CaptureToHex(capture.raw);
        const auto body = kv::format::CaptureTextBody(text.value_or(std::string()));
        const auto encoded = encoder.Encode(body.value_or(std::string()), kKeyCode, folder);
        if (encoded) {
            merged += kv::workflow::MergeKeyRecord(table, encoded->record) ? 1 : 0;
        }
        benchmark::DoNotOptimize(merged);
    }
    state.counters["merged"] = static_cast<double>(merged);
}
BENCHMARK(BM_LearnOneCapture)->Unit(benchmark::kMicrosecond);

}  // namespace
