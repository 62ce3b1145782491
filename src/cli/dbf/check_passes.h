// How many passes a check makes over one table, and which indexes' keys each pass gathers.
// The keys of every index compared are held in memory while their pass reads the table; a
// table with many indexes over many records would not fit at once, so the indexes are
// shared among passes, each holding no more keys than the budget.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vq5::dbf_tool {

// One index of the table as the planner sees it.
struct PassJob {
    std::size_t key_size = 0;  // bytes of one key
    bool compare = false;        // its records are compared (else no keys are gathered for it)
};

// The jobs (as positions in the list given) each pass takes, in the order given. There is
// always a first pass, which also checks the fields, even when no index is compared. A pass
// takes jobs while their keys (key_size * count) fit in the budget; an index whose keys alone
// exceed it still gets a pass of its own rather than none.
std::vector<std::vector<std::size_t>> plan_passes(const std::vector<PassJob>& jobs,
                                                  std::uint32_t count, std::uint64_t budget);

}  // namespace vq5::dbf_tool
