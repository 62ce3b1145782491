// Operations over many records of a work area, each under a condition: walking them, counting
// them, copying them to a new table, appending them from another table by field name, summing
// groups of equal keys into a new table; and emptying or packing a table.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/table/work_areas.h"

namespace vq5::table {

// Which records an operation takes, in the area's order and past its hidden records.
struct Scope {
    RecordPredicate condition = nullptr;        // records failing it are passed over (FOR)
    RecordPredicate while_condition = nullptr;  // the walk ends at the first failing (WHILE)
    bool rest = false;                          // from the current record instead of the top (REST)
};

// Called on each record taken; it may change the record but must not move the area. A result
// other than ok ends the walk with that result. What it changes in the record reaches the
// area's open indexes after each call.
using RecordAction = std::function<Status(Table&)>;

// Walks the records of the scope in the area's order (its controlling index, or physical
// order); the area ends on the end of the table (or where the WHILE condition failed).
Status for_each(Area& area, const Scope& scope, const RecordAction& action);

Result<std::uint64_t> count_records(Area& area, const Scope& scope);

// Copies the records of the scope into a new table at `path` (replacing one that exists) with
// the named fields of the source, in the order given, or every field when the list is empty.
// Memo texts are copied into the new table's own memo file; a copied record keeps its deleted
// flag (it only shows when deleted records are not hidden).
Status copy_to(Area& source, const std::string& path, const std::vector<std::string>& fields,
               const Scope& scope = {}, const Clock* clock = nullptr);

// One attempt to append a blank record to the target, making it current (and locked when
// shared). Fault::busy means "could not now": the record is skipped and counted.
using AppendAttempt = std::function<Status(Table&)>;

struct AppendCounts {
    std::uint64_t appended = 0;
    std::uint64_t skipped = 0;  // records whose append attempt answered busy
};

// Appends the records of the scope of `source` to the table of `target`, field by field where
// a name exists in both: texts cut or padded to the target's width, numbers written again in
// the target's width and decimals ('*' when they do not fit). A field whose kind (text,
// number, date, logical; memo counts as text) differs between the two is left blank. The
// default attempt is a single Table::append_blank. Each appended record goes into the
// target area's open indexes once it is filled.
Result<AppendCounts> append_from(Area& target, Area& source, const Scope& scope = {},
                                 const AppendAttempt& append = {});

// The key of a record for total_to: records in a row with equal keys form one group.
using RecordKey = std::function<Value(const Table&)>;

// Writes one record per group of consecutive records with equal key (the source is expected in
// key order) into a new table at `path` with the source's fields less its memo fields: the
// numeric fields named in `sum_fields` (every numeric field when nullopt) hold the group's sum,
// every other field the group's first record.
Status total_to(Area& source, const std::string& path, const RecordKey& key,
                const std::optional<std::vector<std::string>>& sum_fields, const Scope& scope = {},
                const Clock* clock = nullptr);

// The layout total_to writes: the source's fields less its memo fields.
std::vector<FieldDef> total_layout(const Table& source);

// The same groups appended to an open table of total_layout(source) (a replacement's new
// table); gives the number of groups written.
Result<std::uint64_t> total_into(Table& target, Area& source, const RecordKey& key,
                                 const std::optional<std::vector<std::string>>& sum_fields,
                                 const Scope& scope = {});

// Removes every record; the table must be open exclusively. The area's open indexes are built
// again (empty).
Status zap(Area& area);
// Removes the records carrying the deleted flag; exclusive only. The area's open indexes are
// built again. Ends on the top record.
Status pack(Area& area);

}  // namespace vq5::table
