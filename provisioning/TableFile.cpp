/*
 * Turns a remote's key-code table into a self-checking JSON file and back. MakeTableFile builds a
 * TableFile from a table read out of a remote and derives its key states; TableFileText writes it
 * out with a CRC-32 checksum. ParseTableFile, and LoadTableFile through it, run text through size,
 * JSON, format, version, field, checksum, remote-type, table and key-state checks in that order,
 * stopping at the first refusal. Making and parsing both end in the same Checked test, so a file
 * is produced or accepted only when its table could go back into a remote of the supported kind.
 */
#include "provisioning/TableFile.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "device/FlashStore.h"
#include "format/BasicInfo.h"
#include "format/KeyCodeTable.h"
#include "workflow/KeyStateEntries.h"
#include "workflow/RemoteRefusal.h"

namespace kv::provisioning {
namespace {

using Json = nlohmann::json;

// A refusal never carries a file, so a result's file is set only when its fault is None.
TableFileResult Refuse(TableFileFault fault, std::string detail = {}) {
    return {std::nullopt, fault, std::move(detail)};
}

// Refuses a table that could not go back into a remote of the supported kind.
TableFileResult Checked(TableFile file) {
    // The summary's fields are put back together as basic information, so the refusal test used on
    // a live remote can also judge a stored one.
    const format::BasicInfo identity{file.remote.identity, file.remote.majorVersion,
                                     file.remote.minorVersion, file.remote.typeCode};
    if (!workflow::RemoteRefusal(format::WriteBasicInfo(identity)).empty()) {
        return Refuse(TableFileFault::OtherRemoteType, "type " + file.remote.typeCode +
                                                           ", version " + file.remote.majorVersion +
                                                           "." + file.remote.minorVersion);
    }
    // A zero byte inside the table is refused as well, because the writer hands the table to the
    // remote as a C string, which would end at that byte.
    if (const format::TableFault fault = format::CheckKeyCodeTable(file.table);
        fault != format::TableFault::None || file.table.find('\0') != std::string::npos) {
        return Refuse(TableFileFault::TableNotWritable, format::DescribeTableFault(fault));
    }
    return {std::move(file), TableFileFault::None, {}};
}

// Gives the member only when it exists and has exactly the type asked for. A missing member and
// one of the wrong kind both give null, which callers report as damage.
const Json* Member(const Json& object, const char* name, Json::value_t type) {
    const auto found = object.find(name);
    return found != object.end() && found->type() == type ? &*found : nullptr;
}

const std::string* Text(const Json& object, const char* name) {
    const Json* member = Member(object, name, Json::value_t::string);
    return member != nullptr ? member->get_ptr<const std::string*>() : nullptr;
}

}  // namespace

std::string PrintableIdentity(std::string_view rawIdentity) {
    // The text is first cut to the identity length, then trailing spaces and zero bytes are
    // stripped. The two-character view is needed because a plain " \0" literal would end at its
    // zero byte. An identity of only spaces gives the empty text.
    rawIdentity = rawIdentity.substr(0, format::kRemoteIdentityChars);
    const std::size_t end = rawIdentity.find_last_not_of(std::string_view(" \0", 2));
    rawIdentity =
        end == std::string_view::npos ? std::string_view{} : rawIdentity.substr(0, end + 1);
    std::string printable;
    for (const char c : rawIdentity) {
        const auto byte = static_cast<unsigned char>(c);
        // A backslash is escaped too, so an escape made here cannot be confused with the same four
        // characters sent by the remote. A byte 0x07 becomes \x07, and a real backslash becomes
        // \x5C.
        if (byte >= 0x20 && byte < 0x7F && c != '\\') {
            printable += c;
        } else {
            // Room for four characters and the terminating zero.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            printable += escaped;
        }
    }
    return printable;
}

RemoteSummary SummariseBasicInfo(std::string_view basicInfo) {
    const format::BasicInfo info = format::ParseBasicInfo(basicInfo);
    // Every field, not only the identity, goes through the same cutting, trimming and escaping.
    return {PrintableIdentity(info.identity), PrintableIdentity(info.majorVersion),
            PrintableIdentity(info.minorVersion), PrintableIdentity(info.typeCode)};
}

const char* DescribeTableFileFault(TableFileFault fault) {
    switch (fault) {
        case TableFileFault::None:
            return "no fault";
        case TableFileFault::Unreadable:
            return "the file cannot be read";
        case TableFileFault::TooLarge:
            return "the file is too large to be a table file";
        case TableFileFault::Damaged:
            return "the file is damaged or cut short";
        case TableFileFault::Foreign:
            return "the file is not a kvlearn key-code table";
        case TableFileFault::NewerVersion:
            return "the file was written by a newer kvlearn";
        case TableFileFault::OtherRemoteType:
            return "the table comes from a remote of another type or version";
        case TableFileFault::TableNotWritable:
            return "the table does not fit or hold together in the remote";
        case TableFileFault::ChecksumMismatch:
            return "the table does not match its checksum";
        case TableFileFault::KeyStatesMismatch:
            return "the key states do not match the table";
        case TableFileFault::SaveFailed:
            return "the file cannot be written";
    }
    // Reached only for a value outside the enumerators handled above.
    return "unknown fault";
}

std::string TableChecksum(std::string_view table) {
    // Example: an empty table leaves the initial CRC of 0, giving "crc32:00000000".
    uLong crc = ::crc32(0L, Z_NULL, 0);
    // zlib takes its length as a 32-bit count; a table is far smaller, but
    // walk in pieces rather than rely on it.
    while (!table.empty()) {
        // Each piece is at most 2^30 bytes, so its length fits zlib's uInt.
        const auto piece = static_cast<uInt>(std::min<std::size_t>(table.size(), 1U << 30));
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(table.data()), piece);
        table.remove_prefix(piece);
    }
    char text[16];
    // uLong may be wider than 32 bits. The mask and %08lX give exactly eight zero-padded
    // upper-case digits.
    std::snprintf(text, sizeof text, "%08lX", crc & 0xFFFFFFFFUL);
    return std::string("crc32:") + text;
}

