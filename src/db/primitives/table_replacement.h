// Replacing a table of the data directory as a whole, the one way every step does it: the
// engine's safe replacement (written beside under this station's own name, counted, flushed,
// renamed over the old table), the creation trace of the period document tables, and the
// station told which table failed and why.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/primitives/creation_trace.h"
#include "platform/session/session.h"
#include "platform/table/table_ops.h"
#include "platform/table/table_replace.h"

namespace vq5::db {

// Replaces `table` (a DOS name without ".dbf", e.g. "26\12\dow") by a table of `fields` that
// `fill` writes, giving the number of records it meant to write. The old table open in
// `old_area` (0: none is open) is closed before the new one takes its name; the current work
// area stays selected. True when the new table took its place. False, after say_table_fault
// named the table, with the old table exactly as it was and nothing left beside it.
bool replace_table(Session& s, std::string_view table, const std::vector<table::FieldDef>& fields,
                   const table::ReplacementFill& fill, int old_area = 0,
                   CallSite site = CallSite::here());

// Replaces `table`, open alone in work area `area`, by one record per group of records with
// equal `key` in the area's order (table::total_into): the numeric fields `sums` hold the
// group's sums (every numeric field when nullopt), the others the group's first record. The
// same failures and message as replace_table; the area is closed either way.
bool replace_by_totals(Session& s, std::string_view table, int area, const table::RecordKey& key,
                       const std::optional<std::vector<std::string>>& sums,
                       CallSite site = CallSite::here());

// The same, for a new table that also takes in the records of other files of the table's
// folder (`taken_in`: DOS names, e.g. "26\12\dow_wz.dbf"): they are removed as one step with
// the rename (a run ended between the two is finished by the next one), and stay when the
// replacement fails.
bool replace_table_taking_in(Session& s, std::string_view table,
                             const std::vector<table::FieldDef>& fields,
                             const table::ReplacementFill& fill, int old_area,
                             const std::vector<std::string>& taken_in,
                             CallSite site = CallSite::here());

// One table of a set replaced together: as replace_table's arguments.
struct TableReplacement {
    std::string table;  // a DOS name without ".dbf"
    std::vector<table::FieldDef> fields;
    table::ReplacementFill fill;
    int old_area = 0;
};

// Replaces tables that only make sense together (a month's lines and headers) as one: all new
// tables are written first and take their places in one move. True when all did. False, after
// say_table_fault named the table that failed, with every old table exactly as it was.
bool replace_tables(Session& s, const std::vector<TableReplacement>& tables,
                    CallSite site = CallSite::here());

// Replaces `table` by a copy of the table open in work area `source` (a portable computer's
// table brought back): its layout and its visible records. The same failures and message as
// replace_table; the source stays open.
bool replace_by_copy(Session& s, std::string_view table, int source,
                     CallSite site = CallSite::here());

// The layout of an open table, for a replacement that keeps it (a pack, a trim, an archive that
// grows).
std::vector<table::FieldDef> layout_of(const table::Table& t);

}  // namespace vq5::db
