#pragma once

#include <string>
#include <string_view>

#include "format/Result.h"
#include "inference/KeyLearning.h"

namespace kv::workflow {

// Turns the body of a capture text into the key record of a key, by the code-style library in
// the program's folder. The record comes with how it was learned (the style that took the
// capture, or that it was inferred); refused, saying why, when nothing takes the capture.
class KeyRecordEncoder {
  public:
    virtual ~KeyRecordEncoder() = default;
    virtual Result<inference::LearnedKey> Encode(std::string_view captureBody, int keyCode,
                                                 const std::string& appDir) = 0;
    // The same from the whole capture text, whose carrier an encoder may use; by default the
    // body goes to Encode.
    virtual Result<inference::LearnedKey> EncodeCapture(std::string_view captureText, int keyCode,
                                                        const std::string& appDir);
};

}  // namespace kv::workflow
