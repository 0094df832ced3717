#include "workflow/KeyRecordEncoder.h"

#include "format/CaptureText.h"

namespace kv::workflow {

std::string KeyRecordEncoder::EncodeCapture(std::string_view captureText, int keyCode,
                                            const std::string& appDir) {
    return Encode(format::CaptureTextBody(captureText), keyCode, appDir);
}

}  // namespace kv::workflow
