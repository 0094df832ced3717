#pragma once

#include <array>

namespace kv::codestyle {

// Widths (symbols per field) of the four slots of each field table of a style. The frame
// pattern fills them for the style being tried and the pulse-train encoding reads them for the
// same style; the library source fills them as it reads a style's layouts.
struct FieldTables {
    std::array<int, 4> first{};
    std::array<int, 4> second{};

    void Clear() {
        first.fill(0);
        second.fill(0);
    }
};

}  // namespace kv::codestyle
