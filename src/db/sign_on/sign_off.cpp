#include "db/sign_on/sign_off.h"

#include <optional>
#include <string>

#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/write_faults.h"
#include "db/sign_on/company_table.h"
#include "db/sign_on/station_slots.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "state/period.h"
#include "state/settings_store.h"
#include "state/station.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr double kLockSeconds = 20;
constexpr int kOpenAttempts = 10;
constexpr int kReturnArea = 4;
// Days before today that the period's last day must lie after for the month-end return.
constexpr int kReturnDays = 10;
constexpr int kFirstFreeArea = 88;
constexpr int kLastFreeArea = 98;

bool is_company_area(table::Area& area) {
    return area.in_use() && upper_az(area.alias()) == kCompanyAlias;
}

// The month-end stock return of every warehouse but 2, each posted when it holds anything.
// AUTO_GG keeps the "GG " type locked from drawing the number until the posting has written
// that warehouse's document, so a station signing off at the same moment finds it empty; a
// warehouse that AUTO_GG could not prepare (the month has ended, the type held elsewhere) is
// never posted, whatever the buffer still holds.
void month_end_return(Session& s) {
    if (!FILE_X(s, "AUTO_GG.TXT")) return;
    const std::string hh = state::text_of(s.vars(), "HH");
    const std::optional<JulianDay> last = parse_dmy(state::K_MIES_FK(hh));
    if (!last || *last <= s.clock().today() - kReturnDays) return;
    s.vars().set("M_RD", Value::text("GG "));
    s.vars().set("M_NRD", Value::text(pad_left("1", 8)));
    s.vars().set("M_DATA", Value::date(s.clock().today()));
    for (char warehouse = '1'; warehouse <= '9'; ++warehouse) {
        if (warehouse == '2') continue;
        Args args{Value::text(std::string(1, warehouse))};
        const Value prepared = s.call("AUTO_GG", args);
        s.areas().select(kReturnArea);
        table::Area& lines = s.areas().current();
        if (prepared.is_logical() && prepared.as_logical() && lines.in_use() && lines.go_top() &&
            !lines.eof()) {
            const std::optional<int> qty = lines.table().field_index("ILOSC");
            const Value v = qty ? lines.table().get(*qty) : Value();
            if (v.is_number() && v.as_number() != 0) {
                s.vars().set("DRUK_F", Value::logical(true));
                // the posting shows its own messages, and its buffer stays for the next start
                (void)s.call("REP_DOW_WITH_D");
            }
        }
        s.areas().select(kReturnArea);
    }
}

}  // namespace

void release_slot(Session& s, int station) {
    table::Area& company = s.areas().current();
    if (company.eof()) return;
    bool locked = REC_LOCK(s, kLockSeconds);
    if (!locked) {
        ui::OKNO_(s.console(), "Czekam na zwolnienie stacji " + std::to_string(station));
        locked = REC_LOCK(s, kLockSeconds);
    }
    if (!locked) return;
    const std::optional<int> st = company.table().field_index("ST");
    if (st) {
        const Value v = company.table().get(*st);
        const std::string slots = v.is_text() ? v.as_text() : std::string();
        // a failed write stays kept by the table and is told below
        (void)company.set("ST", Value::text(with_slot(slots, station, kSlotFree)));
    }
    // A slot not given back stays taken: the next station finds it left and rebuilds the
    // indexes, which is safe; the station is told why, and the sign-off goes on.
    (void)company.table().unlock();
    (void)tell_write_faults(s);
}

void free_station_slot(Session& s) {
    const int station = state::station_number(s.vars());
    table::WorkAreas& areas = s.areas();
    if (is_company_area(areas.area(kCompanyArea))) {
        areas.select(kCompanyArea);
        release_slot(s, station);
        return;
    }
    if (const std::optional<int> elsewhere = areas.find(kCompanyAlias)) {
        areas.select(*elsewhere);
        release_slot(s, station);
        return;
    }
    // The company table was closed by the task: open it for the sign-off only, in area 1 when
    // that is free, else in a spare area, so that whatever area 1 holds stays open.
    const std::optional<int> spare = areas.area(kCompanyArea).in_use()
                                         ? areas.first_free(kFirstFreeArea, kLastFreeArea)
                                         : std::optional<int>(kCompanyArea);
    if (!spare) return;
    areas.select(*spare);
    if (!NET_USE(s, kCompanyTable, kCompanyAlias, false, kOpenAttempts)) return;
    release_slot(s, station);
    // the spare area held only firma.dbf, whose slot went out on unlock
    (void)areas.close(*spare);
}

namespace {

void write_settings_copy(Session& s) {
    const std::string copy(state::kSettingsCopy);
    // whether it went is asked next
    if (fs::file_exists(s.paths(), copy)) (void)fs::delete_file(s.paths(), copy);
    if (fs::file_exists(s.paths(), copy)) return;
    // only a copy of the settings; the settings themselves are kept
    (void)state::save_settings(s, copy, state::kSettingsMask);
}

}  // namespace

bool OUT_NET(Session& s) {
    table::WorkAreas& areas = s.areas();
    const int caller_area = areas.current_number();
    month_end_return(s);
    free_station_slot(s);
    areas.select(caller_area);
    write_settings_copy(s);
    return true;
}

}  // namespace vq5::db
