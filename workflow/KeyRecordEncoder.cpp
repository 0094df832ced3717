/*
 * Gives encoders a default whole-capture path: the capture text is cut down to its body, which
 * goes to the encoder's own Encode, and a failure to find the body is returned unchanged.
 */
#include "workflow/KeyRecordEncoder.h"

#include "format/CaptureText.h"

namespace kv::workflow {

Result<inference::LearnedKey> KeyRecordEncoder::EncodeCapture(std::string_view captureText,
                                                              int keyCode,
                                                              const std::string& appDir) {
    const Result<std::string> body = format::CaptureTextBody(captureText);
    if (!body) {
        return Fail(body.error());
    }
    return Encode(*body, keyCode, appDir);
}

}  // namespace kv::workflow
