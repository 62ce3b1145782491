#include "db/devices/partner_balances.h"

#include <cmath>
#include <optional>
#include <string>

#include "db/devices/device_support.h"
#include "db/maintenance/partner_steps_import.h"
#include "db/primitives/add_rec.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "platform/runtime/text.h"
#include "platform/table/area_walk.h"
#include "state/rounding.h"
#include "ui/message_window.h"

namespace vq5::db::devices {

namespace {

constexpr int kLedgerArea = 7;
constexpr double kLockSeconds = 1;
constexpr double kAppendSeconds = 1;
constexpr double kMessageSeconds = 3;

constexpr const char* kTotals[] = {"BOWN", "BOMA", "OBNAWN", "OBNAMA", "OBWN", "OBMA"};

// The register of each kind of partner, by the ledger's KTO.
struct Register {
    char kind;
    int area;
};
constexpr Register kRegisters[] = {{'O', 3}, {'D', 103}, {'P', 104}, {'F', 203}};

// The work area of the register of a kind; 0 for a kind the registers do not know.
int register_area(std::string_view kto) {
    for (const Register& r : kRegisters) {
        if (!kto.empty() && r.kind == kto[0]) return r.area;
    }
    return 0;
}

bool no_amount(const table::Table& entry) {
    return state::round_money(entry.number("OBWN")) == 0 &&
           state::round_money(entry.number("OBMA")) == 0;
}

// The entry's amount in zloty: at its rate where the ledger keeps one.
double in_zloty(const table::Table& entry, std::string_view field, bool has_rate) {
    const double amount = entry.number(field);
    if (!has_rate) return amount;
    const double rate = entry.number("KURS");
    return rate > 0 ? state::round_money(amount * rate) : amount;
}

// Deletes the current entry of the ledger under its lock; false when it could not be locked.
bool delete_entry(Session& s, table::Area& ledger) {
    if (!REC_LOCK(s, kLockSeconds)) return false;
    const table::Status deleted = ledger.set_deleted(true);
    // the flag went out with the record, or the entry is summed again by the next run
    (void)ledger.table().unlock();
    return deleted.ok();
}

enum class Partner { had, kept, not_had };

// The partner `code` in the register of area `area`: found, or appended with its code; the
// register stands on it, locked. A partner whose totals were kept is not locked again.
Partner stand_on_partner(Session& s, int area, const std::string& code,
                         const std::set<std::pair<int, std::uint32_t>>& kept, bool& appended) {
    table::Area& partners = s.areas().area(area);
    s.areas().select(area);
    const std::optional<int> odb = partners.table().field_index("ODB");
    if (!odb) return Partner::not_had;
    const std::size_t width = static_cast<std::size_t>(partners.table().field(*odb).width);
    const std::string key = pad_right(code, width).substr(0, width);
    appended = false;
    if (partners.seek(Value::text(key)).ok() && partners.found()) {
        if (kept.count({area, partners.recno()}) != 0) return Partner::kept;
        return REC_LOCK(s, kLockSeconds) ? Partner::had : Partner::not_had;
    }
    if (!ADD_REC(s, kAppendSeconds)) return Partner::not_had;
    appended = true;
    return partners.set(*odb, Value::text(key)).ok() ? Partner::had : Partner::not_had;
}

}  // namespace

KeptPartners zero_totals(Session& s, int area) {
    KeptPartners kept;
    table::Area& partners = s.areas().area(area);
    if (!partners.in_use()) return kept;
    const int caller = s.areas().current_number();
    s.areas().select(area);
    const int order = partners.order();
    (void)partners.set_order(0);  // a choice of order, nothing written
    // a walk over the register; each record reset goes out on its own unlock
    for (table::Walk at(partners, table::Walk::from_top); at; at.next()) {
        if (!REC_LOCK(s, kLockSeconds)) {
            kept.insert(partners.recno());
            continue;
        }
        bool reset = true;
        for (const char* field : kTotals) {
            if (!partners.table().field_index(field)) continue;
            reset = partners.set(field, Value::number(0, 2)).ok() && reset;
        }
        reset = partners.table().unlock().ok() && reset;
        if (!reset) kept.insert(partners.recno());
    }
    (void)partners.set_order(order);  // a choice of order, nothing written
    s.areas().select(caller);
    return kept;
}

void ZER_WNMA(Session& s, int area) {
    (void)zero_totals(s, area);
}

LedgerWalk sum_ledger(Session& s, const std::set<std::pair<int, std::uint32_t>>& kept) {
    LedgerWalk walk;
    KeepCallerArea caller(s);
    table::Area& ledger = s.areas().area(kLedgerArea);
    if (!ledger.in_use()) return walk;
    const bool has_rate = ledger.table().field_index("KURS").has_value();
    std::set<std::pair<int, std::uint32_t>> not_exact;
    s.areas().select(kLedgerArea);
    (void)ledger.set_order(0);  // a choice of order, nothing written
    // a walk over the ledger: each change goes out on its own unlock
    for (table::Walk at(ledger, table::Walk::from_top); at; at.next()) {
        s.areas().select(kLedgerArea);
        (void)RYSUNEK(s);
        const table::Table& entry = ledger.table();
        const std::string code = rtrim(entry.text("ODB"));
        const int area = register_area(entry.text("KTO"));
        if (no_amount(entry) || trim(code).empty() || area == 0) {
            if (delete_entry(s, ledger)) ++walk.entries_deleted;
            continue;
        }
        if (!s.areas().area(area).in_use()) continue;
        const double wn = in_zloty(entry, "OBWN", has_rate);
        const double ma = in_zloty(entry, "OBMA", has_rate);
        bool appended = false;
        const Partner had = stand_on_partner(s, area, entry.text("ODB"), kept, appended);
        table::Area& partners = s.areas().area(area);
        if (appended) ++walk.partners_added;
        if (had == Partner::kept) continue;
        if (had == Partner::not_had) {
            // a partner that cannot be had: the ones found are counted; an append that failed
            // leaves nothing to count
            if (!partners.eof()) not_exact.insert({area, partners.recno()});
            (void)partners.table().unlock();  // nothing was written
            continue;
        }
        const std::uint32_t recno = partners.recno();
        const bool added =
            partners.set("OBWN", Value::number(partners.table().number("OBWN") + wn, 2)).ok() &&
            partners.set("OBMA", Value::number(partners.table().number("OBMA") + ma, 2)).ok() &&
            partners.table().unlock().ok();
        if (added) {
            ++walk.entries_added;
        } else {
            not_exact.insert({area, recno});
            (void)partners.table().unlock();  // a lock is let go however the write went
        }
    }
    s.areas().select(kLedgerArea);
    (void)ledger.set_order(ledger.index_count() > 0 ? 1 : 0);  // nothing written
    (void)ledger.go_top();                                     // a move: nothing changed waits
    for (const auto& p : kept) not_exact.insert(p);
    walk.partners_not_exact = static_cast<std::uint32_t>(not_exact.size());
    return walk;
}

void UZGOD_FA_N(Session& s) {
    (void)sum_ledger(s, {});
}

bool UZGODNIJ_FA_N(Session& s) {
    const table::Area& ledger = s.areas().area(kLedgerArea);
    if (!ledger.in_use() || !ledger.table().field_index("MAG")) return false;
    std::set<std::pair<int, std::uint32_t>> kept;
    for (const Register& r : kRegisters) {
        for (std::uint32_t recno : zero_totals(s, r.area)) kept.insert({r.area, recno});
    }
    const LedgerWalk walk = sum_ledger(s, kept);
    if (walk.partners_not_exact > 0) {
        ui::OKNO_(s.console(),
                  "Nie uzgodniono " + std::to_string(walk.partners_not_exact) + " kontrahentow",
                  Value::number(kMessageSeconds));
    }
    return true;
}

}  // namespace vq5::db::devices
