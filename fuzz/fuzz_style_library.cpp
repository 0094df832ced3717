// Code-style library file bytes: the loader takes any file, keeps only styles within the limits,
// and what it loaded writes back to bytes that load to the same styles.
#include <sstream>

#include "codestyle/CodeStyleLibrary.h"
#include "codestyle/CodeStyleLibraryWriter.h"
#include "codestyle/CodeStyleSource.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::codestyle;
    std::istringstream file{std::string(kv::fuzz::AsText(data, size))};
    CodeStyleList library;
    if (!LoadCodeStyleLibrary(file, library)) {
        return 0;
    }
    for (const CodeStyleNode& style : library) {
        KV_FUZZ_CHECK(StyleWithinLimits(style), style.name);
        // Must give an answer for every style the loader lets through, encodable or not.
        (void)CheckStyleEncodable(style);
    }
    std::istringstream written{CodeStyleLibraryBytes(library)};
    CodeStyleList again;
    KV_FUZZ_CHECK(LoadCodeStyleLibrary(written, again), "written library does not load");
    KV_FUZZ_CHECK(again == library, "written library loads to other styles");
    return 0;
}
