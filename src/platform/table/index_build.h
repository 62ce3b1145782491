// Indexing a table from scratch: the keys of every index of the table gathered in one pass
// over its records, each index's keys sorted and written as a new index file. The pass runs
// in slices side by side on the machine's processors where every key reads this table alone,
// and the indexes are sorted and written side by side too; progress is told on the calling
// thread only (it alone draws on the console).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/table/key_expr.h"
#include "platform/table/ntx_format.h"
#include "platform/table/table.h"

namespace vq5::table {

// Positions the table on a record and returns it as the key expression reads it; nullptr
// when the record cannot be read.
using RecordAt = std::function<const RecordSource*(std::uint32_t recno)>;

// Records gathered so far of those the build reads, called now and then on the caller's
// thread.
using BuildProgress = std::function<void(std::uint32_t done, std::uint32_t total)>;

struct IndexBuild {
    std::string path;
    const KeyExpr* key = nullptr;
    bool unique = false;  // only the first record of each key is indexed
};

// Writes the index file for records 1..record_count (every record, deleted ones too: the
// deleted flag is honoured when moving, not in the index).
Status build_index(const std::string& path, const KeyExpr& key, bool unique,
                   std::uint32_t record_count, const RecordAt& record_at);

// Writes every index file of `builds` for the records the table holds, reading each record
// once. `record` is the table's current record as the keys were compiled against it (with
// the other areas a key may name); a key that names another area has the table moved record
// by record through it, the others read the file in blocks. Every index is tried; the first
// failure is returned (the indexes that failed stay as they were).
Status build_indexes(Table& table, const RecordSource& record,
                     const std::vector<IndexBuild>& builds, const BuildProgress& progress = {});

}  // namespace vq5::table
