#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "format/HexText.h"
#include "format/KeyCodeTable.h"
#include "format/KeyRecord.h"
#include "tools/kvcodes/CommandArgs.h"
#include "tools/kvcodes/StylesIo.h"
#include "workflow/KeyCodeTable.h"
#include "workflow/KeyStateEntries.h"

namespace kv::tools {
namespace {

constexpr const char* kName = "table";

void PrintTable(const format::KeyCodeTableImage& table, std::ostream& out) {
    out << "bytes " << table.bytes << '\n';
    out << "pairs " << table.pairs.size() << '\n';
    for (const format::KeyCodePair& pair : table.pairs) {
        out << "  pair " << pair.first << ' ' << pair.second << '\n';
    }
    out << "entries " << table.entries.size() << '\n';
    for (const auto& entry : table.entries) {
        out << "  entry " << entry.code << " flags " << entry.flags << " first @"
            << entry.firstOffset << '+' << entry.firstLength << " second @" << entry.secondOffset
            << '+' << entry.secondLength << '\n';
        // A first block of one or two bytes is not stored; its offset means nothing.
        if (entry.firstLength >= 3) {
            out << "    first  " << table.DataBlock(entry.firstOffset, entry.firstLength) << '\n';
        }
        out << "    second " << table.DataBlock(entry.secondOffset, entry.secondLength) << '\n';
    }
}

int Show(const CommandArgs& args, CommandIo& io) {
    if (args.positional.size() > 2) {
        return BadInput(io, "table show", "takes at most one FILE");
    }
    const auto input = ReadCommandInput(args, 1, io, "table show");
    if (!input) {
        return kExitBadInput;
    }
    const std::string text = WithoutWhiteSpace(*input);
    const auto table = format::ParseKeyCodeTable(text);
    const auto states = workflow::KeyStatesFromTable(text);
    if (!table || !states) {
        return BadInput(io, "table show",
                        "the counts, pairs or entries of the table are missing or not hex");
    }
    PrintTable(*table, io.out);
    io.out << "key states";
    for (const std::string& entry : *states) {
        io.out << ' ' << entry;
    }
    io.out << '\n';
    const format::TableFault fault = format::CheckKeyCodeTable(text);
    io.out << "check " << (fault == format::TableFault::None ? "writable" : "not writable: ")
           << (fault == format::TableFault::None ? "" : format::DescribeTableFault(fault)) << '\n';
    return kExitResult;
}

// A file, standard input for "-", or else the argument itself when it is hex; as it is
// written, lines kept.
std::optional<std::string> TextArgument(const std::string& arg, CommandIo& io) {
    std::error_code error;
    if (arg != "-" && !std::filesystem::exists(arg, error) && format::IsHexText(arg)) {
        return arg;
    }
    return ReadInputText(arg, io, "table merge");
}

// A record that stores a key (both parts present) must read back field by field: the table
// merge itself only moves the parts, and would store a key the remote cannot send. A record
// with a part left out removes its key and carries nothing else to check.
std::optional<std::string> WhyRecordCannotBeStored(std::string_view record) {
    const auto parts = format::ReadKeyRecordParts(record);
    if (!parts || parts->firstPartBytes == 0 || parts->secondPartBytes == 0) {
        return std::nullopt;
    }
    const auto read = format::ReadKeyRecord(record);
    if (read) {
        return std::nullopt;
    }
    return "the key record cannot be stored: " + read.error();
}

// One record given, and where it was given, for the messages.
struct GivenRecord {
    std::string record;
    std::string origin;  // "FILE line N", or "standard input line N", or "argument N"
    int keyCode = 0;
};

// Where a RECORDS argument's records come from: the file, standard input or the argument
// (counted after "merge": TABLE is argument 1).
std::string SourceName(const std::string& arg, std::size_t argument, const std::string& text) {
    if (arg == "-") {
        return "standard input";
    }
    return arg == text ? "argument " + std::to_string(argument) : arg;
}

// Every record of the RECORDS arguments, in order; refused, with the first fault's place and
// reason, when one of them cannot be read or stored or two name the same key: the whole input
// is merged or none of it, so that no record is left out unseen.
Result<std::vector<GivenRecord>, int> ReadGivenRecords(const CommandArgs& args, CommandIo& io) {
    std::vector<GivenRecord> given;
    for (std::size_t i = 2; i < args.positional.size(); ++i) {
        const std::string& arg = args.positional[i];
        const auto text = TextArgument(arg, io);
        if (!text) {
            return Fail(kExitBadInput);
        }
        const std::string source = SourceName(arg, i, *text);
        const auto records = format::SplitKeyRecords(*text);
        if (!records) {
            return Fail(BadInput(io, "table merge", source + ": " + records.error()));
        }
        for (const format::KeyRecordLine& found : *records) {
            const std::string origin =
                arg == *text ? source : source + " line " + std::to_string(found.line);
            if (const auto why = WhyRecordCannotBeStored(found.record)) {
                return Fail(BadInput(io, "table merge", origin + ": " + *why));
            }
            const int keyCode = format::ReadKeyRecordParts(found.record)->keyCode;
            for (const GivenRecord& earlier : given) {
                if (earlier.keyCode == keyCode) {
                    return Fail(BadInput(io, "table merge",
                                         origin + ": key " + format::FormatHex(keyCode, 2) +
                                             " is given again (first at " + earlier.origin +
                                             "); give each key once"));
                }
            }
            given.push_back(GivenRecord{found.record, origin, keyCode});
        }
    }
    return given;
}

int Merge(const CommandArgs& args, CommandIo& io) {
    if (args.positional.size() < 3) {
        return BadInput(io, "table merge", "needs TABLE and at least one RECORDS");
    }
    if (std::count(args.positional.begin() + 1, args.positional.end(), "-") > 1) {
        return BadInput(io, "table merge", "only one of TABLE and RECORDS can be standard input");
    }
    const auto tableText = TextArgument(args.positional[1], io);
    if (!tableText) {
        return kExitBadInput;
    }
    const auto given = ReadGivenRecords(args, io);
    if (!given) {
        return given.error();
    }
    std::string table = WithoutWhiteSpace(*tableText);
    for (const GivenRecord& record : *given) {
        auto merged = workflow::MergeKeyRecord(table, record.record);
        if (!merged) {
            // A damaged table is the table's fault, whichever record found it.
            const std::string message =
                (merged.error() == workflow::MergeRefusal::DamagedTable ? "TABLE" : record.origin) +
                std::string(": ") + workflow::DescribeMergeRefusal(merged.error());
            switch (merged.error()) {
                case workflow::MergeRefusal::TooManyEntries:
                case workflow::MergeRefusal::TooLarge:
                    return NoResult(io, "table merge", message);
                default:
                    return BadInput(io, "table merge", message);
            }
        }
        table = std::move(*merged);
    }
    if (io.verbose) {
        io.err << "kvcodes table merge: " << given->size() << " key records merged\n";
    }
    io.out << table << '\n';
    return kExitResult;
}

int RunTable(const std::vector<std::string>& args, CommandIo& io) {
    CommandArgs parsed;
    if (std::string error = ParseCommandArgs(args, {}, parsed); !error.empty()) {
        return BadInput(io, kName, error);
    }
    const std::string verb = parsed.positional.empty() ? "" : parsed.positional[0];
    if (verb == "show") {
        return Show(parsed, io);
    }
    if (verb == "merge") {
        return Merge(parsed, io);
    }
    return BadInput(io, kName, "expected 'show' or 'merge' (see kvcodes table --help)");
}

KVCODES_COMMAND(kName, "key-code tables: show, merge",
                "usage: kvcodes table show [FILE]\n"
                "       kvcodes table merge TABLE RECORDS...\n\n"
                "show   lists the pairs, the entries (code, flags, offset+length and data of\n"
                "       both blocks), the key states and whether the table may be written.\n"
                "merge  merges every key record given into the table and writes the new table.\n"
                "       TABLE and each of RECORDS are files, '-' for standard input, or hex\n"
                "       texts; a file holds one record a line (a record may go on over\n"
                "       several lines). Every record is merged or none: a record that\n"
                "       cannot be read or stored, or a key given twice, refuses the whole\n"
                "       input with its place and reason (exit 2); exit 1 when the result\n"
                "       would not fit the remote.\n"
                "Hex input may hold white space; a table ends at its first zero byte.\n",
                RunTable);

}  // namespace
}  // namespace kv::tools
