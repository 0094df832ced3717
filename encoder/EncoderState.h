#pragma once

#include <string>

#include "codestyle/FieldTables.h"
#include "encoder/CaptureScan.h"
#include "encoder/SymbolTimingTable.h"
#include "format/Limits.h"

namespace kv::encoder {

using codestyle::FieldTables;

// Everything the stages of one encoding share. The caller keeps one EncoderState for as long as
// it encodes captures and hands it to every run: the run resets its own fields (BeginRun) but
// leaves the symbol timing table as earlier styles and runs left it, since the decoders read
// entries the current style does not write.
struct EncoderState {
    SymbolTimingTable symbolTable;

    std::string framePattern;
    FieldTables fieldTables;

    // Set once for the style that matched, read by the pulse-train encoding and the key record.
    int unitTicks = 1;
    int markMultiplier = 2;
    int spaceMultiplier = 2;
    int TickRateKHz = format::kTickRateKHz;

    // Buffers the runs reuse, so that a run allocates nothing once they have grown: the capture
    // cut into frames, the merged text, and the table a style reads when it reads entries from
    // an earlier run.
    ScanBuffers buffers;
    std::string merged;
    SymbolTimingTable styleTable;

    // Puts the per-run fields back to their starting values; the symbol table is kept.
    void BeginRun() {
        framePattern.clear();
        fieldTables.Clear();
        unitTicks = 1;
        markMultiplier = 2;
        spaceMultiplier = 2;
        TickRateKHz = format::kTickRateKHz;
    }
};

}  // namespace kv::encoder
