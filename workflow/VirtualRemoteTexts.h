#pragma once

#include <string>

#include "device/VirtualRemote.h"

namespace kv::workflow {

// The operator's words for why the virtual remote could not be opened or did
// not take a signal, with the file or the reason it names.
std::string DescribeVirtualRemoteProblem(const device::VirtualRemoteProblem& problem);

}  // namespace kv::workflow
