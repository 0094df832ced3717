#include "tools/corpus/CorpusFile.h"

#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "format/CaptureImport.h"
#include "format/CaptureText.h"

namespace kv::corpus {

namespace {

// A JSON line scanner for the lines a corpus is made of. It accepts a strict subset of JSON and
// says "not mine" (nullopt) for anything outside it, which the full parser then reads; so it
// never has to agree with the parser on anything but plain text, numbers and booleans. Strings
// must be printable ASCII without escapes; numbers follow the JSON grammar.
class LineScanner {
  public:
    explicit LineScanner(std::string_view text) : text_(text) {}

    // True when the line is one object of the subset; fills `capture` (its "us" must be there).
    std::optional<bool> Scan(CorpusCapture& capture) {
        bool sawDurations = false;
        SkipSpace();
        if (!Take('{')) {
            return std::nullopt;
        }
        SkipSpace();
        if (!Take('}')) {
            while (true) {
                std::string_view key;
                if (!String(key)) {
                    return std::nullopt;
                }
                SkipSpace();
                if (!Take(':')) {
                    return std::nullopt;
                }
                SkipSpace();
                if (!Field(key, capture, sawDurations)) {
                    return std::nullopt;
                }
                SkipSpace();
                if (Take('}')) {
                    break;
                }
                if (!Take(',')) {
                    return std::nullopt;
                }
                SkipSpace();
            }
        }
        SkipSpace();
        if (position_ != text_.size()) {
            return std::nullopt;
        }
        return sawDurations;
    }

  private:
    bool Field(std::string_view key, CorpusCapture& capture, bool& sawDurations) {
        if (key == "us") {
            if (Peek() != '[') {
                // Not an array: the line has no durations, whatever it holds there.
                sawDurations = false;
                return Value(0);
            }
            sawDurations = true;
            capture.durationsUs.clear();
            return Durations(capture.durationsUs);
        }
        if (key == "id" || key == "style") {
            std::string_view text;
            if (Peek() != '"' || !String(text)) {
                return false;
            }
            (key == "id" ? capture.id : capture.label).assign(text);
            return true;
        }
        if (key == "tv") {
            if (Word("true")) {
                capture.tv = true;
                return true;
            }
            if (Word("false")) {
                capture.tv = false;
                return true;
            }
            return false;
        }
        if (key == "freq") {
            const std::size_t start = position_;
            if (!Number()) {
                return false;
            }
            const std::string_view literal = text_.substr(start, position_ - start);
            int hertz = 0;
            const auto [end, error] =
                std::from_chars(literal.data(), literal.data() + literal.size(), hertz);
            if (error != std::errc() || end != literal.data() + literal.size()) {
                return false;  // a fraction, an exponent or out of range: the parser decides
            }
            capture.carrierHz = hertz;
            capture.carrierStated = true;
            return true;
        }
        return Value(0);
    }

    bool Durations(std::vector<double>& durations) {
        Take('[');
        SkipSpace();
        if (Take(']')) {
            return true;
        }
        while (true) {
            const std::size_t start = position_;
            if (const std::optional<double> scanned = WholeDuration()) {
                durations.push_back(*scanned);
            } else if (Peek() == '-' || IsDigit(Peek())) {
                if (!Number()) {
                    return false;
                }
                const std::string_view literal = text_.substr(start, position_ - start);
                double value = 0;
                const auto [end, error] =
                    std::from_chars(literal.data(), literal.data() + literal.size(), value);
                if (error != std::errc() || end != literal.data() + literal.size()) {
                    return false;
                }
                durations.push_back(value);
            } else if (!Value(1)) {
                return false;
            }
            SkipSpace();
            if (Take(']')) {
                return true;
            }
            if (!Take(',')) {
                return false;
            }
            SkipSpace();
        }
    }

