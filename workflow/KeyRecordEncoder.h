#pragma once

#include <string>
#include <string_view>

namespace kv::workflow {

// Turns the body of a capture text into the key record of a key, by the
// code-style library in the program's folder; empty when no style fits.
class KeyRecordEncoder {
  public:
    virtual ~KeyRecordEncoder() = default;
    virtual std::string Encode(std::string_view captureBody, int keyCode,
                               const std::string& appDir) = 0;
    // The same from the whole capture text, whose carrier an encoder may use; by default the
    // body goes to Encode.
    virtual std::string EncodeCapture(std::string_view captureText, int keyCode,
                                      const std::string& appDir);
    // Which style took the last capture, for the log; empty when the encoder does not say.
    virtual std::string LastExplanation() const { return {}; }
};

}  // namespace kv::workflow
