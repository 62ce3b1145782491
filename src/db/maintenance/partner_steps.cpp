#include "db/maintenance/partner_steps.h"

#include <string>

#include "db/catalog/catalog_partners.h"
#include "db/maintenance/partner_steps_import.h"
#include "db/maintenance/partner_steps_totals.h"
#include "db/maintenance/zmien_zbior.h"
#include "db/primitives/add_rec.h"
#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"

namespace vq5::db {

namespace {

constexpr std::string_view kPortableCustomers = "NOTE\\zo";
constexpr int kPortableAttempts = 2;
constexpr double kAppendSeconds = 10;
constexpr int kRestaurantTables = 99;

int area_of(std::string_view name) {
    const PartnerRegister* r = partner_register(name);
    return r != nullptr ? r->area : 0;
}

// A portable computer's customers, brought back into NOTE\, replace the month's register.
// When they cannot take its place (another station holds it, a full disk: said by the
// replacement) the register stays as it was and they stay for the next run.
void take_portable_customers(Session& s, std::string_view hh) {
    if (!fs::file_exists(s.paths(), std::string(kPortableCustomers) + ".dbf")) return;
    const int area = area_of("zo");
    if (!open_table(s, kPortableCustomers, "_zo_",
                    {.area = area, .attempts = kPortableAttempts, .report = false}))
        return;
    const bool taken = replace_by_copy(s, in_folder(hh, "zo"), area);
    (void)s.areas().close(area);  // read only
    // the portable copy was taken in already; it may be gone
    if (taken) (void)fs::delete_file(s.paths(), std::string(kPortableCustomers) + ".dbf");
}

// A restaurant (TORVEL) books each of its tables as a customer: STOL01 .. STOL99, named
// STOLIK 01 .. STOLIK 99. Added once; tables a person already entered are left alone.
void add_restaurant_tables(Session& s) {
    table::Area& zo = s.areas().current();
    const auto code = [](int n) { return "STOL" + STR2(n) + "  "; };
    if (!zo.seek(Value::text(code(1))) || zo.found()) return;
    for (int n = 1; n <= kRestaurantTables; ++n) {
        if (zo.seek(Value::text(code(n))) && zo.found()) continue;
        if (!ADD_REC(s, kAppendSeconds)) return;
        table::Status named = zo.set("ODB", Value::text(code(n)));
        if (named) named = zo.set("NODB", Value::text("STOLIK " + STR2(n)));
        if (!named) {
            // Said; the tables not yet added come with the next run (STOL01 is there already
            // only when this one was named).
            (void)say_table_fault(s, zo.table(), named.error());
            return;
        }
    }
    (void)zo.go_top();  // a position only
}

// zd, zp, zf: codes without leading blanks, the odb index, and on "3" the merge of partners
// entered twice.
bool month_register_step(Session& s, std::string_view hh, std::string_view name) {
    // A register whose saved copy cannot take its place is passed over, as one held elsewhere.
    if (!ZMIEN_ZBIOR(s, hh, upper_az(name))) return true;
    if (!open_table(s, in_folder(hh, name), name,
                    {.area = area_of(name), .attempts = kStepAttempts, .report = false})) {
        return true;
    }
    if (!strip_leading_blanks(s, "ODB")) return false;
    if (!build_index_files(s, hh, partner_indexes(name))) return false;
    return !first_argument_begins(s, "3") || TOT_ZODPF(s, hh, name);
}

}  // namespace

bool zo_step(Session& s, std::string_view hh) {
    take_portable_customers(s, hh);
    if (!ZMIEN_ZBIOR(s, hh, "ZO")) return true;  // passed over, as when held elsewhere
    if (!open_table(s, in_folder(hh, "zo"), "zo",
                    {.area = area_of("zo"), .attempts = kStepAttempts, .report = false})) {
        return true;
    }
    if (!strip_leading_blanks(s, "ODB")) return false;
    // The date of the last booking is worked out again during the month.
    if (has_field(s, "R_DATA") && !set_in_every_record(s, "R_DATA", Value::empty_date())) {
        return false;
    }
    const std::vector<IndexFile> indexes = partner_indexes("zo");
    if (!build_index_files(s, hh, indexes)) return false;
    // The odb index controls: TOT_ZODPF walks the register by partner code.
    if (first_argument_begins(s, "3") && !TOT_ZODPF(s, hh, "zo")) return false;
    open_existing_indexes(s, hh, indexes);
    if (FILE_X(s, "TORVEL.TXT")) add_restaurant_tables(s);
    // the import of delivered customers shows its own messages; the register is indexed either way
    (void)ZO_ZOO_VAVAV(s);
    return true;
}

bool zd_step(Session& s, std::string_view hh) {
    return month_register_step(s, hh, "zd");
}

bool zp_step(Session& s, std::string_view hh) {
    return month_register_step(s, hh, "zp");
}

bool zf_step(Session& s, std::string_view hh) {
    return month_register_step(s, hh, "zf");
}

bool zn_step(Session& s) {
    const std::vector<IndexFile> indexes = partner_indexes("zn");
    for (const IndexFile& f : indexes) {
        const std::string file = f.file + ".ntx";
        // a left-over file; one that stays is deleted by the next run
        if (fs::file_exists(s.paths(), file)) (void)fs::delete_file(s.paths(), file);
    }
    if (!open_table(s, "zn", "zn",
                    {.area = area_of("zn"), .attempts = kStepAttempts, .report = false}))
        return true;
    return build_index_files(s, "", indexes);
}

bool partner_register_steps(Session& s, std::string_view hh) {
    return zo_step(s, hh) && zd_step(s, hh) && zp_step(s, hh) && zf_step(s, hh) && zn_step(s);
}

}  // namespace vq5::db
