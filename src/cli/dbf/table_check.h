// The table half of the check: the header's record count against the file size, and one
// pass over the records that checks every field and gathers the keys each paired index
// should hold. Records are read in blocks, so the pass runs in bounded memory however
// large the table; only the gathered keys grow with it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/dbf/check_report.h"
#include "cli/dbf/field_check.h"
#include "cli/dbf/key_plan.h"
#include "cli/dbf/progress.h"
#include "platform/table/key_expr.h"
#include "platform/table/table.h"

namespace vq5::dbf_tool {

// The keys an index should hold, one per record, gathered by the pass: record r's key
// stands at (r - 1) * key_size.
struct RecordKeys {
    const table::KeyExpr* key = nullptr;
    std::optional<KeyPlan> plan;  // the same key read from the record bytes, where it can be
    std::size_t key_size = 0;
    std::string bytes;

    std::string_view of(std::uint32_t recno) const {
        return std::string_view(bytes).substr((recno - 1) * key_size, key_size);
    }
};

// Puts the key of the table's current record into keys (at the current record's place).
void gather_key(RecordKeys& keys, const table::Table& table, const table::RecordSource& record);

// Compares the header's record count with what the file holds. A count past the end is
// damage; whole records after the counted ones are an append that was interrupted or is
// under way, and only noted. Gives the header as read (nullopt when it could not be read;
// the table's open reports a header that cannot be right).
std::optional<table::dbf::Header> check_table_size(const std::string& path, CheckReport& report);

// The memo file's size and next free block; nullopt (with the fault reported) when its
// header cannot be read.
std::optional<MemoBounds> read_memo_bounds(const std::string& memo_path, CheckReport& report);

struct ScanRequest {
    table::dbf::Header header;  // as check_table_size read it: where the records lie
    bool check_fields = true;
    // Memo pointers are checked against these; a pointer past them is checked once more
    // against a fresh look at the memo file, since a station may have just added a memo.
    std::optional<MemoBounds> memo;
    std::string memo_path;
    std::vector<RecordKeys*> keys;
};

// Reads records 1..count of the open table in file order. False when a record could not be
// read (reported as the table not checked).
bool scan_records(table::Table& table, std::uint32_t count, ScanRequest& request,
                  CheckReport& report, Progress& progress);

}  // namespace vq5::dbf_tool
