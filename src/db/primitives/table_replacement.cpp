/*
 * Carries out the whole-table replacements declared beside it. Each DOS table name is resolved to
 * a path and handed to the engine's table::replace_table or table::replace_tables as a
 * Replacement, stamped with this station's number and a free scratch work area from 88 to 98.
 * replace_by_totals and replace_by_copy only build a layout and a fill callback and then go
 * through replace_table. Failures are told through say_table_fault and returned as false, except a
 * lack of a free scratch area, which throws. A creation trace line is written only after success.
 */
#include "db/primitives/table_replacement.h"

#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "platform/runtime/errors.h"
#include "state/station.h"

namespace vq5::db {

namespace {

// The new table is written in a scratch area, as TWORZ's scratch tables are.
constexpr int kFirstScratchArea = 88;
constexpr int kLastScratchArea = 98;

}  // namespace

bool replace_table(Session& s, std::string_view table, const std::vector<table::FieldDef>& fields,
                   const table::ReplacementFill& fill, int old_area, CallSite site) {
    return replace_table_taking_in(s, table, fields, fill, old_area, {}, site);
}

bool replace_table_taking_in(Session& s, std::string_view table,
                             const std::vector<table::FieldDef>& fields,
                             const table::ReplacementFill& fill, int old_area,
                             const std::vector<std::string>& taken_in, CallSite site) {
    const std::string file = table_file_name(table);
    // Resolution comes first: a name that cannot be resolved is reported as not_found, with the
    // resolver's message, before any scratch area is looked for.
    const fs::Result<std::string> path = s.paths().resolve(file);
    if (!path)
        return say_table_fault(
            s, file, table::make_fault(table::Fault::not_found, file, path.error().message));
    // Running out of scratch areas throws instead of returning false, so it reaches callers as an
    // exception, not as a table fault the station is told.
    const std::optional<int> scratch = s.areas().first_free(kFirstScratchArea, kLastScratchArea);
    if (!scratch) throw RuntimeError("no free work area among 88 to 98 to replace " + file);

    std::vector<std::string> leaves;
    for (const std::string& name : taken_in) {
        const fs::Result<std::string> taken = s.paths().resolve(name);
        if (!taken) return say_table_fault(s, name, table::make_fault(table::Fault::not_found, name,
                                                                       taken.error().message));
        // Only the last path component is kept, e.g. "/data/26/12/dow_wz.dbf" gives "dow_wz.dbf";
        // without a slash, npos + 1 wraps to 0 and the whole path is kept.
        leaves.push_back(taken.value().substr(taken.value().find_last_of('/') + 1));
    }
    // The third member, the station number as STR2 gives it, is the own mark for the new table
    // written beside the old one; replace_tables uses the same mark to work out that file's path.
    const table::Replacement replacement{path.value(),
                                         fields,
                                         STR2(state::station_number(s.vars())),
                                         *scratch,
                                         old_area,
                                         std::move(leaves)};
    const table::Status replaced = table::replace_table(s.areas(), replacement, fill, &s.clock());
    if (!replaced) return say_table_fault(s, file, replaced.error());
    if (is_traced_table(table)) write_creation_trace(s, creation_trace_line(s, table, site));
    return true;
}

bool replace_tables(Session& s, const std::vector<TableReplacement>& tables, CallSite site) {
    // One scratch area serves every table of the set, and any name that cannot be resolved returns
    // before the engine is called, so no table is touched.
    const std::optional<int> scratch = s.areas().first_free(kFirstScratchArea, kLastScratchArea);
    if (!scratch) throw RuntimeError("no free work area among 88 to 98 to replace tables");
    std::vector<table::Replacement> replacements;
    std::vector<table::ReplacementFill> fills;
    for (const TableReplacement& t : tables) {
        const std::string file = table_file_name(t.table);
        const fs::Result<std::string> path = s.paths().resolve(file);
        if (!path)
            return say_table_fault(
                s, file, table::make_fault(table::Fault::not_found, file, path.error().message));
        replacements.push_back({path.value(),
                                t.fields,
                                STR2(state::station_number(s.vars())),
                                *scratch,
                                t.old_area,
                                {}});
        fills.push_back(t.fill);
    }
    const table::Status replaced =
        table::replace_tables(s.areas(), replacements, fills, &s.clock());
    if (!replaced) {
        // Name the table the fault is about, as the station knows it.
        std::string named = tables.empty() ? std::string() : table_file_name(tables.front().table);
        // The fault names a file, which is compared with each table's path, its fresh copy and
        // both memo paths, so a memo fault is still named by its table; the last match wins, and
        // with none the first table is named.
        for (std::size_t i = 0; i < tables.size(); ++i) {
            const std::string& path = replacements[i].path;
            const std::string fresh = table::replacement_path(path, replacements[i].own_mark);
            for (const std::string& f :
                 {path, fresh, table::memo_path_for(path), table::memo_path_for(fresh)}) {
                if (replaced.error().file == f) named = table_file_name(tables[i].table);
            }
        }
        return say_table_fault(s, named, replaced.error());
    }
    for (const TableReplacement& t : tables) {
        if (is_traced_table(t.table))
            write_creation_trace(s, creation_trace_line(s, t.table, site));
    }
    return true;
}

bool replace_by_totals(Session& s, std::string_view table, int area, const table::RecordKey& key,
                       const std::optional<std::vector<std::string>>& sums, CallSite site) {
    table::Area& source = s.areas().area(area);
    // The fill holds the source area by reference and runs inside replace_table while that area is
    // still open, totalling its records into the fresh table.
    const table::ReplacementFill fill = [&](table::Area& fresh) {
        return table::total_into(fresh.table(), source, key, sums);
    };
    // Passing area as old_area lets the engine close it before the rename on success; on failure
    // it is closed just below.
    if (replace_table(s, table, table::total_layout(source.table()), fill, area, site)) return true;
    // The step has failed and said so already; the old table only goes back to the disk as it
    // was, with what the step wrote in it before.
    (void)s.areas().close(area);
    return false;
}

bool replace_by_copy(Session& s, std::string_view table, int source, CallSite site) {
    table::Area& from = s.areas().area(source);
    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        // The fill returns the number of records meant, taken from count_records on the source
        // before the append; the append's own counts are only checked for failure.
        table::Result<std::uint64_t> meant = table::count_records(from, {});
        if (!meant) return meant.error();
        table::Result<table::AppendCounts> copied = table::append_from(fresh, from, {});
        if (!copied) return copied.error();
        return meant.value();
    };
    // With old_area 0 no area is closed, so the source stays open.
    return replace_table(s, table, layout_of(from.table()), fill, 0, site);
}

std::vector<table::FieldDef> layout_of(const table::Table& t) {
    std::vector<table::FieldDef> fields;
    for (const table::Field& f : t.fields()) fields.push_back({f.name, f.type, f.width, f.decimals});
    return fields;
}

}  // namespace vq5::db
