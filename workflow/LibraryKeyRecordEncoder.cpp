#include "workflow/LibraryKeyRecordEncoder.h"

#include "encoder/LearnedCodeEncoder.h"

namespace kv::workflow {

std::string LibraryKeyRecordEncoder::Encode(std::string_view captureBody, int keyCode,
                                            const std::string& appDir) {
    const encoder::CompiledLibrary* library = library_.Library(appDir);
    if (library == nullptr) {
        state_.BeginRun();
        return {};
    }
    return encoder::EncodeWithLibrary(captureBody, keyCode, *library, state_);
}

}  // namespace kv::workflow
