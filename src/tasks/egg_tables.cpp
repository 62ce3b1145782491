#include "tasks/egg_tables.h"

#include <cmath>

#include "db/catalog/catalog_layout.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/tworz.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "platform/runtime/errors.h"
#include "state/station.h"
#include "ui/message_window.h"

namespace vq5::tasks {

namespace {

// One row of the report: a document with its partner, or a month of retail sales.
const std::vector<table::FieldDef> kFields = {
    {"ODB", 'C', 8},      // partner code, "DETAL" for retail
    {"NIP", 'C', 13},     // the partner's tax number
    {"NODB", 'C', 50},    //
    {"UODB", 'C', 25},    //
    {"KODB", 'C', 6},     //
    {"MODB", 'C', 20},    //
    {"NAZWA", 'C', 5},    // always JAJA
    {"NRD", 'C', 12},     // type-number of the document, or "SD -MM/YYYY "
    {"UWAGI", 'C', 12},   // the invoice number the partner knows the document by
    {"DATA_SP", 'D', 8},  //
    {"DATA_ZA", 'D', 8},  // paid on the day of sale: cash only
    {"BRUTTO", 'N', 14, 2}, {"NETTO", 'N', 14, 2}, {"ILOSC", 'N', 14, 2},  // eggs, not packs
    {"SPZ", 'C', 1},        {"NODB1", 'C', 50},    {"MAG", 'C', 1},
    {"INDEKS", 'C', 8},     {"X_X", 'C', 1},
};

}  // namespace

const std::vector<table::FieldDef>& egg_report_fields() {
    return kFields;
}

std::string egg_work_table(Session& s) {
    return std::string(kResultTable) + std::to_string(state::station_number(s.vars()));
}

std::string resolved(const Session& s, std::string_view dos_name) {
    fs::Result<std::string> path = s.paths().resolve(dos_name);
    if (!path.ok()) throw RuntimeError("cannot name " + std::string(dos_name));
    return path.value();
}

bool create_egg_work_table(Session& s) {
    // a missing folder shows up as the table TWORZ cannot make
    (void)fs::make_folders(s.paths(), kReportFolder);
    table::WorkAreas& areas = s.areas();
    // the station's own work table, made anew below: nothing to keep
    (void)areas.close(kEggArea);
    areas.select(kEggArea);
    const std::string name = egg_work_table(s);
    // the old work table may be gone already; TWORZ makes it anew
    (void)fs::delete_file(s.paths(), name + ".DBF");
    if (!db::TWORZ(s, db::describe(name, kFields), true, state::station_number(s.vars())))
        return false;
    const bool opened = db::NET_USE(s, name, kEggAlias, true, 1) &&
                        areas.current().create_index(resolved(s, name + ".ntx"), kSalesOrder).ok();
    if (!opened) {
        // the station's own work table, half made: nothing to keep
        (void)areas.close(kEggArea);
        db::say_unavailable(s, name);
    }
    return opened;
}

}  // namespace vq5::tasks