    // Any value of the subset, passed over.
    bool Value(int depth) {
        if (depth > 64) {
            return false;
        }
        const char c = Peek();
        if (c == '"') {
            std::string_view ignored;
            return String(ignored);
        }
        if (c == '-' || IsDigit(c)) {
            return Number();
        }
        if (c == '[' || c == '{') {
            const bool object = c == '{';
            ++position_;
            SkipSpace();
            if (Take(object ? '}' : ']')) {
                return true;
            }
            while (true) {
                if (object) {
                    std::string_view key;
                    if (!String(key)) {
                        return false;
                    }
                    SkipSpace();
                    if (!Take(':')) {
                        return false;
                    }
                    SkipSpace();
                }
                if (!Value(depth + 1)) {
                    return false;
                }
                SkipSpace();
                if (Take(object ? '}' : ']')) {
                    return true;
                }
                if (!Take(',')) {
                    return false;
                }
                SkipSpace();
            }
        }
        return Word("true") || Word("false") || Word("null");
    }

    // The closing quote is found at once, and only then is what lies before it checked, in a loop
    // that does nothing else: the corpus's strings (ids, file names) are most of its lines.
    bool String(std::string_view& text) {
        if (!Take('"')) {
            return false;
        }
        const std::size_t start = position_;
        const std::size_t end = text_.find('"', start);
        if (end == std::string_view::npos) {
            return false;
        }
        for (std::size_t i = start; i < end; ++i) {
            const auto c = static_cast<unsigned char>(text_[i]);
            if (c == '\\' || c < 0x20 || c > 0x7E) {
                return false;
            }
        }
        text = text_.substr(start, end - start);
        position_ = end + 1;
        return true;
    }

    // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number() {
        Take('-');
        if (Take('0')) {
        } else if (IsDigit(Peek())) {
            Digits();
        } else {
            return false;
        }
        if (Take('.')) {
            if (!IsDigit(Peek())) {
                return false;
            }
            Digits();
        }
        if (Peek() == 'e' || Peek() == 'E') {
            ++position_;
            if (!Take('+')) {
                Take('-');
            }
            if (!IsDigit(Peek())) {
                return false;
            }
            Digits();
        }
        return true;
    }

    void Digits() {
        while (IsDigit(Peek())) {
            ++position_;
        }
    }

    bool Word(std::string_view word) {
        if (text_.substr(position_, word.size()) != word) {
            return false;
        }
        position_ += word.size();
        return true;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    static constexpr std::size_t kMaxExactDigits = 15;  // below 2^53

    // Durations are whole microseconds in the corpora seen: read as integers while they are
    // scanned they come out exactly as a decimal parse gives them, several times cheaper.
    // Anything else (a fraction, an exponent, a leading zero before more digits, more digits
    // than a double holds exactly) is left where it starts, for Number and the decimal parse.
    std::optional<double> WholeDuration() {
        const std::size_t start = position_;
        const bool negative = Take('-');
        const std::size_t first = position_;
        std::int64_t value = 0;
        while (IsDigit(Peek()) && position_ - first < kMaxExactDigits) {
            value = value * 10 + (text_[position_] - '0');
            ++position_;
        }
        const std::size_t digits = position_ - first;
        const char next = Peek();
        if (digits == 0 || (digits > 1 && text_[first] == '0') || IsDigit(next) || next == '.' ||
            next == 'e' || next == 'E') {
            position_ = start;
            return std::nullopt;
        }
        const auto magnitude = static_cast<double>(value);
        return negative ? -magnitude : magnitude;
    }
    char Peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }
    bool Take(char c) {
        if (Peek() != c || position_ >= text_.size()) {
            return false;
        }
        ++position_;
        return true;
    }
    void SkipSpace() {
        while (position_ < text_.size() && (text_[position_] == ' ' || text_[position_] == '\t' ||
                                            text_[position_] == '\r' || text_[position_] == '\n')) {
            ++position_;
        }
    }