bool HoldsLearnedKeys(const std::vector<std::string>& keyStates) {
    return std::any_of(keyStates.begin(), keyStates.end(), [](const std::string& entry) {
        // Only four-character entries count, with the state in their last place. "1A|2" and "1A|3"
        // count; "1A|1" and entries of any other length do not.
        return entry.size() == 4 && (entry[3] == '2' || entry[3] == '3');
    });
}

TableFileResult MakeTableFile(const RemoteSummary& remote, std::string_view tableRead,
                              std::string savedAt, std::string program) {
    // Everything from the first zero byte on is filler of the read buffer and is dropped. Key
    // states are filled in below, and the styles start empty.
    TableFile file{remote,
                   std::move(savedAt),
                   std::move(program),
                   std::string(tableRead.substr(0, tableRead.find('\0'))),
                   {},
                   {}};
    std::optional<std::vector<std::string>> states = workflow::KeyStatesFromTable(file.table);
    // Key states that cannot be derived mean the table's counts, pairs or entries cannot be read.
    // The table is then refused as not writable, before Checked runs.
    if (!states) {
        return Refuse(TableFileFault::TableNotWritable, "counts, pairs or entries not readable");
    }
    file.keyStates = std::move(*states);
    return Checked(std::move(file));
}

std::string TableFileText(const TableFile& file) {
    Json styles = Json::object();
    for (const auto& [code, style] : file.styles) {
        styles[code] = style;
    }
    // The checksum is computed here from the table, never taken from the TableFile, so a saved
    // file always agrees with its own table.
    const Json document = {
        {"format", kTableFileFormat},
        {"version", kTableFileVersion},
        {"remote",
         {{"identity", file.remote.identity},
          {"majorVersion", file.remote.majorVersion},
          {"minorVersion", file.remote.minorVersion},
          {"typeCode", file.remote.typeCode}}},
        {"savedAt", file.savedAt},
        {"program", file.program},
        {"table", file.table},
        {"keyStates", file.keyStates},
        {"styles", styles},
        {"checksum", TableChecksum(file.table)},
    };
    // Texts that are not UTF-8 (a style name from elsewhere) are written with
    // replacement characters rather than refused.
    return document.dump(2, ' ', false, Json::error_handler_t::replace) + '\n';
}

