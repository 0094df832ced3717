#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kv::corpus {

// One capture of an evaluation corpus: a gzip'd file of JSON lines, each an object with "us"
// (durations in µs, mark first), "freq" (carrier in Hz), "style" (a family label), "tv" and
// "id". Other fields are passed over.
struct CorpusCapture {
    static constexpr std::string_view kNoId = "?";
    static constexpr std::string_view kNoLabel = "UNLABELLED";

    std::string id{kNoId};
    std::string label{kNoLabel};
    bool tv = false;
    int carrierHz = 0;  // as the line states it; 0 when it states none
    bool carrierStated = false;
    std::vector<double> durationsUs;  // the numbers of "us"; other values in it are left out

    // Back to a capture of nothing, keeping the room its texts and durations took: a corpus is
    // read into one capture, line after line.
    void Clear();
};

// Reads the captures of a corpus file one at a time. Lines that are no JSON object, or have no
// "us" array, are counted and passed over.
class CorpusFile {
  public:
    explicit CorpusFile(const std::string& path);
    ~CorpusFile();
    CorpusFile(const CorpusFile&) = delete;
    CorpusFile& operator=(const CorpusFile&) = delete;

    bool Open() const { return file_ != nullptr; }

    // The next readable capture; false at the end of the file.
    bool Next(CorpusCapture& capture);

    int UnreadableLines() const { return unreadable_; }

  private:
    bool NextLine();

    void* file_;  // gzFile
    std::string buffer_;
    std::size_t position_ = 0;
    bool ended_ = false;     // the file is read to its end: what the buffer holds is all
    std::string_view line_;  // in the buffer, up to the next NextLine
    int unreadable_ = 0;
};

// Reads one line. The common lines (printable ASCII strings without escapes, an integral
// "freq", a boolean "tv") are scanned directly; the others go through a full JSON parser, with
// the same result.
bool ParseCorpusLine(std::string_view line, CorpusCapture& capture);

// The durations a receiver hands on: those of the capture without a space after the last mark,
// spaces too short for a receiver joined into their marks (format::AsReceived).
std::vector<double> ReceivedDurations(const CorpusCapture& capture);

// The raw capture words the remote would hold for the received durations; a carrier the capture
// cannot carry becomes the default. Empty when the capture does not convert.
std::string CaptureWordsOf(const CorpusCapture& capture);

// The capture text made from those words; empty when there is none.
std::string CaptureTextOf(const CorpusCapture& capture);

}  // namespace kv::corpus
