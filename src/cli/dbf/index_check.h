// The index half of the check: every item of an index against the key its record gives,
// so that each record stands in the index exactly once and under its own key. The items
// are read in key order and looked up by record number among the keys the table pass
// gathered, so nothing is sorted and one bit per record marks what was seen.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "cli/dbf/ntx_items.h"
#include "cli/dbf/table_check.h"
#include "platform/table/table_error.h"

namespace vq5::dbf_tool {

struct IndexComparison {
    // Lines for the report, the first ones only; `faults` counts them all.
    std::vector<std::string> lines;
    std::uint64_t faults = 0;
    // The records the faults are about (each once, at most kMaxInvolved of them).
    std::vector<std::uint32_t> involved;
    // Set when the walk itself stopped (the file changed under it, or is damaged).
    std::optional<table::TableError> walk_error;
};

inline constexpr std::size_t kMaxInvolved = 100000;

// Compares the index with records 1..records of `table_path`. In a unique index only the
// first record of each key belongs; the others are rightly absent. With `only`, faults about
// other records are passed over (a second look at what a first one found).
IndexComparison compare_index(const NtxItemReader& index, const RecordKeys& keys,
                              std::uint32_t records, const std::string& table_path,
                              std::size_t max_lines,
                              const std::unordered_set<std::uint32_t>* only = nullptr);

}  // namespace vq5::dbf_tool
