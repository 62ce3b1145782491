// The goods and partners of a demo of real size: the demo's own, then made-up ones up to what
// a large wholesaler keeps (a hundred thousand items, a few thousand customers), so the
// maintenance run and the benchmarks work on tables of the size the stations have.
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "cli/demo/demo_catalog.h"

namespace vq5::demo {

struct CatalogueSize {
    std::uint32_t items = 0;      // in all, the demo's own included
    std::uint32_t customers = 0;  // made-up ones, codes 1xxxxx
    std::uint32_t suppliers = 0;  // made-up ones, codes 2xxxxx
};

// A hundred thousand items; customers stay below 10,000 so the record number in the tax
// number order (STR(RECNO(),4)) keeps its four digits.
inline constexpr CatalogueSize kRealCatalogue = {100000, 3000, 500};

// The demo's own items and partners first, then the made-up ones; the same seed gives the
// same catalogue. The texts live as long as the object.
class Catalogue {
  public:
    Catalogue();  // the demo's own only
    Catalogue(const CatalogueSize& size, std::uint32_t seed);
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    std::span<const DemoItem> items() const { return items_; }
    std::span<const DemoPartner> partners() const { return partners_; }

  private:
    const char* keep(std::string text);

    std::deque<std::string> texts_;  // a deque: the texts do not move as it grows
    std::vector<DemoItem> items_;
    std::vector<DemoPartner> partners_;
};

}  // namespace vq5::demo
