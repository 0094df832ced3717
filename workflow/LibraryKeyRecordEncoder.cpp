/*
 * Implements the library-backed encoder. Both entry points end in Learn, which gets the compiled
 * code-style library for the program folder. When a carrier frequency is known, Learn uses full
 * inference; otherwise it learns with the library alone. The encoder state member carries over
 * from call to call and is begun anew by BeginRun when no library is found.
 */
#include "workflow/LibraryKeyRecordEncoder.h"

#include "format/CaptureText.h"
#include "format/HexText.h"

namespace kv::workflow {

Result<inference::LearnedKey> LibraryKeyRecordEncoder::Encode(std::string_view captureBody,
                                                              int keyCode,
                                                              const std::string& appDir) {
    // A bare body has no carrier, so 0 is passed and only the library's styles are tried.
    return Learn(captureBody, 0, keyCode, appDir);
}

Result<inference::LearnedKey> LibraryKeyRecordEncoder::EncodeCapture(std::string_view captureText,
                                                                     int keyCode,
                                                                     const std::string& appDir) {
    const Result<format::CaptureTextParts> parts = format::SplitCaptureText(captureText);
    if (!parts) {
        // A text that cannot be split is refused with a fixed message.
        return Fail("not a capture text");
    }
    // The carrier is the first two hex digits of the carrier field; when they cannot be read it
    // becomes 0, which leads to the same library-only learning as Encode.
    const auto carrierKHz = format::ReadHexField(parts->carrier, 0, 2);
    return Learn(parts->body, static_cast<int>(carrierKHz.value_or(0)), keyCode, appDir);
}

Result<inference::LearnedKey> LibraryKeyRecordEncoder::Learn(std::string_view captureBody,
                                                             int carrierKHz, int keyCode,
                                                             const std::string& appDir) {
    const encoder::CompiledLibrary* library = library_.Library(appDir);
    if (library == nullptr) {
        // The working state is begun anew even though this call fails.
        state_.BeginRun();
        return Fail("no code-style library in " + appDir);
    }
    // Without the carrier (a body alone) nothing is inferred here.
    return carrierKHz > 0
               ? inference::LearnKey(captureBody, carrierKHz, keyCode, *library, state_, false)
               : inference::LearnWithLibrary(captureBody, keyCode, *library, state_);
}

}  // namespace kv::workflow
