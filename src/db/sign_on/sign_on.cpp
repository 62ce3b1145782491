#include "db/sign_on/sign_on.h"

#include <cstdio>
#include <string>

#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/text_files.h"
#include "db/primitives/write_faults.h"
#include "db/sign_on/company_table.h"
#include "db/sign_on/company_upgrade.h"
#include "db/sign_on/period_switch.h"
#include "db/sign_on/sign_off.h"
#include "db/sign_on/single_instance.h"
#include "db/sign_on/station_slots.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr double kMessageSeconds = 5;
constexpr double kAloneLockSeconds = 10;
constexpr double kSharedLockSeconds = 20;
constexpr int kAbandonedRow = 20;
constexpr int kWorkingRow = 21;
constexpr int kSlotListCol = 30;

void ask_for_index_rebuild(Session& s, bool rebuild) {
    s.vars().set("INDEKSOWAC", Value::logical(rebuild));
    s.vars().set("KOREKTA__AS", Value::logical(false));
}

std::string slot_string(const table::Area& area) {
    const table::Table& t = area.table();
    const std::optional<int> i = t.field_index("ST");
    if (!i) return {};
    const Value v = t.get(*i);
    return v.is_text() ? v.as_text() : std::string();
}

// Leaves nothing of this station behind: the company table closed, area 1 current.
int refuse(Session& s, std::string_view text, const Value& mode) {
    // nothing was written through it
    (void)s.areas().close(kCompanyArea);
    s.areas().select(kCompanyArea);
    ui::OKNO_(s.console(), text, mode);
    return 0;
}

// The period switch runs after this station has marked its slot, and its messages wait: a
// hang-up there (or any error) ends the run from inside the sign-on, before the program knows
// a slot to give back. The slot string goes back to what was found under the lock (a station
// alone leaves the slots earlier runs left taken, so the next station still reports them and
// rebuilds the indexes), and the company table is closed, as after a refusal.
void switch_period_or_give_back(Session& s, CustomerRule rule, const std::string& found,
                                int station) {
    try {
        switch_period(s, rule);
    } catch (...) {
        try {
            table::Area& company = s.areas().area(kCompanyArea);
            s.areas().select(kCompanyArea);
            const bool written = company.set("ST", Value::text(found)).ok();
            if (!company.table().unlock().ok() || !written) release_slot(s, station);
            (void)s.areas().close(kCompanyArea);
        } catch (...) {
            // The end already under way is the one to report.
        }
        throw;
    }
}

std::string current_period(Session& s) {
    const Ymd today = split_date(s.clock().today());
    char text[8];
    std::snprintf(text, sizeof text, "%02d.%02d", today.month % 100, today.year % 100);
    return text;
}

// Steps 4 to 9: the station is alone and holds the company table exclusively.
int sign_on_alone(Session& s, bool called_without_mode) {
    table::Area& company = s.areas().current();
    if (company.eof()) {
        // a failed write stays kept by the table and is told below, before the sign-on goes on
        (void)company.append_blank();
        (void)company.set("BMR", Value::text(current_period(s)));
        (void)company.set("FK", Value::text("C:\\FF"));
        const bool committed = company.table().commit().ok();
        if (!tell_write_faults(s) || !committed) {
            return refuse(s, "2.Mam problemy z wejsciem", Value::number(kMessageSeconds));
        }
    }

    if (company_needs_rebuild(s) && !rebuild_company_table(s)) {
        return refuse(s, "2.Mam problemy z wejsciem", Value::number(kMessageSeconds));
    }
    table::Area& rebuilt = s.areas().area(kCompanyArea);

    const std::string taken = taken_slots(slot_string(rebuilt));
    if (!taken.empty()) {
        s.console().say(kAbandonedRow, kSlotListCol, taken + " - zle wyszedl z programu");
        s.console().narrate(taken + " - zle wyszedl z programu");
        log_error(s, taken);
        ask_for_index_rebuild(s, true);
    } else if (called_without_mode) {
        ask_for_index_rebuild(s, true);
    }

    if (REC_LOCK(s, kAloneLockSeconds)) {
        const std::string found = slot_string(rebuilt);
        const std::size_t width = found.size();
        if (width > 0) {
            // a failed write stays kept by the table and is told below
            (void)rebuilt.set("ST", Value::text(kSlotTaken + std::string(width - 1, kSlotFree)));
        }
        switch_period_or_give_back(s, CustomerRule::on, found, 1);
        // The slot (and a period switched to) must reach the file: a station finding the table
        // without it would take itself for alone while this one works.
        const bool unlocked = rebuilt.table().unlock().ok();
        if (!tell_write_faults(s) || !unlocked) {
            return refuse(s, "1.Mam problemy z wejsciem", Value::number(kMessageSeconds));
        }
    }

    const std::string argument = state::text_of(s.vars(), "WWW");
    if (begins_with(argument, "CD") || begins_with(argument, "cd")) {
        ask_for_index_rebuild(s, false);
    }
    if (begins_with(argument, "3") || begins_with(argument, "888")) {
        ask_for_index_rebuild(s, true);
    }
    return 1;
}

