#include "encoder/LearnedCodeEncoder.h"

#include <algorithm>
#include <system_error>

#include "codestyle/CodeStyleLibrary.h"
#include "codestyle/TimingValue.h"
#include "encoder/CaptureScan.h"
#include "encoder/KeyRecord.h"
#include "encoder/RepeatFill.h"
#include "format/Limits.h"

namespace kv::encoder {

namespace {

using codestyle::CodeStyleNode;

// The table as the styles of the run up to and including `style` leave it.
void TakeTableWrites(const CompiledStyle& style, SymbolTimingTable& table) {
    for (std::uint32_t written = style.written; written != 0; written &= written - 1) {
        const int slot = __builtin_ctz(written);
        table.SetCellAt(slot, style.tableAfter.CellAt(slot));
    }
    table.symbolCount = style.tableAfter.symbolCount;
    if (style.durationsWritten) {
        table.durationsPerSymbol = style.tableAfter.durationsPerSymbol;
    }
}

// The table `style`'s decoders read: its own and earlier styles' writes, and the entries no
// style of the run has written yet as the run found them.
const SymbolTimingTable& TableFor(const CompiledStyle& style, EncoderState& state) {
    if (style.carried.empty()) {
        return style.tableAfter;
    }
    state.styleTable = style.tableAfter;
    for (const int slot : style.carried) {
        state.styleTable.SetCellAt(slot, state.symbolTable.CellAt(slot));
    }
    return state.styleTable;
}

// How a style's record reads the merged text: through the repeat fill, which only appends to it,
// and then the record's plan. So a scan may leave out the merges the record never reaches.
class RecordReader final : public MergedTextReader {
  public:
    explicit RecordReader(const KeyRecordPlan& plan) : plan_(plan) {}

    bool ReadsOnlyWithin(std::string_view merged) const override {
        return KeyRecordReadsWithin(plan_, merged);
    }

  private:
    const KeyRecordPlan& plan_;
};

}  // namespace

std::filesystem::path LibraryFile(const std::filesystem::path& location) {
    std::error_code error;
    if (std::filesystem::is_directory(location, error)) {
        return location / kCodeStyleLibraryFileName;
    }
    return location;
}

void FillSymbolTimingTable(const CodeStyleNode& style, SymbolTimingTable& table) {
    table.symbolCount = style.symbolCount;
    const int symbols = std::min<int>(style.symbolCount, SymbolTimingTable::kMaxSymbols);
    for (int s = 0; s < symbols; ++s) {
        const codestyle::SymbolShape& shape = style.symbolShapes[static_cast<std::size_t>(s)];
        const int count = std::min<int>(shape.count, SymbolTimingTable::kMaxDurations);
        for (int i = 0; i < count; ++i) {
            // Whole microseconds, truncated towards zero.
            const std::int64_t duration =
                codestyle::TimingToDuration(shape.values[static_cast<std::size_t>(i)], style);
            table.SetEntry(s, i, duration / 100);
        }
        table.durationsPerSymbol = shape.count;
    }
}

Result<EncodedKey> EncodeWithLibrary(std::string_view captureBody, int keyCode,
                                     const CompiledLibrary& library, EncoderState& state) {
    state.BeginRun();
    if (keyCode < 0 || keyCode > format::kMaxByte) {
        return Fail("the key code " + std::to_string(keyCode) + " lies outside 0 to 255");
    }
    if (library.styles.empty()) {
        return Fail("the code-style library holds no style");
    }
    state.buffers.capture.Reset(captureBody);
    const CaptureFrame& firstFrame = *state.buffers.capture.Frame(0);
    const std::int32_t firstGroup =
        firstFrame.groupCount > 0 ? state.buffers.capture.Groups(firstFrame)->value : -1;
    std::string record;
    // A range loop reads the list's end once; an index loop reads its size again after every
    // style tried, since for all the compiler knows the scan might change the list.
    for (const CompiledStyle& style : library.styles) {
        // The cheap refusal first: the first group, which also refuses every style without
        // frames, a usable unit or a record that ever fits. A scan changes nothing but its
        // buffers, so which of them refuses a style does not matter. Nor does refusing a style
        // whose record never fits before its scan: the table a later style leaves holds the
        // writes of this one.
        const RecordReader reader(style.record);
        if (!FirstGroupMayFit(style, firstGroup) ||
            !ScanCapture(style.frames, TableFor(style, state), state.buffers, state.merged,
                         &reader)) {
            continue;
        }
        TakeTableWrites(style, state.symbolTable);
        state.framePattern = style.pattern;
        state.fieldTables = style.fieldTables;
        state.unitTicks = style.unitTicks;
        state.markMultiplier = style.markMultiplier;
        state.spaceMultiplier = style.spaceMultiplier;
        // Most styles fill no repeat, and calling the fill cost more than asking the plan.
        if (style.repeatFill.applies) {
            FillRepeatInPlace(style.repeatFill, state.merged);
        }
        if (WritePlannedKeyRecord(style.record, state.merged, keyCode, record)) {
            const auto index = static_cast<int>(&style - library.styles.data());
            return EncodedKey{std::move(record), index, style.node.name};
        }
    }
    const CompiledStyle& last = library.styles.back();
    TakeTableWrites(last, state.symbolTable);
    state.framePattern = last.pattern;
    state.fieldTables = last.fieldTables;
    return Fail("no code style fits the capture");
}

Result<EncodedKey> EncodeWithLibrary(std::string_view captureBody, int keyCode,
                                     const codestyle::CodeStyleList& library, EncoderState& state) {
    return EncodeWithLibrary(captureBody, keyCode, CompileLibrary(library), state);
}

Result<EncodedKey> EncodeLearnedCode(std::string_view captureBody, int keyCode,
                                     const std::filesystem::path& libraryLocation,
                                     EncoderState& state) {
    codestyle::CodeStyleList library(1);
    const std::filesystem::path file = LibraryFile(libraryLocation);
    if (!codestyle::LoadCodeStyleLibrary(file.string(), library)) {
        state.BeginRun();
        return Fail(file.string() + " is not a code-style library");
    }
    return EncodeWithLibrary(captureBody, keyCode, library, state);
}

}  // namespace kv::encoder
