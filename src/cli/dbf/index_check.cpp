/*
 * Walks the index items in key order and checks each one against the key that the table pass
 * gathered for its record. Record numbers out of range, records indexed twice and keys that differ
 * are reported during the walk. Records left unseen are reported missing afterwards. In a unique
 * index only the first record holding each key is expected, so a later holder that is indexed is a
 * fault. Every fault goes through one lambda, which applies `only`, counts the fault, keeps up to
 * max_lines lines and keeps up to kMaxInvolved distinct records.
 */
#include "cli/dbf/index_check.h"

#include <unordered_map>

#include "cli/dbf/check_report.h"
#include "cli/dbf/shown_bytes.h"

namespace vq5::dbf_tool {

IndexComparison compare_index(const NtxItemReader& index, const RecordKeys& keys,
                              std::uint32_t records, const std::string& table_path,
                              std::size_t max_lines,
                              const std::unordered_set<std::uint32_t>* only) {
    IndexComparison result;
    const std::string& path = index.path();
    std::unordered_set<std::uint32_t> involved;
    // The line is made only when it is wanted: a badly damaged index yields a fault per record.
    auto fault = [&](std::uint32_t recno, auto make_line) {
        // A record filtered out by `only` is neither counted nor listed, so a second look reports
        // only on the records a first look named.
        if (only != nullptr && only->count(recno) == 0) return;
        ++result.faults;
        if (result.lines.size() < max_lines) result.lines.push_back(make_line());
        // The set keeps `involved` free of repeats: a record indexed three times gives two faults
        // but only one entry.
        if (involved.size() < kMaxInvolved && involved.insert(recno).second)
            result.involved.push_back(recno);
    };
    const std::string table_name = table_path.substr(table_path.find_last_of('/') + 1);

    // Indexed by record number, so slot 0 is unused; 5 records give 6 slots, 0 through 5.
    std::vector<bool> seen(std::size_t{records} + 1, false);
    table::Status walked = index.walk([&](std::string_view key, std::uint32_t recno,
                                          std::uint32_t page) {
        // This test comes before seen[] is touched, because record 0, or a number past the count,
        // would index outside it.
        if (recno == 0 || recno > records) {
            fault(recno, [&] {
                return at_offset(path, page,
                                 "key " + quoted_bytes(key) + " names record " +
                                     std::to_string(recno) + ", but " + table_name + " has " +
                                     std::to_string(records) + " records");
            });
            return;
        }
        // Only the first item of a record is compared with its key; each later item is a fault and
        // goes no further.
        if (seen[recno]) {
            fault(recno, [&] {
                return at_offset(path, page,
                                 "record " + std::to_string(recno) +
                                     " indexed a second time, under " + quoted_bytes(key));
            });
            return;
        }
        seen[recno] = true;
        const std::string_view own = keys.of(recno);
        if (key != own) {
            fault(recno, [&] {
                return at_offset(path, page,
                                 "record " + std::to_string(recno) + " indexed under " +
                                     quoted_bytes(key) + ", but its key is " + quoted_bytes(own));
            });
        }
    });
    // A walk that stopped leaves `seen` incomplete, so no missing-record faults are drawn from it.
    if (!walked) {
        result.walk_error = walked.error();
        return result;
    }

    auto missing = [&](std::uint32_t r) {
        fault(r, [&] {
            return at_offset(path, -1,
                             "record " + std::to_string(r) + " of " + table_name +
                                 " missing from the index (its key " + quoted_bytes(keys.of(r)) +
                                 ")");
        });
    };
    // Without the unique flag, every record from 1 to records must have been seen once.
    if (!index.header().unique) {
        for (std::uint32_t r = 1; r <= records; ++r)
            if (!seen[r]) missing(r);
        return result;
    }
    // A unique index holds the first record of each key and no other.
    std::unordered_map<std::string_view, std::uint32_t> first_of;
    first_of.reserve(records);
    for (std::uint32_t r = 1; r <= records; ++r) {
        // emplace keeps the record already stored for a key. If records 3 and 7 share a key, 3
        // stays in first_of, so 3 must be in the index and 7 must not be.
        const auto placed = first_of.emplace(keys.of(r), r);
        const bool first = placed.second;
        const std::uint32_t first_record = placed.first->second;
        if (first && !seen[r]) missing(r);
        if (!first && seen[r]) {
            fault(r, [&] {
                return at_offset(path, -1,
                                 "record " + std::to_string(r) + " indexed, but record " +
                                     std::to_string(first_record) + " comes first with its key " +
                                     quoted_bytes(keys.of(r)) +
                                     " (a unique index keeps the first)");
            });
        }
    }
    return result;
}

}  // namespace vq5::dbf_tool
