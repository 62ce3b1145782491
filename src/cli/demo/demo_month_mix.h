// The documents of a month a stock-card recomputation works on: items kept in warehouses 1 to
// 3, documents of about 25 lines of every kind the recomputation posts (sales invoices,
// releases, the till, deliveries, some of them in a foreign currency, the opening balance,
// transfers between the warehouses, corrections of sales and purchases, the stocktaking),
// dated across the month, and a few lines the recomputation's checks delete (dated in another
// month, or without the register of their partner). Drawn document by document, so a month of
// a million lines never stands in memory; the same seed gives the same documents.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "cli/demo/demo_catalog.h"
#include "cli/demo/demo_rng.h"
#include "platform/runtime/date.h"

namespace vq5::demo {

// What makes a line one the checks delete.
enum class LineFlaw { none, other_month, blank_kto };

struct MixLine {
    std::size_t item;  // in the catalogue
    double quantity;
    LineFlaw flaw = LineFlaw::none;
};

struct MixDocument {
    DemoTypeNo type;
    char warehouse;     // '1'..'3'
    char target = ' ';  // a transfer's receiving warehouse
    double rate = 0;    // KURS of a delivery in a foreign currency, else 0
    JulianDay day = 0;
    std::vector<MixLine> lines;
};

// Whether the item of catalogue position `item` is kept in warehouse `w`: every item in
// warehouse 1, every fifth also in 2, every tenth (another one) also in 3.
bool kept_in(std::size_t item, char w);

class MonthMix {
  public:
    // `lines` in all, over `items` (which must outlive the mix), dated from `first` to `last`.
    MonthMix(std::span<const DemoItem> items, std::uint32_t lines, JulianDay first, JulianDay last,
             std::uint32_t seed);

    // The next document; false when all lines are drawn.
    bool next(MixDocument& d);

    // The lines the checks will delete, of each kind.
    std::uint32_t flawed_each() const { return flawed_each_; }

  private:
    DemoTypeNo pick_type();
    double quantity(std::size_t item, DemoTypeNo type);
    LineFlaw flaw_of(std::uint32_t line) const;

    std::span<const DemoItem> items_;
    std::vector<std::size_t> kept_[3];  // catalogue positions by warehouse
    std::uint32_t lines_;
    std::uint32_t drawn_ = 0;
    std::uint32_t flawed_each_;
    std::uint32_t stride_;
    JulianDay first_, last_;
    Rng rng_;
};

}  // namespace vq5::demo
