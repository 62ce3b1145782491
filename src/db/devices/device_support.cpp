/*
 * Helpers the device jobs share. month_folder finds the run's folder, create_when_missing makes a
 * table from its layout only when the .dbf is absent, and rebuild_into_layout copies the chosen
 * records of the open table into a fresh one through replace_table and then opens it under the
 * caller's alias. The site the layouts are judged by is read with an empty month.
 */
#include "db/devices/device_support.h"

#include "db/catalog/site_reader.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "db/sign_on/company_table.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"

namespace vq5::db::devices {

std::string month_folder(Session& s) {
    const std::string hh = state::text_of(s.vars(), "HH");
    // An HH of only spaces counts as unset.
    if (!trim(hh).empty()) return hh;
    const std::string bmr = pad_right(company_text(s, "BMR"), 5);
    // BMR "03.24" gives substr(3,2) "24" and substr(0,2) "03", so the folder is "24\03".
    return bmr.substr(3, 2) + "\\" + bmr.substr(0, 2);
}

bool create_when_missing(Session& s, std::string_view table, const Layout& layout) {
    if (fs::file_exists(s.paths(), std::string(table) + ".dbf")) return true;
    return create_from_layout(s, table, layout, read_site(s, ""));
}

bool rebuild_into_layout(Session& s, std::string_view table, std::string_view alias,
                         const Layout& layout, int attempts, KeepRecord keep) {
    table::WorkAreas& areas = s.areas();
    const int number = areas.current_number();
    table::Area& old = areas.current();
    if (!old.in_use()) return false;
    const JulianDay today = s.clock().today();
    table::Scope scope;
    // The condition captures today once, so every record is judged against the same day.
    scope.condition = [keep, today](const table::Table& t) {
        return !t.deleted() && (keep == nullptr || keep(t, today));
    };
    // Physical order: the notes keep the order they were written in.
    (void)old.set_order(0);  // a choice of order, nothing written
    // The fill reports how many records the scope matches, counted before the append, rather than
    // what append_from reports.
    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        table::Result<std::uint64_t> meant = table::count_records(old, scope);
        if (!meant) return meant.error();
        table::Result<table::AppendCounts> appended = table::append_from(fresh, old, scope);
        if (!appended) return appended.error();
        return meant.value();
    };
    const bool replaced =
        replace_table(s, table, layout_fields(layout, read_site(s, "")), fill, number);
    // The area is selected again whether or not the replacement worked, so the caller finds the
    // same area current.
    areas.select(number);
    if (!replaced) return false;
    return NET_USE(s, table, alias, true, attempts);
}

}  // namespace vq5::db::devices
