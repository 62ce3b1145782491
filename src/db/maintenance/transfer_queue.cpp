#include "db/maintenance/transfer_queue.h"

#include <string>

#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/table_rebuild.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"

namespace vq5::db {

namespace {

constexpr int kQueueArea = 19;
constexpr int kOpenAttempts = 20;
constexpr std::uint64_t kKeptRecords = 200;
constexpr int kOldAfterDays = 30;
constexpr std::string_view kQueue = "pp";
constexpr std::string_view kOld = "xxx";
constexpr std::string_view kKept = "yyy";

std::string dbf(std::string_view name) {
    return std::string(name) + ".dbf";
}

bool copy_where(Session& s, std::string_view to, table::RecordPredicate which) {
    const fs::Result<std::string> path = s.paths().resolve(dbf(to));
    if (!path) return false;
    table::Scope scope;
    scope.condition = std::move(which);
    return table::copy_to(s.areas().current(), path.value(), {}, scope, &s.clock()).ok();
}

// An order is old once the day it was sent or entered lies more than a month back. An order
// without those dates waits in the queue: it was never sent, and archiving it would lose it.
table::RecordPredicate old_order(JulianDay today) {
    return [today](const table::Table& t) {
        for (const char* name : {"DATA_DR", "DATA"}) {
            const std::optional<int> i = t.field_index(name);
            if (!i) continue;
            const Value v = t.get(*i);
            if (v.is_date() && v.as_date() != kEmptyDate && today - v.as_date() > kOldAfterDays) {
                return true;
            }
        }
        return false;
    };
}

// Appends `from` to `table` opened alone in the queue's area, then closes it.
bool append_into(Session& s, std::string_view table, std::string_view alias,
                 std::string_view from) {
    if (!open_table(s, table, alias,
                    {.area = kQueueArea, .attempts = kOpenAttempts, .report = false}))
        return false;
    const bool appended = APPEND_FROM(s, from);
    (void)s.areas().close(kQueueArea);
    return appended;
}

void remove_copies(Session& s) {
    (void)fs::delete_file(s.paths(), dbf(kOld));
    (void)fs::delete_file(s.paths(), dbf(kKept));
}

// The queue made anew from the orders it keeps. When that cannot be done the old queue stays.
bool renew_queue(Session& s, std::string_view hh) {
    const Site site = read_site(s, hh);
    s.areas().select(kQueueArea);
    if (!create_from_layout(s, kQueue, *auxiliary_table(kQueue).layout, site)) return false;
    if (append_into(s, kQueue, "pp_dbf", kKept)) return true;
    // The new queue could not be filled: the kept orders take its place as they are.
    if (fs::delete_file(s.paths(), dbf(kQueue))) {
        (void)fs::rename_file(s.paths(), dbf(kKept), dbf(kQueue));
    }
    return true;
}

// The old orders go to the year's archive; when it cannot be had they go back to the queue,
// for the next maintenance run to try again. False when they are left in xxx.dbf only.
bool archive_old_orders(Session& s, std::string_view hh) {
    const std::string archive = transfer_archive_name(hh) + ".DBF";
    if (!fs::file_exists(s.paths(), archive)) {
        return fs::rename_file(s.paths(), dbf(kOld), archive).ok();
    }
    return append_into(s, transfer_archive_name(hh), "pp_arc", kOld) ||
           append_into(s, kQueue, "pp_dbf", kOld);
}

}  // namespace

bool transfer_queue_step(Session& s, std::string_view hh) {
    if (!fs::file_exists(s.paths(), "PP.DBF")) return true;
    if (begins_with(state::text_of(s.vars(), "J_PP_PLIK"), "PACZKA")) return true;
    if (!open_table(s, kQueue, "pp_dbf",
                    {.area = kQueueArea, .attempts = kOpenAttempts, .report = false}))
        return true;

    table::Area& area = s.areas().current();
    const table::Result<std::uint64_t> count = table::count_records(area, {});
    if (!count || count.value() <= kKeptRecords) {
        (void)s.areas().close(kQueueArea);
        return true;
    }
    const table::RecordPredicate old = old_order(s.clock().today());
    const bool copied = copy_where(s, kOld, old) &&
                        copy_where(s, kKept, [old](const table::Table& t) { return !old(t); });
    (void)s.areas().close(kQueueArea);
    if (!copied || !renew_queue(s, hh)) {
        remove_copies(s);
        return true;
    }
    (void)fs::delete_file(s.paths(), dbf(kKept));
    if (archive_old_orders(s, hh)) (void)fs::delete_file(s.paths(), dbf(kOld));
    (void)s.areas().close(kQueueArea);
    return true;
}

}  // namespace vq5::db
