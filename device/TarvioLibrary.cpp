/*
 * Loads the maker's shared library, resolves its six entry points by name and serves them as a
 * RemoteDevice. Find prefers the copy beside the program and falls back to the loader's own
 * search. Load gives up, and closes the library again, when any entry point is absent. Every call
 * into the library holds one mutex, so calls from several threads run one at a time, and the
 * handle is closed when the object is destroyed.
 */
#include "device/TarvioLibrary.h"

#include <dlfcn.h>

namespace kv::device {
namespace {

std::string LoaderError() {
    // dlerror gives null when nothing failed since it was last called, hence the fallback text.
    const char* error = ::dlerror();
    return error != nullptr ? error : "unknown loader error";
}

// A symbol that cannot be found adds its name to `missing`, so one message lists every absent
// entry point, for example "link_state, RBasicInfo".
template <typename Function>
Function Symbol(void* handle, const char* name, std::string& missing) {
    ::dlerror();
    // A null address counts as missing; the dlerror call before it clears any stale message from
    // an earlier lookup.
    void* address = ::dlsym(handle, name);
    if (address == nullptr) {
        if (!missing.empty()) {
            missing += ", ";
        }
        missing += name;
        return nullptr;
    }
    return reinterpret_cast<Function>(address);
}

}  // namespace

std::filesystem::path RunningProgramFolder() {
    std::error_code error;
    // On an error, such as a system without /proc, the folder is empty, which Find and the factory
    // treat as having no library beside the program.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : program.parent_path();
}

TarvioLibrary::Loaded TarvioLibrary::Load(const std::filesystem::path& file) {
    ::dlerror();
    // RTLD_NOW resolves all of the library's symbols now, so a broken dependency fails here
    // instead of on a later call.
    void* handle = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return {nullptr, LoaderError()};
    }
    std::string missing;
    const Functions functions{
        Symbol<tarvio::LinkStateFunction>(handle, "link_state", missing),
        Symbol<tarvio::ReadFunction>(handle, "RBasicInfo", missing),
        Symbol<tarvio::ReadFunction>(handle, "RCodeTypeDataKVhotel", missing),
        Symbol<tarvio::CommandFunction>(handle, "SetCodeCarrierWave", missing),
        Symbol<tarvio::ReadFunction>(handle, "RCollectCodeInfo", missing),
        Symbol<tarvio::WriteFunction>(handle, "WCodeDataKVHOTEL", missing),
    };
    if (!missing.empty()) {
        ::dlclose(handle);
        return {nullptr, file.string() + " lacks " + missing};
    }
    std::unique_ptr<TarvioLibrary> library(new TarvioLibrary(handle, functions, file.string()));
    return {std::move(library), {}};
}

TarvioLibrary::Loaded TarvioLibrary::Find(const std::filesystem::path& programFolder) {
    if (!programFolder.empty()) {
        const std::filesystem::path beside = programFolder / tarvio::kLibraryName;
        std::error_code error;
        // An error while checking counts as absent and leads to the system's search.
        if (std::filesystem::exists(beside, error)) {
            return Load(beside);
        }
    }
    // A bare name makes the loader search the system's library path.
    return Load(tarvio::kLibraryName);
}

TarvioLibrary::TarvioLibrary(void* handle, Functions functions, std::string origin)
    : handle_(handle), functions_(functions), origin_(std::move(origin)) {}

TarvioLibrary::~TarvioLibrary() {
    ::dlclose(handle_);
}

bool TarvioLibrary::link_state() {
    // The same mutex guards all six entry points.
    const std::lock_guard lock(mutex_);
    return functions_.linkState();
}

bool TarvioLibrary::RBasicInfo(char* buffer) {
    const std::lock_guard lock(mutex_);
    // A null buffer fails without reaching the library.
    return buffer != nullptr && functions_.readBasicInfo(buffer);
}

bool TarvioLibrary::RCodeTypeDataKVhotel(char* buffer) {
    const std::lock_guard lock(mutex_);
    return buffer != nullptr && functions_.readKeyCodeTable(buffer);
}

bool TarvioLibrary::SetCodeCarrierWave() {
    const std::lock_guard lock(mutex_);
    return functions_.enterCaptureMode();
}

bool TarvioLibrary::RCollectCodeInfo(char* buffer) {
    const std::lock_guard lock(mutex_);
    return buffer != nullptr && functions_.readCapture(buffer);
}

bool TarvioLibrary::WCodeDataKVHOTEL(const char* text) {
    const std::lock_guard lock(mutex_);
    return text != nullptr && functions_.writeKeyCodeTable(text);
}

}  // namespace kv::device
