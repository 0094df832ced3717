// The compiled encoder against the plain text walks it replaced, on random texts, tables, styles
// and captures: every result must be the same, byte for byte, and so must the symbol timing
// table the runs leave behind.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <tuple>

#include "encoder/CaptureScan.h"
#include "encoder/FrameDecoders.h"
#include "encoder/FrameHead.h"
#include "encoder/FramePattern.h"
#include "encoder/LearnedCodeEncoder.h"
#include "tests/encoder/NecStyle.h"
#include "tests/encoder/RandomInputs.h"
#include "tests/encoder/SymbolTables.h"
#include "tests/encoder/TextReferenceEncoder.h"

namespace kv::encoder {
namespace {

std::string TableText(const SymbolTimingTable& table) {
    std::string text =
        std::to_string(table.symbolCount) + "/" + std::to_string(table.durationsPerSymbol) + ":";
    for (int s = 0; s < SymbolTimingTable::kMaxSymbols; ++s) {
        for (int i = 0; i < SymbolTimingTable::kMaxDurations; ++i) {
            text += table.EntryText(s, i) + ",";
        }
    }
    return text;
}

// The first of the four decoders whose text for `rest` is not the reference's; empty when all
// four agree.
std::string FirstDecoderThatDiffers(std::string_view rest, const SymbolTimingTable& table) {
    using Decoder = std::string (*)(std::string_view, const SymbolTimingTable&);
    const std::array<std::tuple<const char*, Decoder, Decoder>, 4> decoders = {{
        {"mark first", DecodeFrameMarkFirst, reference::DecodeFrameMarkFirst},
        {"space first", DecodeFrameSpaceFirst, reference::DecodeFrameSpaceFirst},
        {"split space first", DecodeSplitFrameSpaceFirst, reference::DecodeSplitFrameSpaceFirst},
        {"split mark first", DecodeSplitFrameMarkFirst, reference::DecodeSplitFrameMarkFirst},
    }};
    for (const auto& [name, decode, decodeReference] : decoders) {
        if (decode(rest, table) != decodeReference(rest, table)) {
            return name;
        }
    }
    return {};
}

TEST(TextReference, DecodersAndHeadStripGiveTheSameTexts) {
    testing::RandomText random(99);
    for (int round = 0; round < 20000; ++round) {
        const std::string a = random.Next();
        const std::string b = random.Next();
        const SymbolTimingTable table = random.NextTable();
        ASSERT_EQ(FirstDecoderThatDiffers(a, table), "") << a;
        ASSERT_EQ(StripFrameHead(a, b), reference::StripFrameHead(a, b)) << a << " / " << b;
    }
}

// A split leaves the surplus of a long duration as the next group; a surplus of 0xFEFE or 0xEDED
// then reads as a gap group's start or a terminator, though the capture had plain durations there.
TEST(TextReference, SplitsWhoseSurplusSpellsAMark) {
    // The last duration of the symbol is 257 µs: 0xFFFF µs split there leaves 0xFEFE, and 0xEEEE
    // leaves 0xEDED.
    const SymbolTimingTable table = testing::MakeSymbolTable({{500, -257}});
    const std::array<std::array<std::string, 2>, 3> cases = {{
        {"01F4FFFF0BB801F401F4", "uh0BB801F4"},
        {"01F4EEEE01F401F4", "uu00F3"},
        {"01F401F401F4FFFF0BB801F4", "u00F3uh0BB8"},
    }};
    for (const auto& [rest, expected] : cases) {
        EXPECT_EQ(DecodeSplitFrameMarkFirst(rest, table), expected) << rest;
        EXPECT_EQ(FirstDecoderThatDiffers(rest, table), "") << rest;
    }
}

TEST(TextReference, ScansGiveTheSameMergedTexts) {
    testing::RandomText texts(5);
    testing::RandomStyles styles(6);
    for (int round = 0; round < 6000; ++round) {
        // Patterns of real styles and random texts, against captures and random texts.
        FieldTables fields;
        const std::string pattern =
            round % 2 == 0 ? BuildFramePattern(styles.Style(), fields) : texts.Next() + "t0028";
        const std::string body = round % 3 == 0 ? texts.Next() : styles.Body();
        const SymbolTimingTable table = texts.NextTable();
        ASSERT_EQ(ScanCaptureAgainstPattern(pattern, body, table),
                  reference::ScanCaptureAgainstPattern(pattern, body, table))
            << pattern << " / " << body;
    }
}

// Frames with fewer or more symbols than the pattern, and symbols cut short by the gap, are
// where the plain decoders are refused by counting groups instead of decoding.
TEST(TextReference, ScansOfFramesAroundThePatternsSymbolCount) {
    // Four durations a symbol, so that a symbol cut short by the gap leaves one to three.
    const SymbolTimingTable table =
        testing::MakeSymbolTable({{500, -500, 500, -500}, {500, -1500, 500, -500}});
    const std::array<std::string, 2> symbols = {"01F401F401F401F4", "01F405DC01F401F4"};
    int fits = 0;
    // The pattern's letters end at the marker, or a token stands for a symbol cut short.
    for (const std::string ending : {"", "01F4"}) {
        const std::string pattern = "2328uvuv" + ending + "t0014";
        for (int count = 2; count <= 6; ++count) {
            for (std::size_t cut = 0; cut < 4; ++cut) {
                std::string body = "2328";
                for (int s = 0; s < count; ++s) {
                    body += symbols[static_cast<std::size_t>(s % 2)];
                }
                body += symbols[0].substr(0, 4 * cut) + "FEFE0014EDED";
                const std::string merged = ScanCaptureAgainstPattern(pattern, body, table);
                ASSERT_EQ(merged, reference::ScanCaptureAgainstPattern(pattern, body, table))
                    << pattern << " / " << body;
                fits += merged.empty() ? 0 : 1;
            }
        }
    }
    // 4 symbols against the letters; 4 symbols and a cut one of 1, 2 or 3 durations against the
    // token.
    EXPECT_EQ(fits, 4);
}

TEST(TextReference, EncodersGiveTheSameRecordsAndLeaveTheSameTable) {
    testing::RandomStyles random(11);
    EncoderState compiled;
    EncoderState walked;
    int records = 0;
    for (int round = 0; round < 3000; ++round) {
        codestyle::CodeStyleList library;
        for (int i = random.Uniform(0, 4); i > 0; --i) {
            library.push_back(random.Style());
        }
        if (random.Uniform(0, 2) == 0) {
            library.insert(library.begin() + random.Uniform(0, static_cast<int>(library.size())),
                           testing::NecStyle());
        }
        const int keyCode = random.Uniform(-1, 256);
        const std::string body = random.Body();
        const auto encoded = EncodeWithLibrary(body, keyCode, library, compiled);
        const std::string record = encoded ? encoded->record : std::string();
        ASSERT_EQ(record, reference::EncodeWithLibrary(body, keyCode, library, walked)) << body;
        ASSERT_EQ(TableText(compiled.symbolTable), TableText(walked.symbolTable));
        records += record.empty() ? 0 : 1;
    }
    EXPECT_GT(records, 100);
}

}  // namespace
}  // namespace kv::encoder
