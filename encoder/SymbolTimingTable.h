#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "codestyle/Rounding.h"
#include "encoder/DurationWindow.h"

namespace kv::encoder {

// One entry of the symbol timing table: a signed whole number of microseconds (positive a mark,
// negative a space) with the windows in which the decoders let a captured duration pass for it.
// The windows are worked out when the entry is written, not for every duration tried: the
// extended-precision rounding is the costly part of a decoder's inner loop.
struct SymbolCell {
    bool written = false;  // an entry never written fits no duration
    std::int64_t value = 0;
    std::int64_t magnitude = 0;
    // Whether it may stand where a mark / a space is due: 0 may stand for either.
    bool mark = false;
    bool space = false;
    // Its windows (kNarrowTolerance, kWideTolerance) for each parity of the level counter, empty
    // where the entry may not stand, so that checking a duration against the entry at a level
    // is one window.
    std::array<GroupWindow, 2> narrowAtLevel{};
    std::array<GroupWindow, 2> wideAtLevel{};

    // With the level counter at `parity`: even, a mark is due, odd a space.
    bool LevelFits(std::int64_t parity) const { return (parity & 1) != 0 ? space : mark; }

    const GroupWindow& AtLevel(bool narrowTolerance, std::int64_t parity) const {
        const std::size_t odd = (parity & 1) != 0 ? 1 : 0;
        return narrowTolerance ? narrowAtLevel[odd] : wideAtLevel[odd];
    }

    static SymbolCell Of(std::int64_t microseconds) {
        SymbolCell cell;
        cell.written = true;
        cell.value = microseconds;
        cell.magnitude = codestyle::AbsoluteValue(microseconds);
        cell.mark = microseconds >= 0;
        cell.space = microseconds <= 0;
        const GroupWindow narrow = GroupWindow::Of(WindowFor(cell.magnitude, kNarrowTolerance));
        const GroupWindow wide = GroupWindow::Of(WindowFor(cell.magnitude, kWideTolerance));
        cell.narrowAtLevel = {cell.mark ? narrow : GroupWindow{},
                              cell.space ? narrow : GroupWindow{}};
        cell.wideAtLevel = {cell.mark ? wide : GroupWindow{}, cell.space ? wide : GroupWindow{}};
        return cell;
    }
};

// The durations of a code style's data symbols, as the frame decoders and the key record read
// them: for up to 4 symbols, up to 6 signed durations each, in whole microseconds, with the
// symbol count N and one durations-per-symbol count D shared by all symbols.
//
// The table is never cleared: when a style writes fewer entries than an earlier style did, the
// entries it leaves alone keep the earlier values, and the decoders read them as they are. So the
// table lives as long as the encoder that owns it, across styles and across runs. An entry that
// has never been written has no value.
class SymbolTimingTable {
  public:
    static constexpr int kMaxSymbols = 4;
    static constexpr int kMaxDurations = 6;
    static constexpr int kCells = kMaxSymbols * kMaxDurations;

    // N and D as last written. They come from the library file and are not limited here; readers
    // take ClampedSymbolCount / ClampedDurationCount, which never reach past the table.
    int symbolCount = 0;
    int durationsPerSymbol = 0;

    int ClampedSymbolCount() const { return Clamp(symbolCount, kMaxSymbols); }
    int ClampedDurationCount() const { return Clamp(durationsPerSymbol, kMaxDurations); }

    // Stores `microseconds` at (symbol, index); positions outside the table are ignored.
    void SetEntry(int symbol, int index, std::int64_t microseconds) {
        if (Inside(symbol, index)) {
            SetCellAt(Slot(symbol, index), SymbolCell::Of(microseconds));
        }
    }

    // The entry as the decimal text the decoders were once given; empty when never written or
    // outside the table.
    std::string EntryText(int symbol, int index) const {
        const std::optional<std::int64_t> value = EntryValue(symbol, index);
        return value ? std::to_string(*value) : std::string();
    }

    // The entry's value; none when never written or outside the table.
    std::optional<std::int64_t> EntryValue(int symbol, int index) const {
        if (!Inside(symbol, index) || !cells_[Slot(symbol, index)].written) {
            return std::nullopt;
        }
        return cells_[Slot(symbol, index)].value;
    }

    // The entry with its windows; only for symbol < kMaxSymbols and index < kMaxDurations.
    const SymbolCell& Cell(int symbol, int index) const { return cells_[Slot(symbol, index)]; }

    // The same by slot (symbol × kMaxDurations + index), for copying whole entries.
    const SymbolCell& CellAt(int slot) const { return cells_[static_cast<std::size_t>(slot)]; }
    void SetCellAt(int slot, const SymbolCell& cell) {
        cells_[static_cast<std::size_t>(slot)] = cell;
        const std::uint32_t bit = 1U << slot;
        longEntries_ =
            cell.magnitude > kLargestGroupValue ? longEntries_ | bit : longEntries_ & ~bit;
    }

    // Whether an entry of the first `symbols` symbols, within their first `durations`, is longer
    // than a capture group can hold; both counts as clamped to the table.
    bool HoldsLongEntry(int symbols, int durations) const {
        // The first bit of each of the first `symbols` rows of slots; a row's bits for its first
        // `durations` entries, multiplied by it, stand in every one of those rows.
        static constexpr std::array<std::uint32_t, kMaxSymbols + 1> kRowStarts = {
            0, 1U, 1U | 1U << kMaxDurations, 1U | 1U << kMaxDurations | 1U << 2 * kMaxDurations,
            1U | 1U << kMaxDurations | 1U << 2 * kMaxDurations | 1U << 3 * kMaxDurations};
        const std::uint32_t perSymbol = (1U << durations) - 1;
        const std::uint32_t within = perSymbol * kRowStarts[static_cast<std::size_t>(symbols)];
        return (longEntries_ & within) != 0;
    }

    static constexpr int Slot(int symbol, int index) { return symbol * kMaxDurations + index; }

  private:
    static bool Inside(int symbol, int index) {
        return symbol >= 0 && symbol < kMaxSymbols && index >= 0 && index < kMaxDurations;
    }
    static int Clamp(int count, int limit) {
        return count < 0 ? 0 : (count > limit ? limit : count);
    }

    std::array<SymbolCell, kCells> cells_{};
    std::uint32_t longEntries_ = 0;  // bit = slot: the entries longer than kLargestGroupValue
};

}  // namespace kv::encoder
