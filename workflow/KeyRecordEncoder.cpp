#include "workflow/KeyRecordEncoder.h"

#include "workflow/CaptureText.h"

namespace kv::workflow {

std::string KeyRecordEncoder::EncodeCapture(std::string_view captureText, int keyCode,
                                            const std::string& appDir) {
    return Encode(CaptureTextBody(captureText), keyCode, appDir);
}

}  // namespace kv::workflow
