#include "db/maintenance/table_rebuild.h"

#include <cstdio>

#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/retry_wait.h"
#include "db/primitives/step_support.h"
#include "db/primitives/tworz.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/station.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kSourceArea = 199;
constexpr double kAppendSeconds = 1.0;
constexpr double kAppendPause = 0.5;
constexpr std::string_view kScratch = "xxx";
constexpr int kLostRecordsSeconds = 10;

// The folder part of a DOS name, with its separator ("26\12\" for "26\12\as"), or "".
std::string folder_of(std::string_view name) {
    const std::size_t cut = name.find_last_of("\\/");
    return cut == std::string_view::npos ? std::string() : std::string(name.substr(0, cut + 1));
}

std::string leaf_of(std::string_view name) {
    const std::size_t cut = name.find_last_of("\\/");
    return std::string(cut == std::string_view::npos ? name : name.substr(cut + 1));
}

// One append into a table other stations may be appending to: tried again for a second.
table::Status append_within_a_second(Session& s, table::Table& t) {
    RetryLoop retry(s.console(), kAppendSeconds, kAppendPause);
    table::Status appended = t.append_blank();
    while (!appended && appended.error().kind == table::Fault::busy && retry.more()) {
        retry.pause();
        appended = t.append_blank();
    }
    return appended;
}

// Records a rebuild could not put back wait in xxx.dbf: before the next rebuild overwrites the
// scratch table, they are kept under a dated name for the people who look after the data.
void keep_earlier_scratch(Session& s) {
    const std::string dbf = std::string(kScratch) + ".dbf";
    if (!fs::file_exists(s.paths(), dbf)) return;
    const int t = s.clock().seconds_of_day();
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d", t / 3600, t / 60 % 60, t % 60);
    const std::string kept = "XXX_" + format_yyyymmdd(s.clock().today()) + "_" + time;
    (void)fs::rename_file(s.paths(), dbf, kept + ".DBF");
    (void)fs::rename_file(s.paths(), std::string(kScratch) + ".dbt", kept + ".DBT");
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
                           [&s](table::Table& t) { return append_within_a_second(s, t); });
    (void)areas.close(kSourceArea);
    areas.select(target_number);
    if (was_on != 0) {
        (void)target.go_to(was_on);
    } else {
        (void)target.go_top();
    }
    return appended.ok();
}

bool rebuild_table(Session& s, const RebuildPlan& plan) {
    table::WorkAreas& areas = s.areas();
    const int number = areas.current_number();
    table::Area& area = areas.current();
    if (!area.in_use()) return false;

    const fs::Result<std::string> scratch = s.paths().resolve(std::string(kScratch) + ".dbf");
    if (!scratch) return false;
    keep_earlier_scratch(s);
    table::Scope scope;
    if (plan.skip_deleted) scope.condition = [](const table::Table& t) { return !t.deleted(); };
    const bool copied =
        static_cast<bool>(table::copy_to(area, scratch.value(), {}, scope, &s.clock()));
    (void)areas.close(number);
    if (!copied) {
        return say_unavailable(s, plan.table);
    }

    if (!TWORZ(s, plan.description, true, state::station_number(s.vars()))) return false;
    areas.select(number);
    if (!NET_USE(s, plan.table, plan.alias, true, plan.attempts)) {
        ui::OKNO_(
            s.console(),
            unavailable_text(plan.table) + " - rekordy sa w " + std::string(kScratch) + ".dbf",
            Value::number(kLostRecordsSeconds));
        return false;
    }
    APPEND_FROM(s, kScratch);
    (void)fs::delete_file(s.paths(), std::string(kScratch) + ".dbf");
    (void)fs::delete_file(s.paths(), std::string(kScratch) + ".dbt");

    const std::string second = folder_of(plan.table) + leaf_of(plan.table) + "_2";
    if (plan.merge_second_copy && first_argument_begins(s, kFullRebuild) &&
        fs::file_exists(s.paths(), second + ".DBF")) {
        if (APPEND_FROM(s, second)) {
            (void)fs::delete_file(s.paths(), second + ".DB_");
            (void)fs::rename_file(s.paths(), second + ".DBF", second + ".DB_");
        }
    }
    return true;
}

}  // namespace vq5::db
