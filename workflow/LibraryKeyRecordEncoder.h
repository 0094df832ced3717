#pragma once

#include "encoder/EncoderState.h"
#include "encoder/LibraryCache.h"
#include "workflow/KeyRecordEncoder.h"

namespace kv::workflow {

// The program's own encoder: the code-style library "QD01.csl" in the
// program folder, held in memory and read again only when the file changes.
// The working state lives as long as the window, as the decoders expect of
// the symbol timing table.
class LibraryKeyRecordEncoder final : public KeyRecordEncoder {
  public:
    Result<inference::LearnedKey> Encode(std::string_view captureBody, int keyCode,
                                         const std::string& appDir) override;
    // The library's styles, and an inferred record instead of a library record that would not
    // replay the capture (the inference for captures no style takes sits in the converter slot).
    Result<inference::LearnedKey> EncodeCapture(std::string_view captureText, int keyCode,
                                                const std::string& appDir) override;

  private:
    Result<inference::LearnedKey> Learn(std::string_view captureBody, int carrierKHz, int keyCode,
                                        const std::string& appDir);

    encoder::LibraryCache library_;
    encoder::EncoderState state_;
};

}  // namespace kv::workflow
