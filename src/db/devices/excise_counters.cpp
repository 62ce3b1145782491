/*
 * Keeps the excise counter table akc of the month folder in work area 60. TWORZ_AKC only creates
 * it. INIT_NTX_AKC creates it when missing, opens it alone, rebuilds it when needed and builds its
 * index. INIT_DBF_AKC opens it shared with that index, and first calls INIT_NTX_AKC when the index
 * file is missing. Both openers hold a KeepCurrentArea, so the caller's area comes back however
 * they return.
 */
#include "db/devices/excise_counters.h"

#include <string>

#include "db/catalog/catalog_devices.h"
#include "db/devices/device_support.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "ui/message_window.h"

namespace vq5::db::devices {

namespace {

// Opens that need the table alone get five tries; the shared open gets one.
constexpr int kAloneAttempts = 5;
constexpr int kSharedAttempts = 1;

std::string counters_of(std::string_view folder) {
    return in_folder(folder, "akc");
}

}  // namespace

bool TWORZ_AKC(Session& s, std::string_view folder) {
    const std::string where = folder.empty() ? month_folder(s) : std::string(folder);
    // TWORZ names a table it cannot make; the next open finds it missing
    (void)create_from_layout(s, counters_of(where), excise_counter_layout(), {});
    return true;
}

bool INIT_NTX_AKC(Session& s) {
    KeepCurrentArea caller(s);
    const std::string hh = month_folder(s);
    const std::string table = counters_of(hh);
    s.areas().select(kExciseArea);
    // A table that cannot be created shows up as the open below failing.
    if (!fs::file_exists(s.paths(), table + ".dbf")) TWORZ_AKC(s, hh);
    if (!open_table(s, table, "akc",
                    {.area = kExciseArea, .attempts = kAloneAttempts, .report = false})) {
        return false;
    }
    // The rebuild keeps every record that is not deleted, because no keep filter is passed.
    if (!has_field(s, "R_DATA") || first_argument_begins(s, kFullRebuild)) {
        if (!rebuild_into_layout(s, table, "akc", excise_counter_layout(), kAloneAttempts)) {
            return false;
        }
    }
    return build_index_files(s, hh, excise_counter_indexes());
}

bool INIT_DBF_AKC(Session& s) {
    KeepCurrentArea caller(s);
    const std::string hh = month_folder(s);
    s.areas().select(kExciseArea);
    table::Area& area = s.areas().current();
    // The alias is compared after upper_az, so akc in any letter case counts as already open; the
    // index list is cleared first so it holds only HH\AKC.
    if (area.in_use() && upper_az(area.alias()) == "AKC") {
        area.clear_indexes();
        open_existing_indexes(s, hh, excise_counter_indexes());
        return true;
    }
    // opened anew below; nothing was written through it
    (void)s.areas().close(kExciseArea);
    const std::string index = in_folder(hh, excise_counter_indexes().front().file) + ".ntx";
    if (!fs::file_exists(s.paths(), index)) {
        (void)INIT_NTX_AKC(s);  // what it could not do shows as the open below failing
        // opened shared below; the index was written whole
        (void)s.areas().close(kExciseArea);
    }
    s.areas().select(kExciseArea);
    // The index is checked again because INIT_NTX_AKC may have failed; when it is still missing,
    // the open is skipped.
    if (!fs::file_exists(s.paths(), index) || !open_table(s, counters_of(hh), "akc",
                                                          {.area = kExciseArea,
                                                           .exclusive = false,
                                                           .attempts = kSharedAttempts,
                                                           .report = false})) {
        // opened in part at most: nothing written
        (void)s.areas().close(kExciseArea);
        ui::OKNO_(s.console(), "akc - mam problemy z wejsciem", Value::text(""));
        return false;
    }
    open_existing_indexes(s, hh, excise_counter_indexes());
    return true;
}

}  // namespace vq5::db::devices
