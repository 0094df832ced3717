/*
 * Produces the bytes of a library file: one length byte, the header text, then one fixed-size
 * record per style in list order. Each record is filled by lf::MapRecordFields through
 * RecordWriter, the same field map the reader decodes with. Words go out low byte first.
 */
#include "codestyle/CodeStyleLibraryWriter.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

#include "codestyle/LibraryFileLayout.h"

namespace kv::codestyle {

namespace lf = libraryfile;

namespace {

// Writes the fields of one record into its 1033 bytes, reserved bytes left zero.
class RecordWriter {
  public:
    // The record starts as all zeros, so reserved bytes, and name bytes past a short name, stay
    // zero.
    RecordWriter() : record_(lf::kRecordSize, '\0') {}

    void Name(const std::string& name) {
        // A longer name is cut to the name field. A shorter one is followed by zeros, where the
        // reader stops.
        std::copy_n(name.begin(), std::min(name.size(), lf::kNameSize), record_.begin());
    }

    void Byte(std::size_t offset, std::uint8_t value) {
        record_[offset] = static_cast<char>(value);
    }

    void Word(std::size_t offset, std::uint32_t value) {
        for (std::size_t i = 0; i < 4; ++i) {
            // Low byte first: 10000 (0x2710) is written as 10 27 00 00 (hex).
            Byte(offset + i, static_cast<std::uint8_t>(value >> (8 * i)));
        }
    }

    void Word(std::size_t offset, std::int32_t value) {
        // A signed value is stored as its two's-complement bit pattern. The reader's int32_t
        // overload casts it back.
        Word(offset, static_cast<std::uint32_t>(value));
    }

    template <std::size_t N>
    void Words(std::size_t offset, const std::array<TimingValue, N>& values) {
        for (std::size_t i = 0; i < N; ++i) {
            Word(offset + 4 * i, values[i]);
        }
    }

    // Moves the bytes out, so call it once, after every field is written.
    std::string Take() { return std::move(record_); }

  private:
    std::string record_;
};

}  // namespace

std::string EncodeCodeStyleRecord(const CodeStyleNode& style) {
    RecordWriter writer;
    lf::MapRecordFields(style, writer);
    return writer.Take();
}

std::string CodeStyleLibraryBytes(const CodeStyleList& library) {
    std::string bytes;
    bytes.reserve(1 + lf::kHeaderText.size() + library.size() * lf::kRecordSize);
    // The header length goes out as one byte, which the reader reads as unsigned.
    bytes.push_back(static_cast<char>(lf::kHeaderText.size()));
    bytes.append(lf::kHeaderText);
    for (const CodeStyleNode& style : library) {
        bytes += EncodeCodeStyleRecord(style);
    }
    return bytes;
}

bool WriteCodeStyleLibrary(const std::string& path, const CodeStyleList& library) {
    const std::string bytes = CodeStyleLibraryBytes(library);
    // trunc replaces any earlier contents of the file.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    // close flushes the file. A failed open, write or close leaves failbit set, so this one check
    // covers all three.
    return !file.fail();
}

}  // namespace kv::codestyle
