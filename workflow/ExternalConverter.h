#pragma once

#include <string>

namespace kv::workflow {

// A component outside the program that maps a request text to a key record:
// the last resort when no code style fits a capture.
class ExternalConverter {
  public:
    virtual ~ExternalConverter() = default;
    // Finds the converter; once found it stays loaded for the program's life.
    virtual bool Available() = 0;
    // The key record, or the empty text when there is no answer.
    virtual std::string Convert(const std::string& request) = 0;
    // How the last answer came about (or why there was none), for the log; empty when the
    // converter does not say.
    virtual std::string LastExplanation() const { return {}; }
    // What took the last answer: a style's name ("inferred" for the program's own inference),
    // or empty when the converter does not say.
    virtual std::string LastTakenBy() const { return {}; }
};

// No converter installed: every request gets the empty text.
class NoExternalConverter final : public ExternalConverter {
  public:
    bool Available() override { return false; }
    std::string Convert(const std::string&) override { return {}; }
};

}  // namespace kv::workflow