// Steps 10 to 13: other stations are at work; take the first free slot under the lock.
int sign_on_shared(Session& s) {
    if (!NET_USE(s, kCompanyTable, kCompanyAlias, false, 1)) {
        return refuse(s, "2.Mam problemy z wejsciem", Value::number(kMessageSeconds));
    }
    table::Area& company = s.areas().current();
    if (!company.table().field_index("ST")) {
        return refuse(s, "Prosze wyjsc z programow ..", Value::text(""));
    }
    const std::string working = taken_slots(slot_string(company)) + " - PRACUJE";
    s.console().say(kWorkingRow, kSlotListCol, working);
    s.console().narrate(working);

    if (company.eof() || !REC_LOCK(s, kSharedLockSeconds)) {
        return refuse(s, "1.Mam problemy z wejsciem", Value::number(kMessageSeconds));
    }
    // Read under the lock: the slot another station took a moment ago is seen taken.
    const std::string slots = slot_string(company);
    const std::optional<int> n = first_free_slot(slots);
    if (!n) {
        // nothing was changed under this lock: only the lock goes
        (void)company.table().unlock();
        return refuse(s, "Wszystkie stacje zajete", Value::number(kMessageSeconds));
    }
    // a failed write stays kept by the table and is told below
    (void)company.set("ST", Value::text(with_slot(slots, *n, kSlotTaken)));
    switch_period_or_give_back(s, CustomerRule::off, slots, *n);
    const bool unlocked = company.table().unlock().ok();
    if (!tell_write_faults(s) || !unlocked) {
        // The mark may have reached the file although the write was refused.
        release_slot(s, *n);
        return refuse(s, "1.Mam problemy z wejsciem", Value::number(kMessageSeconds));
    }
    const std::string argument = state::text_of(s.vars(), "WWW");
    if (begins_with(argument, "CD") || begins_with(argument, "cd")) {
        ask_for_index_rebuild(s, false);
    }
    return *n;
}

// A maintenance run started at night by a timer while stations work: it takes no slot and
// writes nothing, says which slots are taken, and leaves the run to a night they are not.
int refuse_unattended_maintenance(Session& s) {
    if (!NET_USE(s, kCompanyTable, kCompanyAlias, false, 1)) {
        return refuse(s, "2.Mam problemy z wejsciem", Value::number(kMessageSeconds));
    }
    s.console().narrate(taken_slots(slot_string(s.areas().current())) + " - PRACUJE");
    return refuse(s, "Inne stanowiska pracuja - indeksowanie pozniej", Value());
}

}  // namespace

bool unattended_maintenance_refused(Session& s) {
    if (!fs::file_exists(s.paths(), "FIRMA.DBF")) return false;
    table::WorkAreas& areas = s.areas();
    const int caller_area = areas.current_number();
    areas.select(kCompanyArea);
    if (NET_USE(s, kCompanyTable, kCompanyAlias, true, 1)) {
        (void)areas.close(kCompanyArea);  // only looked: nothing was written
        areas.select(caller_area);
        return false;
    }
    // refuse_unattended_maintenance shows its own message
    (void)refuse_unattended_maintenance(s);
    areas.select(caller_area);
    return true;
}

int IN_NET(Session& s, std::optional<double> mode) {
    if (!take_single_instance_guard(s)) return 0;

    s.vars().set("M_DBF", Value::text(""));
    table::WorkAreas& areas = s.areas();
    areas.select(kCompanyArea);
    // opened anew below; nothing was written through it
    (void)areas.close(kCompanyArea);
    if (!fs::file_exists(s.paths(), "FIRMA.DBF")) {
        // a company table that cannot be made is found missing just below
        (void)create_company_table_once(s);
        areas.select(kCompanyArea);
    }

    if (NET_USE(s, kCompanyTable, kCompanyAlias, true, 1)) return sign_on_alone(s, !mode);
    if (s.console().unattended() && begins_with(state::text_of(s.vars(), "WWW"), "3")) {
        return refuse_unattended_maintenance(s);
    }
    return sign_on_shared(s);
}

}  // namespace vq5::db