TableFileResult ParseTableFile(std::string_view text) {
    // The size is checked first, so an oversized input never reaches the JSON parser.
    if (text.size() > kMaxTableFileBytes) {
        return Refuse(TableFileFault::TooLarge);
    }
    // With exceptions turned off, malformed or truncated JSON gives a discarded value instead of
    // throwing.
    const Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        return Refuse(TableFileFault::Damaged, "not JSON, or cut short");
    }
    // A document that is not an object, such as an array, has no members. It is therefore reported
    // as foreign rather than damaged.
    const std::string* format = document.is_object() ? Text(document, "format") : nullptr;
    if (format == nullptr || *format != kTableFileFormat) {
        return Refuse(TableFileFault::Foreign);
    }
    // Only a non-negative integer counts as a version. A negative, fractional or text version is
    // reported as missing.
    const Json* version = Member(document, "version", Json::value_t::number_unsigned);
    if (version == nullptr) {
        return Refuse(TableFileFault::Damaged, "no version");
    }
    // Any version other than the known one is reported as newer, 0 included.
    if (version->get<std::uint64_t>() != kTableFileVersion) {
        return Refuse(TableFileFault::NewerVersion,
                      "version " + std::to_string(version->get<std::uint64_t>()));
    }
    const Json* remote = Member(document, "remote", Json::value_t::object);
    const Json* states = Member(document, "keyStates", Json::value_t::array);
    const Json* styles = Member(document, "styles", Json::value_t::object);
    const std::string* table = Text(document, "table");
    const std::string* checksum = Text(document, "checksum");
    const std::string* savedAt = Text(document, "savedAt");
    const std::string* program = Text(document, "program");
    // Members beyond these are ignored, both here and inside "remote".
    if (remote == nullptr || states == nullptr || styles == nullptr || table == nullptr ||
        checksum == nullptr || savedAt == nullptr || program == nullptr) {
        return Refuse(TableFileFault::Damaged, "a field is missing or of the wrong kind");
    }
    TableFile file;
    file.savedAt = *savedAt;
    file.program = *program;
    file.table = *table;
    std::string* fields[] = {&file.remote.identity, &file.remote.majorVersion,
                             &file.remote.minorVersion, &file.remote.typeCode};
    const char* names[] = {"identity", "majorVersion", "minorVersion", "typeCode"};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const std::string* value = Text(*remote, names[i]);
        if (value == nullptr) {
            return Refuse(TableFileFault::Damaged, std::string("no remote ") + names[i]);
        }
        *fields[i] = *value;
    }
    // Key states are taken as stored. Whether they follow from the table is checked last.
    for (const Json& entry : *states) {
        if (!entry.is_string()) {
            return Refuse(TableFileFault::Damaged, "a key state is not text");
        }
        file.keyStates.push_back(entry.get<std::string>());
    }
    // Styles are checked only for being text; their codes are not matched against the table.
    for (const auto& [code, style] : styles->items()) {
        if (!style.is_string()) {
            return Refuse(TableFileFault::Damaged, "a style is not text");
        }
        file.styles[code] = style.get<std::string>();
    }
    // Damage first: a table changed after it was saved is reported as such,
    // not as whatever its changed bytes happen to break.
    if (TableChecksum(file.table) != *checksum) {
        return Refuse(TableFileFault::ChecksumMismatch,
                      "saved " + *checksum + ", table " + TableChecksum(file.table));
    }
    TableFileResult checked = Checked(std::move(file));
    if (!checked.file) {
        return checked;
    }
    // States that cannot be derived give nullopt, which is unequal to any stored list, so such a
    // file is refused here as a mismatch.
    if (workflow::KeyStatesFromTable(checked.file->table) != checked.file->keyStates) {
        return Refuse(TableFileFault::KeyStatesMismatch);
    }
    return checked;
}

TableFileResult LoadTableFile(const std::filesystem::path& file) {
    // A file that FlashStore cannot load within the size limit is reported as unreadable, with its
    // path as the detail.
    const std::optional<std::string> text = device::FlashStore(file).Load(kMaxTableFileBytes);
    if (!text) {
        return Refuse(TableFileFault::Unreadable, file.string());
    }
    return ParseTableFile(*text);
}

TableFileFault SaveTableFile(const std::filesystem::path& file, const TableFile& table) {
    // Only success or failure of the store reaches the caller; the store's reason is not kept.
    return device::FlashStore(file).Save(TableFileText(table)) ? TableFileFault::None
                                                               : TableFileFault::SaveFailed;
}

}  // namespace kv::provisioning
