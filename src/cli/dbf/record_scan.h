// One pass over a table's records, cut into slices that run side by side: each slice reads
// its records straight from the file in blocks, checks their fields and puts the keys of
// the paired indexes in place. What the slices found is handed to the report afterwards in
// record order, so the report reads as if one reader had gone from the first record to the
// last; each slice keeps only the first lines of what it found and counts the rest, so a
// table damaged throughout costs no more memory than a sound one.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/dbf/check_report.h"
#include "cli/dbf/field_check.h"
#include "cli/dbf/memo_ends.h"
#include "cli/dbf/record_items.h"
#include "cli/dbf/table_check.h"
#include "platform/table/dbf_format.h"
#include "platform/table/record_bytes_source.h"
#include "platform/table/table.h"

namespace vq5::dbf_tool {

struct ScanRequest {
    table::dbf::Header header;  // as check_table_size read it: where the records lie
    bool check_fields = true;
    // Memo pointers are checked against these; a pointer past them is checked once more
    // against a fresh look at the memo file, since a station may have just added a memo.
    std::optional<MemoBounds> memo;
    std::string memo_path;
    std::vector<RecordKeys*> keys;
    // Indexes whose items were placed by record on their walk: each record's key is compared
    // with the index's on the way (only those complete() are given).
    struct Match {
        const table::KeyExpr* key = nullptr;
        RecordItems* items = nullptr;
    };
    std::vector<Match> matches;
};

class RecordScan {
  public:
    // Records 1..count of the open table `t`; the keys in the request must have room for
    // `count` keys.
    RecordScan(const table::Table& t, std::uint32_t count, const ScanRequest& request);
    ~RecordScan();
    RecordScan(const RecordScan&) = delete;
    RecordScan& operator=(const RecordScan&) = delete;

    std::size_t slices() const { return slices_.size(); }
    // Safe to run for different slices at once, on any thread.
    void run_slice(std::size_t i);
    // Records read so far by all slices, for the progress line.
    std::uint64_t records_done() const { return done_.load(std::memory_order_relaxed); }

    // Once every slice ran: reports what the slices found, in record order. False when a
    // record could not be read (reported as the table not checked).
    bool finish(CheckReport& report);
    // The memo pointers found inside the memo file's bounds, for check_memo_ends.
    std::vector<MemoStart> memo_starts() const;

  private:
    struct Line {
        Severity severity;
        std::string text;
    };
    struct Slice {
        std::uint32_t first = 0;
        std::uint32_t last = 0;
        std::vector<Line> lines;  // the first ones only
        std::uint64_t more_faults = 0;
        std::uint64_t more_notes = 0;
        std::string unreadable;  // why the slice stopped, empty when it read all its records
        std::vector<MemoStart> memos;
    };

    void check_record(Slice& slice, std::uint32_t recno, std::string_view record,
                      std::optional<MemoBounds>& memo, table::RecordBytesSource& source) const;
    void add(Slice& slice, Severity severity, std::string text) const;

    const table::Table& table_;  // its field layout only, for the keys of other shapes
    const std::string path_;
    std::vector<const table::Field*> typed_;  // the fields that are not text
    const ScanRequest& request_;
    const std::uint32_t count_;
    int fd_ = -1;
    std::string open_error_;
    std::vector<Slice> slices_;
    std::atomic<std::uint64_t> done_{0};
};

}  // namespace vq5::dbf_tool
