#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kv::workflow {

// The raw captures of this run: the last one of each key, whether it was learned or not, so
// that the operator can see the signal beside the key's learned record. Nothing is kept
// between runs.
class CaptureHistory {
  public:
    void Remember(const std::string& code, std::string raw) {
        byKey_[code] = std::move(raw);
        lastKey_ = code;
    }
    // The key's last capture; nullptr when none came for it in this run.
    const std::string* Of(std::string_view code) const {
        const auto found = byKey_.find(code);
        return found == byKey_.end() ? nullptr : &found->second;
    }
    // The code of the key the last capture came for; empty before the first.
    const std::string& LastKey() const { return lastKey_; }

  private:
    std::map<std::string, std::string, std::less<>> byKey_;
    std::string lastKey_;
};

}  // namespace kv::workflow
