// Style source JSON: the compiler refuses with a reason or compiles styles that are encodable
// and load back equal from the library file it writes.
#include <sstream>

#include "codestyle/CodeStyleLibrary.h"
#include "codestyle/CodeStyleLibraryWriter.h"
#include "codestyle/CodeStyleSource.h"
#include "fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv::codestyle;
    const CodeStyleSource source = CompileCodeStyleSource(kv::fuzz::AsText(data, size));
    if (!source.error.empty()) {
        KV_FUZZ_CHECK(source.entries.empty(), source.error);
        return 0;
    }
    const CodeStyleList styles = source.Styles();
    for (const CodeStyleNode& style : styles) {
        KV_FUZZ_CHECK(StyleWithinLimits(style), style.name);
        KV_FUZZ_CHECK(CheckStyleEncodable(style).empty(), style.name);
    }
    std::istringstream written{CodeStyleLibraryBytes(styles)};
    CodeStyleList loaded;
    KV_FUZZ_CHECK(LoadCodeStyleLibrary(written, loaded), "compiled library does not load");
    KV_FUZZ_CHECK(loaded == styles, "compiled library loads to other styles");
    return 0;
}
