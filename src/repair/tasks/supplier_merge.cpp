#include "repair/tasks/supplier_merge.h"

#include "db/primitives/add_rec.h"
#include "db/primitives/area_fields.h"
#include "db/primitives/write_faults.h"
#include "platform/runtime/text.h"
#include "repair/tasks/counterparty_totals.h"
#include "repair/tasks/repair_areas.h"

namespace vq5::repair::tasks {

namespace {

constexpr double kLock = 1;
constexpr double kAppend = 1;

// A new customer takes every field of zo that zd has too, by name, where both hold the same
// kind of value (a field of another kind would not take it).
void copy_shared_fields(const table::Area& supplier, table::Area& customer) {
    const table::Table& from = supplier.table();
    for (const table::Field& f : customer.table().fields()) {
        const std::optional<int> at = from.field_index(f.name);
        if (!at || from.field(*at).type != f.type) continue;
        // a failed write stays kept by the table and is told at the end of the merge
        (void)customer.set(f.name, from.get(*at));
    }
}

}  // namespace

void KTO_WITH_D(Session& s, int area) {
    KeepCurrentArea keep(s);
    table::Area& a = s.areas().area(area);
    if (!a.in_use() || !db::has(a, "KTO")) return;
    const int former = a.order();
    // moves only: record order, so that the changed key does not move the walk
    (void)a.set_order(0);
    for (bool ok = moved(s, a, a.go_top()); ok && !a.eof(); ok = moved(s, a, a.skip())) {
        if (!begins_with(db::text(a, "KTO"), "D")) continue;
        // a record another station holds keeps its kind; the run may be repeated
        (void)write_locked(s, area, kLock, [](table::Area& r) { db::put_text(r, "KTO", "O"); });
    }
    (void)a.set_order(former);
    (void)a.go_top();
}

void SCAL_ZO_ZD(Session& s) {
    KeepCurrentArea keep(s);
    for (int area : {kLineArea, kHeaderArea, kSettlementArea, kJournalArea, kTypeArea}) {
        KTO_WITH_D(s, area);
    }
    table::Area& suppliers = s.areas().area(kSupplierArea);
    table::Area& customers = s.areas().area(kCustomerArea);
    if (suppliers.in_use() && customers.in_use()) {
        for (bool ok = moved(s, suppliers, suppliers.go_top()); ok && !suppliers.eof();
             ok = moved(s, suppliers, suppliers.skip())) {
            if (db::seek(s, kCustomerArea, db::text(suppliers, "ODB"))) continue;
            s.areas().select(kCustomerArea);
            if (!db::ADD_REC(s, kAppend)) continue;
            copy_shared_fields(suppliers, customers);
            // a failed write stays kept by the table and is told at the end of the merge
            (void)customers.table().unlock();
        }
        (void)suppliers.go_top();
    }
    TOTAL_ALT_F2(s);
    (void)db::tell_write_faults(s);
}

}  // namespace vq5::repair::tasks
