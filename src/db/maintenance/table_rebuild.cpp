#include "db/maintenance/table_rebuild.h"

#include "db/primitives/add_rec.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/structure_description.h"
#include "db/primitives/table_replacement.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kSourceArea = 199;
constexpr double kAppendSeconds = 1.0;

// The folder part of a DOS name, with its separator ("26\12\" for "26\12\as"), or "".
std::string folder_of(std::string_view name) {
    const std::size_t cut = name.find_last_of("\\/");
    return cut == std::string_view::npos ? std::string() : std::string(name.substr(0, cut + 1));
}

std::string leaf_of(std::string_view name) {
    const std::size_t cut = name.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

}  // namespace

bool APPEND_FROM(Session& s, std::string_view file) {
    const std::string dbf = std::string(file) + ".dbf";
    if (!fs::file_exists(s.paths(), dbf)) {
        for (int i = 0; i < 2; ++i) ui::OKNO_(s.console(), "! Brak pliku " + dbf);
        return false;
    }
    table::WorkAreas& areas = s.areas();
    const int target_number = areas.current_number();
    table::Area& target = areas.current();
    const std::uint32_t was_on = target.in_use() && !target.eof() ? target.recno() : 0;

    areas.select(kSourceArea);
    const bool opened = NET_USE(s, file, "yy", false, 1);
    areas.select(target_number);
    if (!opened) return false;

    table::Result<table::AppendCounts> appended =
        table::append_from(target, areas.area(kSourceArea), {},
                           [&s](table::Table& t) { return append_waiting(s, t, kAppendSeconds); });
    // the old table is only read: nothing to lose on close
    (void)areas.close(kSourceArea);
    areas.select(target_number);
    if (was_on != 0) {
        // back to where the station stood: nothing changed waits in the buffer
        (void)target.go_to(was_on);
    } else {
        // a move: nothing changed waits in the buffer
        (void)target.go_top();
    }
    return appended.ok();
}

bool rebuild_table(Session& s, const RebuildPlan& plan) {
    table::WorkAreas& areas = s.areas();
    const int number = areas.current_number();
    table::Area& area = areas.current();
    if (!area.in_use()) return false;

    // A second copy of the table (<name>_2.DBF, from a merge of two databases) joins it once,
    // on a full rebuild.
    const std::string second = folder_of(plan.table) + leaf_of(plan.table) + "_2";
    const bool merge = plan.merge_second_copy && first_argument_begins(s, kFullRebuild) &&
                       fs::file_exists(s.paths(), second + ".DBF");
    if (merge) {
        areas.select(kSourceArea);
        const bool opened = NET_USE(s, second, "yy", false, 1);
        areas.select(number);
        if (!opened) return false;
    }

    table::Scope scope;
    if (plan.skip_deleted) scope.condition = [](const table::Table& t) { return !t.deleted(); };
    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        std::uint64_t meant = 0;
        for (table::Area* from : {&area, merge ? &areas.area(kSourceArea) : nullptr}) {
            if (from == nullptr) continue;
            const table::Scope& taken = from == &area ? scope : table::Scope{};
            table::Result<std::uint64_t> records = table::count_records(*from, taken);
            if (!records) return records.error();
            table::Result<table::AppendCounts> appended = table::append_from(fresh, *from, taken);
            if (!appended) return appended.error();
            meant += records.value();
        }
        return meant;
    };
    const bool replaced = replace_table(
        s, plan.table, parse_structure_description(plan.description).fields, fill, number);
    if (merge) (void)areas.close(kSourceArea);  // read only
    areas.select(number);
    if (!replaced) return false;
    if (!NET_USE(s, plan.table, plan.alias, true, plan.attempts)) return false;
    if (merge) {
        // Merged once: the copy is set aside so that the next full rebuild does not add it again.
        (void)fs::delete_file(s.paths(), second + ".DB_");  // an older copy set aside, if any
        if (!fs::rename_file(s.paths(), second + ".DBF", second + ".DB_")) {
            return say_unavailable(s, second + ".DBF");
        }
    }
    return true;
}

}  // namespace vq5::db