    std::string_view text_;
    std::size_t position_ = 0;
};

// The full parser, for the lines the scanner leaves: fields of an unexpected type make the
// line unreadable rather than ending the run.
bool ParseWithJsonParser(std::string_view line, CorpusCapture& capture) {
    const auto record = nlohmann::json::parse(line, nullptr, false);
    if (record.is_discarded() || !record.is_object() || !record.contains("us") ||
        !record["us"].is_array()) {
        return false;
    }
    try {
        capture.tv = record.value("tv", false);
        capture.label = record.value("style", std::string(CorpusCapture::kNoLabel));
        capture.id = record.value("id", std::string(CorpusCapture::kNoId));
        capture.carrierStated = record.contains("freq");
        capture.carrierHz = record.value("freq", 0);
    } catch (const nlohmann::json::exception&) {
        return false;
    }
    for (const auto& value : record["us"]) {
        if (value.is_number()) {
            capture.durationsUs.push_back(value.get<double>());
        }
    }
    return true;
}

}  // namespace

void CorpusCapture::Clear() {
    id.assign(kNoId);
    label.assign(kNoLabel);
    tv = false;
    carrierHz = 0;
    carrierStated = false;
    durationsUs.clear();
}

bool ParseCorpusLine(std::string_view line, CorpusCapture& capture) {
    capture.Clear();
    if (const std::optional<bool> scanned = LineScanner(line).Scan(capture)) {
        return *scanned;
    }
    capture.Clear();
    return ParseWithJsonParser(line, capture);
}

CorpusFile::CorpusFile(const std::string& path) : file_(gzopen(path.c_str(), "rb")) {}

CorpusFile::~CorpusFile() {
    if (file_ != nullptr) {
        gzclose(static_cast<gzFile>(file_));
    }
}

bool CorpusFile::NextLine() {
    constexpr std::size_t kChunk = 1 << 16;
    while (true) {
        const std::size_t end = buffer_.find('\n', position_);
        if (end != std::string::npos) {
            line_ = std::string_view(buffer_).substr(position_, end - position_);
            position_ = end + 1;
            return true;
        }
        if (ended_) {
            // The last line, without a newline after it.
            line_ = std::string_view(buffer_).substr(position_);
            position_ = buffer_.size();
            return !line_.empty();
        }
        // The lines read so far go; the next chunk is read in after the line begun.
        buffer_.erase(0, position_);
        position_ = 0;
        const std::size_t kept = buffer_.size();
        buffer_.resize(kept + kChunk);
        const int read = gzread(static_cast<gzFile>(file_), buffer_.data() + kept, kChunk);
        buffer_.resize(kept + static_cast<std::size_t>(std::max(read, 0)));
        ended_ = read <= 0;
    }
}

bool CorpusFile::Next(CorpusCapture& capture) {
    while (file_ != nullptr && NextLine()) {
        if (ParseCorpusLine(line_, capture)) {
            return true;
        }
        ++unreadable_;
    }
    return false;
}

std::vector<double> ReceivedDurations(const CorpusCapture& capture) {
    std::vector<double> durations = capture.durationsUs;
    if (durations.size() % 2 == 0 && !durations.empty()) {
        durations.pop_back();
    }
    return format::AsReceived(std::move(durations));
}

std::string CaptureWordsOf(const CorpusCapture& capture) {
    const std::vector<double> durations = ReceivedDurations(capture);
    int carrier = capture.carrierStated ? capture.carrierHz : format::kDefaultCarrierHz;
    if (!format::IsImportableCarrier(carrier)) {
        carrier = format::kDefaultCarrierHz;
    }
    return format::CaptureWordsFromSignal(durations, carrier).value_or(std::string());
}

std::string CaptureTextOf(const CorpusCapture& capture) {
    return format::CaptureToHex(CaptureWordsOf(capture)).value_or(std::string());
}

}  // namespace kv::corpus
