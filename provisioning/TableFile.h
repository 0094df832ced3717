#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::provisioning {

// What a remote says of itself in its basic information, as text that can be
// shown, stored and compared.
struct RemoteSummary {
    // The 30 identity characters without trailing spaces and zero bytes; any
    // other byte outside printable ASCII is written \xNN, so that the text is
    // safe in a file name, a database and a terminal, and two remotes that
    // differ stay different.
    std::string identity;
    std::string majorVersion;  // two characters, as the remote sent them
    std::string minorVersion;
    std::string typeCode;  // four characters

    friend bool operator==(const RemoteSummary&, const RemoteSummary&) = default;
};

RemoteSummary SummariseBasicInfo(std::string_view basicInfo);
std::string PrintableIdentity(std::string_view rawIdentity);

// A remote's key-code table kept in a file: a JSON document described in
// docs/table-file.md.
inline constexpr std::string_view kTableFileFormat = "kvlearn key-code table";
inline constexpr int kTableFileVersion = 1;
// Far more than the largest table with every field; a larger file is refused
// before it is parsed.
inline constexpr std::size_t kMaxTableFileBytes = std::size_t{256} * 1024;

struct TableFile {
    RemoteSummary remote;                // the remote the table was read from
    std::string savedAt;                 // UTC, "2026-12-12T14:50:07Z"
    std::string program;                 // which program saved it
    std::string table;                   // the key-code table's image as hex text, without filler
    std::vector<std::string> keyStates;  // "CC|S", as derived from the table
    std::map<std::string, std::string> styles;  // key code -> code style, where known
};

// Why a table file cannot be used.
enum class TableFileFault {
    None,
    Unreadable,         // the file cannot be opened or read
    TooLarge,           // larger than kMaxTableFileBytes
    Damaged,            // not JSON, cut short, a field missing or of the wrong kind
    Foreign,            // JSON, but not a key-code table file
    NewerVersion,       // a version of the format this program does not know
    OtherRemoteType,    // read from a remote of another type or version
    TableNotWritable,   // the table would not fit or hold together in the remote
    ChecksumMismatch,   // the table changed after it was saved
    KeyStatesMismatch,  // the key states do not follow from the table
    SaveFailed,         // the file could not be written
};
const char* DescribeTableFileFault(TableFileFault fault);

struct TableFileResult {
    std::optional<TableFile> file;  // none unless fault is None
    TableFileFault fault = TableFileFault::None;
    std::string detail;  // what exactly, for the curious (may be empty)
};

// The checksum kept in the file and the journal: "crc32:" and 8 upper-case
// hex digits of the CRC-32 of the table text.
std::string TableChecksum(std::string_view table);

// The table file for a table read from `remote` (the read buffer's filler is
// dropped); refused when the remote is not a supported one or the table would
// not be accepted back.
TableFileResult MakeTableFile(const RemoteSummary& remote, std::string_view tableRead,
                              std::string savedAt, std::string program);

// Whether a table file holds a key learned in a remote (state 2).
bool HoldsLearnedKeys(const std::vector<std::string>& keyStates);

std::string TableFileText(const TableFile& file);
// Checks everything MakeTableFile checks, and the format, version and checksum.
TableFileResult ParseTableFile(std::string_view text);
TableFileResult LoadTableFile(const std::filesystem::path& file);
// Writes the file atomically: a crash leaves the old file or the new one.
TableFileFault SaveTableFile(const std::filesystem::path& file, const TableFile& table);

}  // namespace kv::provisioning
