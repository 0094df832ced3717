#pragma once

#include "workflow/LibraryKeyRecordEncoder.h"

namespace kv::app {

// The learned-code encoder over the style library in the program's folder,
// held in memory while the file stays as it is. Its working state lives as
// long as the program, as the decoders expect.
using StyleLibraryEncoder = workflow::LibraryKeyRecordEncoder;

}  // namespace kv::app
