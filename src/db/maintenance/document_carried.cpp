/*
 * Takes a station's carried delivery notes into the month's document table by writing that table
 * anew. The fill callback copies the month's records, then the carried ones, and renumbers the
 * carried ones when the month begins with a delivery note. The carried file is opened in its own
 * work area 199 while the month's table stays in the caller's area. That area's number and alias
 * are kept so the table can be opened there again, alone, after the replacement.
 */
#include "db/maintenance/document_carried.h"

#include <cstdint>
#include <string>

#include "db/maintenance/document_rebuild.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"
#include "platform/table/table_ops.h"

namespace vq5::db {

namespace {

// Carried documents are numbered above every number a month gives out.
constexpr double kCarriedNumberBase = 10000000;
constexpr int kNumberWidth = 8;
constexpr int kCarriedArea = 199;

// The carried records from `first` on get their numbers above the month's.
table::Status number_above_the_month(table::Table& t, std::uint32_t first) {
    const std::optional<int> nrd = t.field_index("NRD");
    if (!nrd) return {};
    // Records run from `first`, the first carried record, to the last known one, so the month's
    // own copies keep their NRD; a text NRD of "7" becomes "10000007".
    for (std::uint32_t r = first; r <= t.known_count(); ++r) {
        if (table::Status s = t.go_to(r); !s) return s;
        const double number = VAL(t.text("NRD")).as_number();
        if (table::Status s =
                t.set(*nrd, Value::text(number_text(kCarriedNumberBase + number, kNumberWidth, 0)));
            !s) {
            return s;
        }
    }
    // One commit after the loop writes all the new numbers; a failure at any record returns before
    // it.
    return t.commit();
}

}  // namespace

bool take_carried_documents(Session& s, std::string_view hh, std::string_view table) {
    const std::string carried = in_folder(hh, std::string(table) + "_wz");
    if (!fs::file_exists(s.paths(), carried + ".dbf") || FILE_X(s, "tylko.fan")) return true;
    table::WorkAreas& areas = s.areas();
    const int number = areas.current_number();
    table::Area& area = areas.current();
    // With nothing open in the current area there is no month table to replace, and the step
    // passes.
    if (!area.in_use()) return true;
    const std::string alias = area.alias();

    // A month that begins with a delivery note has numbers the carried documents would meet.
    if (table::Status s_top = area.go_top(); !s_top) {
        return say_table_fault(s, in_folder(hh, table) + ".dbf", s_top.error());
    }
    // Only the first record decides: if its RD starts with "WZ", every carried NRD is moved above
    // the month's range.
    const bool renumber = !area.eof() && begins_with(area.table().text("RD"), "WZ");

    areas.select(kCarriedArea);
    const bool opened = NET_USE(s, carried, "yy", false, 1);
    // The caller's area is selected again before the check, so a failed open leaves the current
    // area as it was.
    areas.select(number);
    if (!opened) return false;
    table::Area& from = areas.area(kCarriedArea);

    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        std::uint64_t meant = 0;
        {
            // The month's records as they are, those marked deleted too.
            DeletedShown shown(areas);
            // This count is taken with deleted records shown, matching what append_from copies in
            // the same scope; the scope closes before the carried file is read.
            table::Result<std::uint64_t> held = table::count_records(area, {});
            if (!held) return held.error();
            table::Result<table::AppendCounts> copied = table::append_from(fresh, area, {});
            if (!copied) return copied.error();
            meant = held.value();
        }
        table::Result<std::uint64_t> brought = table::count_records(from, {});
        if (!brought) return brought.error();
        // This is the record number the first carried record gets in the fresh table, right after
        // the month's copies.
        const std::uint32_t first = fresh.table().known_count() + 1;
        table::Result<table::AppendCounts> appended = table::append_from(fresh, from, {});
        if (!appended) return appended.error();
        if (renumber) {
            if (table::Status s_num = number_above_the_month(fresh.table(), first); !s_num) {
                return s_num.error();
            }
        }
        // The fill reports how many records it meant to write: the month's count plus the carried
        // count.
        return meant + brought.value();
    };
    const bool replaced =
        replace_table_taking_in(s, in_folder(hh, table), layout_of(area.table()), fill, number,
                                {carried + ".dbf"});
    (void)areas.close(kCarriedArea);  // read only
    areas.select(number);
    if (!replaced) return false;
    // The table is opened alone under the alias saved before the replacement, in the caller's area
    // selected above.
    return NET_USE(s, in_folder(hh, table), alias, true, kStepAttempts);
}

}  // namespace vq5::db
