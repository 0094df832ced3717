// A key-code table read from the remote: validation, the field reader and the key states agree,
// and none of them fails on any text.
#include "format/KeyCodeTable.h"
#include "format/Limits.h"
#include "fuzz/FuzzCheck.h"
#include "workflow/KeyStateEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::format;
    const std::string_view text = kv::fuzz::AsText(data, size);
    const TableFault fault = CheckKeyCodeTable(text);
    KV_FUZZ_CHECK(DescribeTableFault(fault) != nullptr, "no description");
    const auto image = ParseKeyCodeTable(text);
    const auto states = kv::workflow::KeyStatesFromTable(text);
    if (fault == TableFault::None) {
        KV_FUZZ_CHECK(image.has_value(), std::string(text));
        KV_FUZZ_CHECK(image->bytes <= kMaxTableBytes, std::string(text));
        KV_FUZZ_CHECK(states.has_value(), std::string(text));
    }
    if (image) {
        for (const KeyCodeTableEntry& entry : image->entries) {
            KV_FUZZ_CHECK(entry.code.size() == 2, entry.code);
        }
    }
    return 0;
}
