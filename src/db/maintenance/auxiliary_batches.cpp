// The delivery batches partia20: per item the batches received, with their use-by dates and
// what has been issued from each.
#include <string>

#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/auxiliary_steps.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kArea = 202;
constexpr int kOpenAttempts = 1;
constexpr std::string_view kName = "partia20";

table::RecordPredicate homeless() {
    return [](const table::Table& t) {
        const std::optional<int> i = t.field_index("MAG");
        return i && trim(t.raw_field(*i)).empty();
    };
}

// The batches written anew without the records marked deleted (a table whose every record is
// deleted, so its file does not grow) and, early in the month or when asked, without the
// batches that lost their warehouse and cannot be issued from. Nothing is written when there
// is nothing to remove. False after the message naming the table: the batches are as they were.
bool pack_batches(Session& s, table::Area& area, bool asked) {
    const int day = split_date(s.clock().today()).day;
    const bool drop_homeless = day == 2 || day == 3 || asked;
    table::Scope kept;
    if (drop_homeless) kept.condition = [lost = homeless()](const table::Table& t) { return !lost(t); };
    const table::Result<std::uint64_t> live = table::count_records(area, kept);
    if (!live) return say_table_fault(s, std::string(kName) + ".dbf", live.error());
    const bool all_deleted = live.value() == 0 && area.table().known_count() > 0;
    if (!drop_homeless && !all_deleted) return true;

    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        table::Result<table::AppendCounts> appended = table::append_from(fresh, area, kept);
        if (!appended) return appended.error();
        return live.value();
    };
    if (!replace_table(s, kName, layout_of(area.table()), fill, kArea)) return false;
    if (asked) {
        // The request is answered: PACK20.TXT is kept as pack20.tx for the next one.
        (void)fs::delete_file(s.paths(), "pack20.tx");  // an earlier answer, if any
        if (!fs::rename_file(s.paths(), "pack20.txt", "pack20.tx")) {
            return say_unavailable(s, "pack20.txt");
        }
    }
    return open_table(s, kName, kName, {.area = kArea, .attempts = kOpenAttempts});
}

}  // namespace

bool batch_step(Session& s, std::string_view hh) {
    if (!marker(s, "PARTIA20.TXT")) return true;
    s.areas().select(kArea);
    // the records went out on commit; nothing more to lose on close
    (void)s.areas().close(kArea);
    if (!fs::file_exists(s.paths(), std::string(kName) + ".dbf")) {
        // A table that cannot be made is named by the open below, which then passes it over.
        (void)create_from_layout(s, kName, *auxiliary_table(kName).layout, read_site(s, hh));
    }
    if (!open_table(s, kName, kName, {.area = kArea, .attempts = kOpenAttempts, .report = false})) {
        ui::OKNO_(s.console(), "Ktos uzywa PARTIA20.DBF");
        return true;
    }
    table::Area& area = s.areas().current();
    if (!pack_batches(s, area, marker(s, "PACK20.TXT"))) {
        // Said; the batches stay as they were with their indexes, as with a table held
        // elsewhere, and the run goes on.
        (void)s.areas().close(kArea);
        return true;
    }
    const bool indexed = build_index_files(s, "", auxiliary_table(kName).indexes);
    (void)s.areas().close(kArea);  // indexed or said: nothing of it is pending
    return indexed;
}

}  // namespace vq5::db
