/*
 * Chooses the remote the program talks to: the maker's library when it loads, otherwise the
 * virtual remote kept in its folder, with a description of which one was picked and, when neither
 * opens, why.
 */
#include "device/RemoteDeviceFactory.h"

#include "device/TarvioLibrary.h"

namespace kv::device {
namespace {

TarvioLibrary::Loaded LoadMakersLibrary(const RemoteDeviceSearch& search) {
    // With the system path switched off, only the copy beside the program may be loaded; an empty
    // program folder then means no library at all.
    if (search.searchSystemLibraryPath) {
        return TarvioLibrary::Find(search.programFolder);
    }
    const std::filesystem::path beside = search.programFolder / tarvio::kLibraryName;
    std::error_code error;
    if (search.programFolder.empty() || !std::filesystem::exists(beside, error)) {
        return {nullptr, "no " + std::string(tarvio::kLibraryName) + " beside the program"};
    }
    return TarvioLibrary::Load(beside);
}

}  // namespace

RemoteDeviceChoice OpenRemoteDevice(const RemoteDeviceSearch& search, Clock& clock) {
    TarvioLibrary::Loaded loaded = LoadMakersLibrary(search);
    if (loaded.library) {
        std::string description = "remote through " + loaded.library->Origin();
        return {std::move(loaded.library), nullptr, std::move(description), {}};
    }
    VirtualRemote::Opened opened = VirtualRemote::Open(search.virtualRemoteFolder, clock);
    if (!opened.remote) {
        // The library's load error is dropped here; the problem only tells why the virtual remote
        // could not be opened.
        return {nullptr, nullptr, {}, std::move(opened.problem)};
    }
    // Taken before the move, which empties `opened.remote`; the pointer stays valid for as long as
    // the returned device owns the remote.
    VirtualRemote* virtualRemote = opened.remote.get();
    return {std::move(opened.remote),
            virtualRemote,
            "virtual remote in " + search.virtualRemoteFolder.string() + " (" +
                tarvio::kLibraryName + " not loaded: " + loaded.error + ")",
            {}};
}

}  // namespace kv::device
