// The table half of the check: the header's record count against the file size, the memo
// file's bounds, and the keys each paired index should hold (gathered by the pass over
// the records, record_scan.h).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/dbf/check_report.h"
#include "cli/dbf/field_check.h"
#include "platform/table/bulk_memory.h"
#include "platform/table/key_expr.h"
#include "platform/table/table.h"

namespace vq5::dbf_tool {

// The keys an index should hold, one per record, gathered by the pass: record r's key
// stands at (r - 1) * key_size. The room is a bulk block (tens of megabytes for a month's
// lines, looked up by record number in index order), not filled first: the pass writes every
// key before any is read.
struct RecordKeys {
    const table::KeyExpr* key = nullptr;  // giving key_size bytes
    std::size_t key_size = 0;

    void make_room(std::uint32_t records) {
        bytes_ = table::make_bulk<char>(std::size_t{records} * key_size);
    }
    void release() { bytes_.reset(); }
    char* at(std::uint32_t recno) { return bytes_.get() + std::size_t{recno - 1} * key_size; }
    std::string_view of(std::uint32_t recno) const {
        return std::string_view(bytes_.get() + std::size_t{recno - 1} * key_size, key_size);
    }

  private:
    table::BulkArray<char> bytes_;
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

// The memo file's size and next free block as they are now; nullopt when its header cannot
// be read (nothing reported: for a second look at a pointer that seemed out of bounds).
std::optional<MemoBounds> memo_bounds_now(const std::string& memo_path);

}  // namespace vq5::dbf_tool
