// The delivery batches partia20: per item the batches received, with their use-by dates and
// what has been issued from each.
#include <string>

#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/auxiliary_steps.h"
#include "db/primitives/step_support.h"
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

// A table whose every record is deleted is emptied for good, so its file does not grow.
bool empty_when_all_deleted(table::Area& area) {
    (void)area.go_top();
    if (!area.eof() || area.table().known_count() == 0) return true;
    return table::zap(area).ok();
}

// Batches that lost their warehouse cannot be issued from; early in the month, or when asked,
// they are removed for good.
bool remove_homeless_batches(Session& s, table::Area& area, bool asked) {
    const int day = split_date(s.clock().today()).day;
    if (day != 2 && day != 3 && !asked) return true;
    table::Scope homeless;
    homeless.condition = [](const table::Table& t) {
        const std::optional<int> i = t.field_index("MAG");
        return i && trim(t.raw_field(*i)).empty();
    };
    const bool removed =
        table::for_each(area, homeless, [](table::Table& t) { return t.set_deleted(true); }).ok() &&
        table::pack(area).ok();
    if (asked) {
        (void)fs::delete_file(s.paths(), "pack20.tx");
        (void)fs::rename_file(s.paths(), "pack20.txt", "pack20.tx");
    }
    return removed;
}

}  // namespace

bool batch_step(Session& s, std::string_view hh) {
    if (!marker(s, "PARTIA20.TXT")) return true;
    s.areas().select(kArea);
    (void)s.areas().close(kArea);
    if (!fs::file_exists(s.paths(), std::string(kName) + ".dbf")) {
        (void)create_from_layout(s, kName, *auxiliary_table(kName).layout, read_site(s, hh));
    }
    if (!open_table(s, kName, kName, {.area = kArea, .attempts = kOpenAttempts, .report = false})) {
        ui::OKNO_(s.console(), "Ktos uzywa PARTIA20.DBF");
        return true;
    }
    table::Area& area = s.areas().current();
    const bool kept = empty_when_all_deleted(area) &&
                      remove_homeless_batches(s, area, marker(s, "PACK20.TXT")) &&
                      build_index_files(s, "", auxiliary_table(kName).indexes);
    (void)s.areas().close(kArea);
    return kept;
}

}  // namespace vq5::db
