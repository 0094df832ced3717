// Random input for the capture conversion, the table merge, the key state
// parser and the import formats: nothing may crash (the sanitizer build runs
// these too), and every table the merge gives can be written.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "format/CaptureImport.h"
#include "format/CaptureText.h"
#include "format/HexText.h"
#include "format/KeyCodeTable.h"
#include "format/KeyRecord.h"
#include "workflow/KeyCodeTable.h"
#include "workflow/KeyStateEntries.h"

namespace kv::workflow {
namespace {

using format::AppendHex;
using format::CaptureToHex;
using format::CaptureWordsFromSignal;
using format::FormatHex;
using format::IsImportableCarrier;
using format::kDefaultCarrierHz;
using format::ParseMeasuredSignal;
using format::SplitCaptureText;
using format::TimingFormat;

// Wraps one seeded Mersenne Twister, so each test draws the same sequence on every run and a
// failure repeats.
class Random {
  public:
    explicit Random(unsigned seed) : engine_(seed) {}

    // Both bounds are included, so Int(0, 255) gives any byte value and Int(0, 2) one of three
    // cases.
    int Int(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    // Compares a draw from 1 to 100 with the percentage: Chance(10) holds for 10 of the 100
    // values, Chance(0) never and Chance(100) always.
    bool Chance(int percent) { return Int(1, 100) <= percent; }
    // Any byte, including '\0' and bytes above 127, so texts can hold characters no format allows.
    char AnyChar() { return static_cast<char>(Int(0, 255)); }

    // Gives two hex digits per byte, and an empty string for zero or a negative count.
    std::string HexBytes(int bytes) {
        std::string text;
        for (int i = 0; i < bytes; ++i) {
            AppendHex(text, Int(0, 255), 2);
        }
        return text;
    }

    // Damages a text now and then: a changed, dropped or added character.
    std::string Damage(std::string text, int percent) {
        // Each further change happens with the same chance, so the count of changes is geometric:
        // at 60 percent there are 1.5 changes on average, at 3 percent almost always none. An
        // emptied text stops the loop.
        while (Chance(percent) && !text.empty()) {
            // The position lies inside the current text, so an insertion always goes before an
            // existing character, never at the end.
            const auto at = static_cast<std::size_t>(Int(0, static_cast<int>(text.size()) - 1));
            switch (Int(0, 2)) {
                case 0:
                    text[at] = AnyChar();
                    break;
                case 1:
                    text.erase(at, 1);
                    break;
                default:
                    // The 26 characters (hex digits of both cases, space, newline, plus and minus)
                    // all occur in the shown capture and import texts, so inserted damage often
                    // still looks like valid input.
                    text.insert(at, 1, "0123456789ABCDEFabcdef \n+-"[Int(0, 25)]);
                    break;
            }
        }
        return text;
    }

  private:
    std::mt19937 engine_;
};

// Builds four-digit hex words: a lone 7FFF, a run of 15 to 25 of them, a word with its top bit
// set, or (in half the draws) a word of at most 7FFE. It then adds up to four stray bytes, damages
// the text at 10 percent, and appends up to eight NUL characters.
std::string RandomCaptureWords(Random& random) {
    std::string raw;
    const int words = random.Int(0, 300);
    for (int i = 0; i < words; ++i) {
        switch (random.Int(0, 5)) {
            case 0:
                raw += "7FFF";
                break;
            case 1:
                for (int chunk = random.Int(15, 25); chunk > 0; --chunk) {
                    raw += "7FFF";
                }
                break;
            case 2:
                AppendHex(raw, 0x8000 | random.Int(0, 0x7FFF), 4);
                break;
            default:
                AppendHex(raw, random.Int(0, 0x7FFE), 4);
                break;
        }
    }
    raw += random.HexBytes(random.Int(0, 4));
    // The NUL characters are added after the damage, so they always reach the conversion.
    return random.Damage(raw, 10) + std::string(static_cast<std::size_t>(random.Int(0, 8)), '\0');
}

// A text that CaptureToHex produces must split again: its frame count field matches the frame
// number, and its body is the text's tail.
TEST(TablesRandom, CaptureTextsAlwaysSplitBackIntoTheirFields) {
    Random random(20240601);
    int converted = 0;
    for (int round = 0; round < 3000; ++round) {
        const std::string raw = RandomCaptureWords(random);
        const auto captureText = CaptureToHex(raw);
        // Damaged or stray-ended inputs may be refused. Only accepted ones are checked.
        if (!captureText) {
            continue;
        }
        const std::string& text = *captureText;
        ++converted;
        const auto parts = SplitCaptureText(text);
        ASSERT_TRUE(parts.has_value()) << raw << "\n" << text;
        EXPECT_EQ(std::to_string(parts->frames), parts->frameCount);
        EXPECT_TRUE(text.ends_with(parts->body));
    }
    // Shows that at least 100 of the 3000 inputs get through, so the checks above are really
    // exercised.
    EXPECT_GT(converted, 100);  // the generator reaches the conversion's end
}

// Record lengths: 10 percent empty, otherwise 1 to 40 (first part) or 1 to 60 (second), and one
// draw in twenty reaches up to 140.
std::string RandomKeyRecord(Random& random, int key) {
    const int d = random.Chance(10) ? 0 : random.Int(1, random.Chance(5) ? 140 : 40);
    const int e = random.Chance(10) ? 0 : random.Int(1, random.Chance(5) ? 140 : 60);
    // Equal first parts are common: keys of one style share them.
    const std::string first =
        random.Chance(50) ? std::string(2 * static_cast<std::size_t>(std::min(d, 22)), 'A') +
                                random.HexBytes(d - std::min(d, 22))
                          : random.HexBytes(d);
    // The header holds the key byte, C70A00, the first length, that length plus 10, 00 and the
    // second length, then both parts. With d = 30, half the first parts are 22 bytes of AA
    // followed by 8 random bytes.
    std::string record = "0001" + FormatHex(key, 2) + "C70A00" + FormatHex(d, 2) +
                         FormatHex((d + 10) & 0xFF, 2) + "00" + FormatHex(e, 2) + first +
                         random.HexBytes(e);
    // One record in twenty is cut at any point, even mid-digit or to nothing.
    if (random.Chance(5)) {
        record.resize(static_cast<std::size_t>(random.Int(0, static_cast<int>(record.size()))));
    }
    return random.Damage(record, 3);
}

// Seven tables in ten are just 0000. The rest get up to three byte pairs, up to six entries of
// eight bytes, up to 40 trailing bytes, damage at 5 percent and trailing NULs.
std::string RandomTable(Random& random) {
    std::string table = "0000";
    if (random.Chance(30)) {
        const int pairs = random.Int(0, 3);
        table = FormatHex(pairs, 2);
        for (int i = 0; i < pairs; ++i) {
            table += FormatHex(random.Int(0, 40), 2) + FormatHex(random.Int(0, 40), 2);
        }
        const int entries = random.Int(0, 6);
        table += FormatHex(entries, 2);
        // Counts the bytes up to the end of the entries. For 1 pair and 2 entries that is 1+2+1+16
        // = 20, so the drawn entry bytes run from 0 to 40 and may point past the table's end.
        const int size = static_cast<int>(table.size()) / 2 + 8 * entries;
        for (int i = 0; i < entries; ++i) {
            table += FormatHex(random.Int(0, 40), 2) + FormatHex(random.Int(0, 255), 2) +
                     FormatHex(random.Int(0, size + 20), 2) + "00" +
                     FormatHex(random.Int(0, 6), 2) + FormatHex(random.Int(0, size + 20), 2) +
                     "00" + FormatHex(random.Int(0, 6), 2);
        }
        table += random.HexBytes(random.Int(0, 40));
    }
    return random.Damage(table, 5) + std::string(static_cast<std::size_t>(random.Int(0, 8)), '\0');
}

TEST(TablesRandom, EveryMergedTableCanBeWrittenAndHoldsTheRecord) {
    Random random(77);
    int merges = 0;
    for (int round = 0; round < 300; ++round) {
        std::string table = RandomTable(random);
        for (int step = 0; step < 30; ++step) {
            const int key = random.Int(0, 45);
            const std::string record = RandomKeyRecord(random, key);
            const auto merged = MergeKeyRecord(table, record);
            (void)KeyStatesFromTable(table);
            // A refused merge keeps the old table, so the next record tries the same one.
            if (!merged) {
                continue;
            }
            ++merges;
            ASSERT_EQ(format::CheckKeyCodeTable(*merged), format::TableFault::None) << table << "\n"
                                                                                    << record;
            ASSERT_TRUE(KeyStatesFromTable(*merged).has_value()) << *merged;
            // A merge succeeds only for a record whose parts can be read, so this must hold.
            const auto parts = format::ReadKeyRecordParts(record);
            ASSERT_TRUE(parts.has_value());
            const auto image = format::ParseKeyCodeTable(*merged);
            ASSERT_TRUE(image.has_value());
            const format::KeyCodeTableEntry* found = nullptr;
            // Where a code appears twice, the last entry is the one checked.
            for (const auto& entry : image->entries) {
                if (entry.code == parts->code) {
                    found = &entry;
                }
            }
            if (parts->firstPartBytes == 0 || parts->secondPartBytes == 0) {
                EXPECT_EQ(found, nullptr) << "a record without parts removes its key";
            } else {
                // The entry addresses exactly the record's parts.
                ASSERT_NE(found, nullptr) << table << "\n" << record << "\n" << *merged;
                EXPECT_EQ(found->flags, "CF");
                if (parts->firstPartBytes >= 3) {
                    EXPECT_EQ(image->DataBlock(found->firstOffset, found->firstLength),
                              parts->firstPart);
                }
                EXPECT_EQ(image->DataBlock(found->secondOffset, found->secondLength),
                          parts->secondPart);
            }
            // Merges build on one another, so a table gathers up to 46 keys across its 30 steps.
            table = *merged;
        }
    }
    // At least 1000 of the 9000 attempts must merge, or the damage rates leave the check hollow.
    EXPECT_GT(merges, 1000);
}

TEST(TablesRandom, KeyStateParserTakesAnyText) {
    Random random(5);
    for (int round = 0; round < 3000; ++round) {
        std::string text = RandomTable(random);
        // One text in five is arbitrary bytes, up to 80 of them, instead of a table shape.
        if (random.Chance(20)) {
            text.clear();
            for (int i = random.Int(0, 80); i > 0; --i) {
                text += random.AnyChar();
            }
        }
        const auto entries = KeyStatesFromTable(text);
        if (entries) {
            for (const std::string& entry : *entries) {
                // Every parsed entry has four characters with '|' third, whatever the input.
                ASSERT_EQ(entry.size(), 4u);
                EXPECT_EQ(entry[2], '|');
            }
        }
    }
}

// One well-formed sample per import format, plus a Timings sample with signs and a comma. The
// damage in the test starts from these.
const std::vector<std::pair<TimingFormat, std::string>> kFormatSamples = {
    {TimingFormat::Timings, "9000 4500 560 560 560 1690 560 40000 9000 2250 560"},
    {TimingFormat::Timings, "+9000 -4500 +560 -560, +560 -1690 +560"},
    {TimingFormat::Mode2, "space 16777215\ncarrier 38000\npulse 9000\nspace 4500\npulse 560\n"},
    {TimingFormat::Pronto, "0000 006D 0002 0001 0156 00AB 0015 0015 0015 0E4C 0156 0055"},
    {TimingFormat::Flipper,
     "Filetype: IR signals file\nVersion: 1\n#\nname: A\ntype: raw\nfrequency: 38000\n"
     "duty_cycle: 0.33\ndata: 9000 4500 560 560 560\n"},
};

TEST(TablesRandom, ImportFormatsTakeDamagedText) {
    Random random(11);
    for (int round = 0; round < 4000; ++round) {
        const auto& [format, sample] = kFormatSamples[static_cast<std::size_t>(
            random.Int(0, static_cast<int>(kFormatSamples.size()) - 1))];
        // At 60 percent a sample gets 1.5 changes on average, often none.
        const std::string text = random.Damage(sample, 60);
        // One run in five passes the name A, which the Flipper sample carries; otherwise an empty
        // name.
        const auto imported = ParseMeasuredSignal(text, format, random.Chance(20) ? "A" : "");
        if (!imported) {
            // A refused text must say why.
            EXPECT_FALSE(imported.error().empty());
            continue;
        }
        const int carrier = imported->carrierHz.value_or(kDefaultCarrierHz);
        const auto words = CaptureWordsFromSignal(imported->durationsUs, carrier);
        // A capture accepted from an importable carrier must also convert; with no carrier given,
        // the default is used.
        if (IsImportableCarrier(carrier) && words) {
            EXPECT_TRUE(CaptureToHex(*words).has_value()) << text;
        }
    }
}

}  // namespace
}  // namespace kv::workflow
