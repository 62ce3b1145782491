#include "db/devices/consignment_notes.h"

#include <string>

#include "db/catalog/catalog_devices.h"
#include "db/devices/device_support.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"

namespace vq5::db::devices {

namespace {

constexpr std::string_view kTable = "cmr";
constexpr int kOpenAttempts = 1;
// Notes are kept for the forms to be printed again; once the oldest is this old, the table
// keeps only the recent ones.
constexpr int kOldestKept = 200;
constexpr int kRecentKept = 100;

JulianDay note_date(const table::Table& t) {
    return t.date("DATA");
}

// The first note (in the order written) is more than 200 days old.
bool first_note_too_old(Session& s) {
    table::Area& area = s.areas().current();
    // a move in a table only read here
    (void)area.go_top();
    if (area.eof()) return false;
    const JulianDay first = note_date(area.table());
    return first != kEmptyDate && s.clock().today() - first > kOldestKept;
}

bool recent_or_undated(const table::Table& t, JulianDay today) {
    const JulianDay date = note_date(t);
    return date == kEmptyDate || date > today - kRecentKept;
}

}  // namespace

bool TWORZ_CMR(Session& s, std::string_view name) {
    // TWORZ names a table it cannot make; the next run finds it missing
    (void)create_from_layout(s, name.empty() ? kTable : name, consignment_note_layout(), {});
    return true;
}

void FUN_CMR(Session& s) {
    KeepCurrentArea caller(s);
    s.areas().select(kConsignmentArea);
    // opened anew below; nothing was written through it
    (void)s.areas().close(kConsignmentArea);
    if (!fs::file_exists(s.paths(), "CMR.DBF")) TWORZ_CMR(s, kTable);
    if (open_table(s, kTable, kTable,
                   {.area = kConsignmentArea, .attempts = kOpenAttempts, .report = false})) {
        const bool old_layout = !has_field(s, "P18_1") || !has_field(s, "P11_01");
        const bool too_old = first_note_too_old(s);
        bool open = true;
        if (old_layout || too_old) {
            open = rebuild_into_layout(s, kTable, kTable, consignment_note_layout(), kOpenAttempts,
                                       too_old ? recent_or_undated : nullptr);
        }
        // a failed index shows its name; the next run builds it again
        if (open) (void)build_index_files(s, "", consignment_note_indexes());
        // the indexes are written whole; nothing waits in the buffer
        (void)s.areas().close(kConsignmentArea);
    } else {
        say_unavailable(s, "CMR.DBF");
    }
    // a missing folder shows where the forms are written
    (void)fs::make_folder(s.paths(), "CMR");
}

}  // namespace vq5::db::devices
