#include "repair/tasks/counterparty_totals.h"

#include <array>

#include "db/primitives/add_rec.h"
#include "db/primitives/area_fields.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/write_faults.h"
#include "platform/runtime/text.h"
#include "repair/tasks/repair_areas.h"
#include "state/rounding.h"
#include "ui/message_window.h"

namespace vq5::repair::tasks {

namespace {

// Waits, in seconds: the mass updates take a record for a second; a counterparty's sums are
// worth waiting longer for.
constexpr double kMassLock = 1;
constexpr double kAppend = 1;
constexpr double kSumsLock = 10;

constexpr std::array kCounterpartyAreas = {kCustomerArea, kSupplierArea, kEmployeeArea,
                                           kCostPartnerArea};

double amount(const table::Area& a, std::string_view field) {
    return db::number(a, field);
}

// The entry's debit and credit in zloty: an entry in a foreign currency at its rate.
void add_entry(const table::Area& ledger, GroupSums& group) {
    const double debit = amount(ledger, "OBWN");
    const double credit = amount(ledger, "OBMA");
    const double rate = db::has(ledger, "KURS") ? amount(ledger, "KURS") : 0;
    if (rate > 0) {
        group.debit += state::NEWROUND(debit * rate, 2);
        group.credit += state::NEWROUND(credit * rate, 2);
    } else {
        group.debit += debit;
        group.credit += credit;
    }
}

std::string group_key(const table::Area& ledger) {
    return db::text(ledger, "KTO") + db::text(ledger, "ODB");
}

}  // namespace

int counterparty_area(char kind) {
    switch (kind) {
        case 'D':
            return kSupplierArea;
        case 'P':
            return kEmployeeArea;
        case 'F':
            return kCostPartnerArea;
        default:
            return kCustomerArea;
    }
}

std::set<std::uint32_t> OBWN_OBMA_W0(Session& s, int area) {
    KeepCurrentArea keep(s);
    std::set<std::uint32_t> kept;
    table::Area& a = s.areas().area(area);
    if (!a.in_use()) return kept;
    // a table that cannot be read further is told with the write faults at the end
    for (bool ok = moved(s, a, a.go_top()); ok && !a.eof(); ok = moved(s, a, a.skip())) {
        if (!write_locked(s, area, kMassLock, [](table::Area& r) {
                db::put_number(r, "OBWN", 0);
                db::put_number(r, "OBMA", 0);
            })) {
            kept.insert(a.recno());
        }
    }
    // only a move
    (void)a.go_top();
    return kept;
}

bool KTO_OBWN(Session& s, const GroupSums& group, TotalsRun& run) {
    if (group.key.empty()) return true;
    const std::string code = group.key.substr(1);
    if (blank(code)) return true;
    KeepCurrentArea keep(s);
    const int area = counterparty_area(group.key[0]);
    table::Area& a = s.areas().area(area);
    if (!a.in_use()) return true;
    s.areas().select(area);
    if (!db::seek(s, area, code)) {
        if (!db::ADD_REC(s, kAppend)) {
            ++run.left_out;
            return true;
        }
        db::put_text(a, "ODB", code);
        db::put_text(a, "NODB", db::var_text(s, "M_NODB"));
        // a failed write stays kept by the table and is told at the end of the run
        (void)a.table().unlock();
    }
    const auto kept = run.not_reset.find(area);
    if (kept != run.not_reset.end() && kept->second.count(a.recno()) > 0) {
        ++run.left_out;
        return true;
    }
    if (!write_locked(s, area, kSumsLock, [&group](table::Area& r) {
            db::put_number(r, "OBWN", db::number(r, "OBWN") + group.debit);
            db::put_number(r, "OBMA", db::number(r, "OBMA") + group.credit);
        })) {
        ++run.left_out;
    }
    return true;
}

void TOTAL_ALT_F2(Session& s) {
    KeepCurrentArea keep(s);
    TotalsRun run;
    for (int area : kCounterpartyAreas) run.not_reset[area] = OBWN_OBMA_W0(s, area);

    table::Area& ledger = s.areas().area(kSettlementArea);
    if (ledger.in_use()) {
        const int former = ledger.order();
        // Without its order 2 the ledger is walked as it stands: a counterparty then gets its
        // sums in several groups, which add up the same. (A change of order moves nothing.)
        if (ledger.index_count() >= 2) (void)ledger.set_order(2);
        bool ok = moved(s, ledger, ledger.go_top());
        GroupSums group;
        if (ok && !ledger.eof()) group.key = group_key(ledger);
        while (ok && !ledger.eof()) {
            if (blank(db::text(ledger, "ODB"))) {
                // An entry nobody owes or is owed: it goes, and a locked one still adds nothing.
                // A failed write stays kept by the table and is told at the end.
                (void)write_locked(s, kSettlementArea, kMassLock,
                                   [](table::Area& r) { (void)r.set_deleted(true); });
                ok = moved(s, ledger, ledger.skip());
                continue;
            }
            const std::string key = group_key(ledger);
            if (key != group.key) {
                KTO_OBWN(s, group, run);
                group = GroupSums{key};
            }
            add_entry(ledger, group);
            ok = moved(s, ledger, ledger.skip());
        }
        // a ledger that could not be read to its end has been named; its last group is not whole
        if (ok) KTO_OBWN(s, group, run);
        (void)ledger.set_order(former);
        (void)ledger.go_top();
    }
    if (run.left_out > 0) {
        ui::OKNO_(s.console(),
                  "Nie uzgodnilem " + count_text(run.left_out) + " kontrahentow (zajeci)",
                  Value::number(3));
    }
    (void)db::tell_write_faults(s);
}

}  // namespace vq5::repair::tasks
