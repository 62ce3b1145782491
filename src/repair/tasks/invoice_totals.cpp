#include "repair/tasks/invoice_totals.h"

#include <optional>

#include "db/primitives/area_fields.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/write_faults.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"
#include "repair/tasks/repair_areas.h"
#include "state/rounding.h"

namespace vq5::repair::tasks {

namespace {

using state::NEWROUND;

// The customer is worth waiting for; lines, headers and entries are taken at once or left.
constexpr double kCustomerLock = 30;

// Invoices issued up to this day were written with wrong VAT amounts.
JulianDay last_repaired_day() {
    static const JulianDay day = *make_date(2021, 3, 16);
    return day;
}

struct Invoice {
    std::string rd_nrd;
    JulianDay data = 0;
    bool paid_at_once = false;
    double net = 0;
    double vat = 0;
};

bool same_month(JulianDay a, JulianDay b) {
    const Ymd x = split_date(a);
    const Ymd y = split_date(b);
    return x.year == y.year && x.month == y.month;
}

// The lines of the invoice: PODATEK anew where the line can be locked, and the sums.
void repair_lines(Session& s, Invoice& inv) {
    table::Area& dow = s.areas().area(kLineArea);
    if (!dow.in_use()) return;
    db::seek(s, kLineArea, inv.rd_nrd);
    for (bool ok = true;
         ok && !dow.eof() && db::text(dow, "RD") + db::text(dow, "NRD") == inv.rd_nrd;
         ok = moved(s, dow, dow.skip())) {
        // a line another station holds counts with the PODATEK it has
        (void)write_locked(s, kLineArea, kSingleAttempt, [](table::Area& r) {
            const double rate = VAL(db::text(r, "PODATEK0")).as_number();
            db::put_number(r, "PODATEK", NEWROUND(db::number(r, "WARTOSC") * rate / 100, 2));
        });
        inv.net += db::number(dow, "WARTOSC");
        inv.vat += db::number(dow, "PODATEK");
    }
}

void repair_header(Session& s, const Invoice& inv) {
    // a header another station holds keeps its totals until the next run
    (void)write_locked(s, kHeaderArea, kSingleAttempt, [&inv](table::Area& r) {
        db::put_number(r, "NETTO", inv.net);
        db::put_number(r, "VAT", inv.vat);
        const double kwota = inv.paid_at_once ? db::number(r, "NETTO") + db::number(r, "VAT") : 0;
        db::put_number(r, "KWOTA", kwota);
    });
}

// The receivable: the first entry of the invoice in fa_N of the invoice's month and of a
// warehouse other than "0"; the ledger stands on it.
bool find_receivable(Session& s, const Invoice& inv) {
    table::Area& fa = s.areas().area(kSettlementArea);
    if (!fa.in_use()) return false;
    db::seek(s, kSettlementArea, inv.rd_nrd);
    for (bool ok = true; ok && !fa.eof() && db::text(fa, "RD") + db::text(fa, "NRD") == inv.rd_nrd;
         ok = moved(s, fa, fa.skip())) {
        if (same_month(db::date(fa, "DATA"), inv.data) && differs(db::text(fa, "MAG"), "0")) {
            return true;
        }
    }
    return false;
}

// The receivable set to the invoice's amount and the customer's turnover moved with it, both
// under their locks or neither.
void repair_receivable(Session& s, const Invoice& inv) {
    table::Area& fa = s.areas().area(kSettlementArea);
    table::Area& zo = s.areas().area(kCustomerArea);
    if (!zo.in_use() || !db::seek(s, kCustomerArea, db::text(fa, "ODB"))) return;
    s.areas().select(kCustomerArea);
    if (!db::REC_LOCK(s, kCustomerLock)) return;
    s.areas().select(kSettlementArea);
    if (!db::REC_LOCK(s)) {
        // nothing was changed under the customer's lock
        (void)zo.table().unlock();
        return;
    }
    const double old_debit = db::number(fa, "OBWN");
    const double old_credit = db::number(fa, "OBMA");
    const double amount = NEWROUND(inv.net + inv.vat, 2);
    db::put_number(fa, "OBWN", amount);
    db::put_number(fa, "OBMA", 0);
    db::put_number(zo, "OBWN", NEWROUND(db::number(zo, "OBWN") - old_debit + amount, 2));
    db::put_number(zo, "OBMA", NEWROUND(db::number(zo, "OBMA") - old_credit, 2));
    // a write that did not reach its file stays kept by its table and is told at the end
    (void)fa.table().unlock();
    (void)zo.table().unlock();
}

}  // namespace

void UZGODNIJ_FV(Session& s) {
    KeepCurrentArea keep(s);
    table::Area& dowod = s.areas().area(kHeaderArea);
    if (!dowod.in_use()) return;
    for (bool ok = moved(s, dowod, dowod.go_top()); ok && !dowod.eof();
         ok = moved(s, dowod, dowod.skip())) {
        const JulianDay data = db::date(dowod, "DATA");
        if (db::text(dowod, "RD") != "FV " || data > last_repaired_day()) continue;
        Invoice inv;
        inv.rd_nrd = db::text(dowod, "RD") + db::text(dowod, "NRD");
        inv.data = data;
        inv.paid_at_once = begins_with(db::text(dowod, "SPZ"), "G");
        repair_lines(s, inv);
        repair_header(s, inv);
        if (!inv.paid_at_once && find_receivable(s, inv)) repair_receivable(s, inv);
    }
    (void)db::tell_write_faults(s);
}

}  // namespace vq5::repair::tasks
