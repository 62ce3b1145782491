// The memo half of a table check that looks into the memo file itself: every memo a record
// points at must end (0x1A) before the block where the next memo begins, else its reader
// runs on into another record's memo (or into what the next memo written will overwrite).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/dbf/check_report.h"
#include "cli/dbf/field_check.h"

namespace vq5::dbf_tool {

// A memo pointer the pass over the records found inside the memo file's bounds.
struct MemoStart {
    std::uint32_t block = 0;
    std::uint32_t recno = 0;
    std::string field;
};

// Reads the memo file and reports, for every memo named in `starts`, one that has no end
// mark before the next memo's first block (or the next free block).
void check_memo_ends(const std::string& memo_path, const MemoBounds& bounds,
                     std::vector<MemoStart> starts, CheckReport& report);

}  // namespace vq5::dbf_tool
