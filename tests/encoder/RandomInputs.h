#pragma once

#include <array>
#include <random>
#include <string>

#include "codestyle/CodeStyleNode.h"
#include "codestyle/TimingValue.h"
#include "encoder/HexGroup.h"
#include "encoder/SymbolTimingTable.h"
#include "tests/encoder/NecStyle.h"
#include "tests/support/RandomStyles.h"

namespace kv::encoder::testing {

// Random texts built from the pieces real frames and patterns are made of, mixed with stray
// characters, so that the walks reach their rare branches as well as their bad-input ones.
class RandomText {
  public:
    explicit RandomText(std::uint32_t seed) : engine_(seed) {}

    std::string Next() {
        static constexpr std::array<const char*, 14> kPieces = {
            "0230", "0690", "2328",  "1194",  "FEFE", "EDED", "0027",
            "u",    "v",    "h006C", "t0028", "ZZ",   "x",    "0"};
        std::string text;
        const int pieces = Uniform(0, 24);
        for (int i = 0; i < pieces; ++i) {
            if (Uniform(0, 4) == 0) {
                text.push_back(static_cast<char>(Uniform(0, 255)));
            } else if (Uniform(0, 2) == 0) {
                text += RandomGroup();
            } else {
                text += kPieces[static_cast<std::size_t>(Uniform(0, kPieces.size() - 1))];
            }
        }
        return text;
    }

    // A table with counts beyond the limits, zero durations and unwritten entries.
    SymbolTimingTable NextTable() {
        SymbolTimingTable table;
        table.symbolCount = Uniform(-1, 6);
        table.durationsPerSymbol = Uniform(-1, 8);
        for (int s = 0; s < SymbolTimingTable::kMaxSymbols; ++s) {
            for (int i = 0; i < SymbolTimingTable::kMaxDurations; ++i) {
                if (Uniform(0, 5) != 0) {
                    table.SetEntry(s, i, Uniform(-3000, 3000));
                }
            }
        }
        return table;
    }

  private:
    std::string RandomGroup() {
        static constexpr char kHex[] = "0123456789ABCDEFabcdef";
        std::string group;
        for (int i = 0; i < 4; ++i) {
            group.push_back(kHex[Uniform(0, 21)]);
        }
        return group;
    }

    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(engine_);
    }

    std::mt19937 engine_;
};

// Styles and capture bodies for the encoder as a whole.
class RandomStyles {
  public:
    explicit RandomStyles(std::uint32_t seed) : engine_(seed), styles_(seed) {}

    int Uniform(int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(engine_);
    }

    // A style whose counts and values may break every limit a library file should keep: now and
    // then the NEC style spoilt in one place, else a random one with counts beyond the limits.
    codestyle::CodeStyleNode Style() {
        if (Uniform(0, 2) == 0) {
            return Spoilt(NecStyle());
        }
        return styles_.Style(/*anyCounts=*/true);
    }

    // NEC-like text with jitter, cut, doubled or mixed with stray groups.
    std::string Body() {
        std::string body = Uniform(0, 1) ? NecCaptureBody() : NecSingleFrameBody();
        for (int edits = Uniform(0, 6); edits > 0; --edits) {
            const std::size_t at =
                static_cast<std::size_t>(Uniform(0, static_cast<int>(body.size())));
            switch (Uniform(0, 3)) {
                case 0:
                    body.insert(at, FormatHex4(static_cast<std::uint64_t>(Uniform(0, 0xFFFF))));
                    break;
                case 1:
                    body.erase(at, static_cast<std::size_t>(Uniform(1, 8)));
                    break;
                case 2:
                    body.insert(at, std::array{"FEFE", "EDED", "FEFE0014EDED", "zz"}[Pick(4)]);
                    break;
                default:
                    body.resize(at);
                    break;
            }
        }
        return body;
    }

  private:
    std::size_t Pick(int count) { return static_cast<std::size_t>(Uniform(0, count - 1)); }

    codestyle::CodeStyleNode Spoilt(codestyle::CodeStyleNode style) {
        switch (Uniform(0, 4)) {
            case 0:
                style.carrierDivisor = static_cast<std::uint8_t>(Uniform(0, 40));
                break;
            case 1:
                style.carrierFrequency = Uniform(0, 60000);
                break;
            case 2:
                style.noCarrier = 1;
                break;
            case 3:
                style.symbolShapes[static_cast<std::size_t>(Uniform(0, 1))].values[1] =
                    codestyle::SpaceValue(static_cast<std::uint32_t>(Uniform(0, 400000)));
                break;
            default:
                break;
        }
        return style;
    }

    std::mt19937 engine_;
    testsupport::RandomStyleMaker styles_;
};

}  // namespace kv::encoder::testing
