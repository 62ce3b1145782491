// The VAT rates of 2011: advance invoices dated from 1 January 2011 carry their amounts at
// 23 % and 8 % instead of 22 % and 7 %, the gross amount of each rate staying as it was.
//
// Done once per installation, through the safe replacement of the table; the copy of the
// table as it was is written first and takes its name fv_zal\kor_2011.dbf (which marks the
// conversion as done) only after the converted table took its place. A run that ends in
// between converts again at its next start, which changes nothing: the gross amounts are the
// same, and so is their split.
#include <string>

#include "db/catalog/catalog_orders.h"
#include "db/maintenance/document_rebuild.h"
#include "db/orders/order_steps.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "state/rounding.h"
#include "state/station.h"

namespace vq5::db {

namespace {

constexpr const char* kMark = "fv_zal\\kor_2011";

struct RateSplit {
    const char* net;
    const char* vat;
    double factor;  // 1 + the rate
};

const RateSplit kRates2011[] = {{"N22", "V22", 1.23}, {"N07", "V07", 1.08}};

table::Status convert_record(table::Table& t, JulianDay from) {
    if (t.date("DATA") < from) return {};
    for (const RateSplit& r : kRates2011) {
        const std::optional<int> net = t.field_index(r.net);
        const std::optional<int> vat = t.field_index(r.vat);
        if (!net || !vat) continue;
        const double gross = t.number(r.net) + t.number(r.vat);
        const double new_net = state::round_money(gross / r.factor);
        if (table::Status s = t.set(*net, Value::number(new_net, 2)); !s) return s;
        const double new_vat = state::round_money(gross - new_net);
        if (table::Status s = t.set(*vat, Value::number(new_vat, 2)); !s) return s;
    }
    return {};
}

}  // namespace

bool convert_advance_rates_2011(Session& s) {
    if (fs::file_exists(s.paths(), std::string(kMark) + ".DBF")) return true;
    const OrderTable& t = advance_headers();
    table::WorkAreas& areas = s.areas();
    table::Area& old = areas.area(t.area);
    const std::string backup = std::string(kMark) + "$" + STR2(state::station_number(s.vars()));
    const fs::Result<std::string> backup_path = s.paths().resolve(backup + ".dbf");
    if (!backup_path) return false;

    DeletedShown shown(areas);  // the deleted invoices come over as they are
    if (table::Status copied = table::copy_to(old, backup_path.value(), {}, {}, &s.clock());
        !copied || !fs::flush_file(backup_path.value())) {
        (void)fs::delete_file(s.paths(), backup + ".dbf");  // an incomplete copy
        return copied ? say_unavailable(s, backup + ".dbf")
                      : say_table_fault(s, backup + ".dbf", copied.error());
    }
    const JulianDay from = *make_date(2011, 1, 1);
    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        table::Result<std::uint64_t> meant = table::count_records(old, {});
        if (!meant) return meant.error();
        if (table::Result<table::AppendCounts> a = table::append_from(fresh, old, {}); !a) {
            return a.error();
        }
        if (table::Status c = table::for_each(
                fresh, {}, [from](table::Table& r) { return convert_record(r, from); });
            !c) {
            return c.error();
        }
        return meant.value();
    };
    if (!replace_table(s, t.table, layout_of(old.table()), fill, t.area)) {
        (void)fs::delete_file(s.paths(), backup + ".dbf");  // the table is as it was
        return false;
    }
    // Without the mark the next run converts again, which changes nothing.
    (void)fs::rename_file(s.paths(), backup + ".dbf", std::string(kMark) + ".dbf");
    return open_table(s, t.table, t.alias, {.area = t.area, .attempts = kStepAttempts});
}

}  // namespace vq5::db
