#pragma once

#include <string>

#include "encoder/EncoderState.h"
#include "workflow/ExternalConverter.h"

namespace kv::workflow {

// The program's own converter in the converter slot: it first asks the external converter
// library (when one is installed), and when that gives nothing or a record whose fields do not
// read back, infers a code style from the
// capture the request carries and encodes the capture with it (see inference/StyleInference.h).
class InferringConverter final : public ExternalConverter {
  public:
    explicit InferringConverter(ExternalConverter& external) : external_(external) {}

    bool Available() override { return true; }
    std::string Convert(const std::string& request) override;
    std::string LastExplanation() const override { return explanation_; }
    // "inferred", or "external converter" for the external library's record.
    std::string LastTakenBy() const override { return takenBy_; }

  private:
    // The converter of our own: a style inferred from the capture in the request.
    std::string Infer(const std::string& request);

    ExternalConverter& external_;
    encoder::EncoderState state_;
    std::string explanation_;
    std::string takenBy_;
};

}  // namespace kv::workflow
