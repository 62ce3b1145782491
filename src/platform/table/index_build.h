// Indexing a table from scratch: the key expression evaluated for every record, the keys
// sorted and written as a new index file in one pass.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/table/key_expr.h"
#include "platform/table/ntx_format.h"

namespace vq5::table {

// Positions the table on a record and returns it as the key expression reads it; nullptr
// when the record cannot be read.
using RecordAt = std::function<const RecordSource*(std::uint32_t recno)>;

// Writes the index file for records 1..record_count (every record, deleted ones too: the
// deleted flag is honoured when moving, not in the index). With `unique`, only the first
// record of each key is indexed.
Status build_index(const std::string& path, const KeyExpr& key, bool unique,
                   std::uint32_t record_count, const RecordAt& record_at);

}  // namespace vq5::table
