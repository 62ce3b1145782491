#include "db/maintenance/transfer_queue.h"

#include <string>
#include <unordered_set>

#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/site_reader.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"

namespace vq5::db {

namespace {

constexpr int kQueueArea = 19;
constexpr int kArchiveArea = 198;
constexpr int kOpenAttempts = 20;
constexpr std::uint64_t kKeptRecords = 200;
constexpr int kOldAfterDays = 30;
constexpr std::string_view kQueue = "pp";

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

// An order as the archive holds it: the record's bytes past its deleted flag.
std::string whole_record(const table::Table& t) {
    return std::string(t.raw_record().substr(1));
}

// The year's archive written anew: the orders it holds, then the old orders of the queue that
// it does not hold yet. A run ended after the archive took its new records and before the
// queue was renamed leaves them in both; the next run finds them in the archive already and
// does not add them twice.
bool archive_old_orders(Session& s, const std::string& archive, const table::Scope& old) {
    table::WorkAreas& areas = s.areas();
    table::Area& queue = areas.area(kQueueArea);
    const bool had_archive = fs::file_exists(s.paths(), archive);
    if (had_archive &&
        !open_table(s, archive, "pp_arc",
                    {.area = kArchiveArea, .attempts = kOpenAttempts, .report = false})) {
        return false;
    }
    std::vector<table::FieldDef> fields =
        had_archive ? layout_of(areas.area(kArchiveArea).table())
                    : layout_of(queue.table());
    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        std::uint64_t meant = 0;
        std::uint32_t archived_records = 0;
        if (had_archive) {
            table::Area& before = areas.area(kArchiveArea);
            table::Result<std::uint64_t> held = table::count_records(before, {});
            if (!held) return held.error();
            table::Result<table::AppendCounts> kept = table::append_from(fresh, before, {});
            if (!kept) return kept.error();
            meant = held.value();
            archived_records = static_cast<std::uint32_t>(kept.value().appended);
        }
        std::unordered_set<std::string> archived;
        if (table::Status s = table::for_each(fresh, {}, [&](table::Table& t) {
                archived.insert(whole_record(t));
                return table::Status();
            });
            !s) {
            return s.error();
        }
        table::Result<std::uint64_t> to_move = table::count_records(queue, old);
        if (!to_move) return to_move.error();
        table::Result<table::AppendCounts> moved = table::append_from(fresh, queue, old);
        if (!moved) return moved.error();
        std::uint64_t doubled = 0;
        table::Table& t = fresh.table();
        for (std::uint32_t r = archived_records + 1; r <= t.known_count(); ++r) {
            if (table::Status s = t.go_to(r); !s) return s.error();
            if (!archived.contains(whole_record(t))) continue;
            if (table::Status s = t.set_deleted(true); !s) return s.error();
            ++doubled;
        }
        if (doubled > 0) {
            if (table::Status s = table::pack(fresh); !s) return s.error();
        }
        return meant + to_move.value() - doubled;
    };
    return replace_table(s, archive, fields, fill, had_archive ? kArchiveArea : 0);
}

// The queue written anew from the orders it keeps, in its current layout.
bool keep_recent_orders(Session& s, std::string_view hh, const table::Scope& recent) {
    table::Area& queue = s.areas().area(kQueueArea);
    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        table::Result<std::uint64_t> meant = table::count_records(queue, recent);
        if (!meant) return meant.error();
        table::Result<table::AppendCounts> kept = table::append_from(fresh, queue, recent);
        if (!kept) return kept.error();
        return meant.value();
    };
    const Site site = read_site(s, hh);
    return replace_table(s, kQueue, layout_fields(*auxiliary_table(kQueue).layout, site), fill,
                         kQueueArea);
}

}  // namespace

bool transfer_queue_step(Session& s, std::string_view hh) {
    if (!fs::file_exists(s.paths(), "PP.DBF")) return true;
    if (begins_with(state::text_of(s.vars(), "J_PP_PLIK"), "PACZKA")) return true;
    const int caller_area = s.areas().current_number();
    if (!open_table(s, kQueue, "pp_dbf",
                    {.area = kQueueArea, .attempts = kOpenAttempts, .report = false}))
        return true;

    const table::Result<std::uint64_t> count = table::count_records(s.areas().current(), {});
    if (count && count.value() > kKeptRecords) {
        table::Scope old;
        old.condition = old_order(s.clock().today());
        table::Scope recent;
        recent.condition = [is_old = old.condition](const table::Table& t) { return !is_old(t); };
        // The archive first: until the queue is renamed, every order is in the queue still.
        if (archive_old_orders(s, transfer_archive_name(hh) + ".DBF", old)) {
            (void)keep_recent_orders(s, hh, recent);  // said by the replacement; queue unchanged
        }
    }
    // The archive is read only past its replacement; the queue's pending writes went with it.
    (void)s.areas().close(kArchiveArea);
    (void)s.areas().close(kQueueArea);
    s.areas().select(caller_area);
    return true;
}

}  // namespace vq5::db
