/*
 * Reads a library file made of a length-prefixed header text followed by fixed-size records, each
 * a name field and a body. The one field map lf::MapRecordFields drives decoding through
 * RecordReader, which turns record offsets into single bytes and little-endian 32-bit words.
 * LoadCodeStyleLibrary checks the header, clears the list, then reads name and body pairs until a
 * read comes back empty. It keeps each decoded style that passes StyleWithinLimits.
 */
#include "codestyle/CodeStyleLibrary.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "codestyle/LibraryFileLayout.h"

namespace kv::codestyle {

namespace lf = libraryfile;

namespace {

// Reads up to `wanted` bytes into `buffer` and says how many came.
std::size_t ReadUpTo(std::istream& file, char* buffer, std::size_t wanted) {
    // A stream already at end of file or in error gives 0 without reading, so the caller sees a
    // short count and stops.
    if (!file.good()) {
        return 0;
    }
    file.read(buffer, static_cast<std::streamsize>(wanted));
    // gcount is what the last read really delivered, which is fewer than `wanted` at end of file.
    return static_cast<std::size_t>(file.gcount());
}

// Reads the fields of one record; bytes beyond the record's end read as zeros.
class RecordReader {
  public:
    explicit RecordReader(std::string_view record) : record_(record) {}

    void Name(std::string& name) const {
        const std::string_view field = record_.substr(0, lf::kNameSize);
        // When the field has no zero byte, find gives npos and substr keeps the whole field.
        name = std::string(field.substr(0, field.find('\0')));
    }

    void Byte(std::size_t offset, std::uint8_t& field) const { field = ByteAt(offset); }

    void Word(std::size_t offset, std::uint32_t& field) const { field = WordAt(offset); }

    void Word(std::size_t offset, std::int32_t& field) const {
        field = static_cast<std::int32_t>(WordAt(offset));
    }

    template <std::size_t N>
    void Words(std::size_t offset, std::array<TimingValue, N>& values) const {
        for (std::size_t i = 0; i < N; ++i) {
            values[i] = WordAt(offset + 4 * i);
        }
    }

  private:
    std::uint8_t ByteAt(std::size_t offset) const {
        // Offsets past the record read as 0, so a short record still decodes with zeros in place
        // of the missing bytes.
        return offset < record_.size() ? static_cast<std::uint8_t>(record_[offset]) : 0;
    }

    std::uint32_t WordAt(std::size_t offset) const {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            // Low byte first: the bytes 10 27 00 00 (hex) give 0x2710, which is 10000.
            value |= static_cast<std::uint32_t>(ByteAt(offset + i)) << (8 * i);
        }
        return value;
    }

    std::string_view record_;
};

}  // namespace

std::string ReadLengthPrefixedText(std::istream& file) {
    char length = 0;
    if (ReadUpTo(file, &length, 1) != 1) {
        return {};
    }
    // Going through unsigned char makes a length byte above 127 count as 128 to 255 rather than as
    // a negative number.
    const auto wanted = static_cast<std::size_t>(static_cast<unsigned char>(length));
    std::string text(wanted, '\0');
    if (wanted == 0 || ReadUpTo(file, text.data(), wanted) != wanted) {
        return {};
    }
    // With no zero byte, find gives npos and min keeps all `wanted` bytes.
    text.resize(std::min(text.find('\0'), wanted));
    return text;
}

CodeStyleNode DecodeCodeStyleRecord(std::string_view record) {
    const RecordReader reader(record);
    CodeStyleNode style;
    // The writer fills records through this same field map, so both sides use the same offsets.
    lf::MapRecordFields(style, reader);
    return style;
}

bool LoadCodeStyleLibrary(std::istream& file, CodeStyleList& library) {
    if (ReadLengthPrefixedText(file) != lf::kHeaderText) {
        return false;
    }
    // The list is cleared only after the header matched, so a false return leaves it untouched.
    library.clear();
    std::array<char, lf::kRecordSize> record{};
    while (true) {
        // A body the file cuts short keeps zeros where its bytes are missing.
        record.fill('\0');
        const std::size_t nameBytes = ReadUpTo(file, record.data(), lf::kNameSize);
        const std::size_t bodyBytes = ReadUpTo(file, record.data() + lf::kNameSize, lf::kBodySize);
        // A partly read body is still decoded, with its missing bytes as zeros. A name cut short
        // leaves the stream at end of file, so the body read gives 0 and the record is dropped.
        if (bodyBytes > 0) {
            CodeStyleNode style = DecodeCodeStyleRecord({record.data(), record.size()});
            if (StyleWithinLimits(style)) {
                library.push_back(std::move(style));
            }
        }
        // After a short body the next pass reads nothing, and the loop ends there.
        if (nameBytes == 0 || bodyBytes == 0) {
            break;
        }
    }
    return true;
}

bool LoadCodeStyleLibrary(const std::string& path, CodeStyleList& library) {
    std::error_code error;
    // The error_code overload reports a missing path as false and does not throw.
    if (!std::filesystem::is_regular_file(path, error)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    return LoadCodeStyleLibrary(file, library);
}

}  // namespace kv::codestyle
