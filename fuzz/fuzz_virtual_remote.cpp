// The virtual remote's files (flash, identity, switches), as anything may have left them: the
// remote opens, its flash is a table it may hold, and an identity file over its limit is not
// read.
#include <array>
#include <filesystem>
#include <fstream>

#include "device/Clock.h"
#include "device/FactoryTable.h"
#include "device/VirtualRemote.h"
#include "format/BasicInfo.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/ScratchFolder.h"

namespace {

class StillClock final : public kv::device::Clock {
  public:
    kv::device::TimeOfDay Now() override { return {12, 0, 0}; }
    void Pause(std::chrono::milliseconds) override {}
};

// One folder for the whole run, removed when the program ends; each input fills it anew.
const std::filesystem::path& Folder() {
    static const kv::test::ScratchFolder folder("kv-fuzz-remote");
    if (folder.Path().empty()) {
        std::abort();
    }
    return folder.Path();
}

void Write(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kv;
    // The three files, separated by a zero byte: flash, identity, switches.
    std::array<std::string_view, 3> files{};
    std::string_view rest = fuzz::AsText(data, size);
    for (std::string_view& file : files) {
        const std::size_t end = rest.find('\0');
        file = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    }
    std::error_code error;
    std::filesystem::remove_all(Folder(), error);
    std::filesystem::create_directories(Folder());
    Write(Folder() / "flash.hex", files[0]);
    Write(Folder() / "identity", files[1]);
    Write(Folder() / "switches", files[2]);

    StillClock clock;
    const device::VirtualRemote::Opened opened = device::VirtualRemote::Open(Folder(), clock);
    KV_FUZZ_CHECK(opened.remote != nullptr, opened.problem ? opened.problem->detail : "");
    const std::string flash = opened.remote->FlashText();
    KV_FUZZ_CHECK(device::IsStorableKeyCodeTable(flash), flash);
    if (files[1].size() > 256) {
        KV_FUZZ_CHECK(opened.remote->Identity() == device::DefaultRemoteIdentity(),
                      "an identity file over the limit was read");
    }
    // The basic information is the identity's fields at their places, zeros between them, and
    // nothing written behind the buffer.
    std::array<char, device::kBasicInfoSize + 1> info{};
    if (opened.remote->RBasicInfo(info.data())) {
        KV_FUZZ_CHECK(std::string_view(info.data(), device::kBasicInfoSize) ==
                          format::WriteBasicInfo(opened.remote->Identity()),
                      "basic info is not the identity's");
        KV_FUZZ_CHECK(info.back() == '\0', "basic info written behind the buffer");
    }
    return 0;
}
