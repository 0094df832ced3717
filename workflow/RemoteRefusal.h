#pragma once

#include <string>
#include <string_view>

namespace kv::workflow {

// The operator's message refusing a remote this program does not serve (old
// firmware, another type, a version other than 1.2), read from the remote's
// basic information; the empty text for a supported remote. Identification
// refuses with it, and so does every tool that writes a table into a remote.
std::string RemoteRefusal(std::string_view basicInfo);

}  // namespace kv::workflow
