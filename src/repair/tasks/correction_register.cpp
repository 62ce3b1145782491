/*
 * Registers sales corrections under the document each one names. KOREKTY_KAM opens the register in
 * area 66, building its index when the index file is missing. It then walks the header area in
 * record order, copies each "KS" header into the M_ variables, and calls REP_KOREKTA. REP_KOREKTA
 * reads M_ODBIORCA through read_correction_text, shows what it found, and calls BYLA_KOREKTA.
 * BYLA_KOREKTA appends an entry under the register's file lock unless one already matches. The
 * open register area is the state these calls share: BYLA_KOREKTA does nothing when it is closed.
 */
#include "repair/tasks/correction_register.h"

#include "db/primitives/add_rec.h"
#include "db/primitives/area_fields.h"
#include "db/primitives/file_x.h"
#include "db/primitives/retry_wait.h"
#include "db/primitives/step_support.h"
#include "db/primitives/write_faults.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"
#include "repair/tasks/repair_areas.h"
#include "ui/message_window.h"

namespace vq5::repair::tasks {

namespace {

constexpr int kRegisterArea = 66;
constexpr const char* kRegister = "KOREKTY\\KOREK_22";
// Look-ups seek the first 19 characters (type 3, number 8, yyyymmdd date 8). The record number
// keeps entries with the same key in append order.
constexpr const char* kRegisterKey = "rd+nrd+DTOS(data)+STR(RECNO(),4)";
constexpr std::string_view kNumberCharacters = "0123456789/ABCDEF";
constexpr std::size_t kNumberWidth = 8;

// Seconds: the register's lock is held only for one look-up and one append, so a station
// that finds it taken waits briefly; the append itself as every append.
constexpr double kRegisterLock = 5;
constexpr double kLockPause = 0.5;
constexpr double kAppend = 1;

bool number_character(char c) {
    return kNumberCharacters.find(c) != std::string_view::npos;
}

// A number with a slash stays as written (123/2020), any other is right-aligned.
std::string formed(const std::string& number) {
    // "123/2020" already fills the 8 columns. "789" becomes "     789".
    if (contains(number, "/")) return pad_right(number, kNumberWidth);
    return number_text(VAL(number).as_number(), kNumberWidth, 0);
}

// The register open in its area: alone to build its index when the index is missing (a new
// register), otherwise shared with it.
bool open_register(Session& s) {
    (void)s.areas().close(kRegisterArea);  // a register left open holds nothing unwritten
    const std::string ntx = std::string(kRegister) + ".NTX";
    // Whether the index file exists decides exclusive use: the index can only be built while the
    // register is held alone.
    const bool indexed = fs::file_exists(s.paths(), ntx);
    if (!db::open_table(s, kRegister, "korek",
                        {.area = kRegisterArea, .exclusive = !indexed, .report = false})) {
        return false;
    }
    table::Area& korek = s.areas().area(kRegisterArea);
    const fs::Result<std::string> path = s.paths().resolve(ntx);
    // A path that cannot be resolved counts as not ready, the same as a failed index open or
    // build.
    const bool ready = path.ok() && (indexed ? korek.open_index(path.value())
                                             : korek.create_index(path.value(), kRegisterKey))
                                        .ok();
    if (ready) return true;
    // nothing was written to the register yet
    (void)s.areas().close(kRegisterArea);
    return false;
}

bool lock_register(Session& s, table::Table& t) {
    bool locked = t.lock_file();
    // Retries with half-second pauses for as long as the RetryLoop allows within its 5 seconds.
    db::RetryLoop retry(s.console(), kRegisterLock, kLockPause);
    while (!locked && retry.more()) {
        retry.pause();
        locked = t.lock_file();
    }
    return locked;
}

}  // namespace

CorrectionReference read_correction_text(std::string_view text, std::string_view own_type) {
    CorrectionReference ref;
    // This is the default: the first 8 characters as written, padded. It is replaced when the text
    // starts with a digit.
    std::string number =
        pad_right(text.substr(0, std::min(text.size(), kNumberWidth)), kNumberWidth);
    const std::string lead_off = ltrim(text);
    // Leading blanks are skipped. Number characters are collected until the first other character
    // or until 8 are taken, so "  123/2020 x" gives "123/2020".
    if (!lead_off.empty() && lead_off[0] >= '0' && lead_off[0] <= '9') {
        std::string collected;
        for (char c : lead_off) {
            if (collected.size() == kNumberWidth || !number_character(c)) break;
            collected += c;
        }
        if (!collected.empty()) number = collected;
    }
    const char first = text.empty() ? ' ' : text[0];
    // The type letter is looked for at the untrimmed first character.
    const bool names_type = first == 'F' || first == 'R' || first == 'S';
    // A bare number takes its type from the correction's own RD. For example, own type "KS" and
    // text "789" give "KS " and "     789".
    if (VAL(number).as_number() > 0 && !names_type) {
        ref.type =
            pad_right(own_type.substr(0, std::min<std::size_t>(own_type.size(), 2)), 2) + " ";
        ref.number = formed(number);
    } else if (names_type) {
        ref.type = std::string(text.substr(0, std::min<std::size_t>(text.size(), 3)));
        std::string collected;
        // Positions 3 to 11 are scanned for the first run of number characters, skipping anything
        // before it. So "FV 12/2020 x" gives the number "12/2020" padded to 8.
        for (std::size_t i = 3; i < 12 && i < text.size(); ++i) {
            if (number_character(text[i])) {
                collected += text[i];
            } else if (!collected.empty()) {
                break;
            }
        }
        if (collected.empty()) {
            ref.no_number = true;
        } else {
            ref.number = formed(collected);
        }
    } else {
        // The type stays empty here, so REP_KOREKTA reports the text as skipped.
        ref.number = number;
    }
    return ref;
}

bool REP_KOREKTA(Session& s) {
    const std::string text = db::var_text(s, "M_ODBIORCA");
    const std::string own_type = db::var_text(s, "M_RD");
    // A blank text counts as handled only for a correction whose own type begins with "S".
    if (blank(text)) return begins_with(own_type, "S");
    const CorrectionReference ref = read_correction_text(text, own_type);
    if (ref.no_number) {
        ui::OKNO_(s.console(), "1", Value::number(1));
        return false;
    }
    const JulianDay data = db::var_date(s, "M_DATA");
    const std::string named = ref.type + ref.number + " " + format_dmy(data);
    if (!blank(ref.type) && !blank(ref.number)) {
        ui::OKNO_(s.console(), named, Value::number(2));
        BYLA_KOREKTA(s, ref.type, ref.number, data);
    } else {
        ui::OKNO_(s.console(), "pomijam " + named, Value::number(2));
    }
    // The currency and rate variables are cleared after each correction, whether it was registered
    // or skipped.
    s.vars().set("M_WALUTA", Value::text("   "));
    s.vars().set("M_KURS", Value::number(0));
    return true;
}

bool BYLA_KOREKTA(Session& s, const std::string& type, const std::string& number, JulianDay date) {
    KeepCurrentArea keep(s);
    table::Area& korek = s.areas().area(kRegisterArea);
    // With no register open, nothing is registered and the caller goes on.
    if (!korek.in_use()) return true;
    s.areas().select(kRegisterArea);
    // Not registered now is registered at the next start: the marker stays.
    if (!lock_register(s, korek.table())) return true;
    // what other stations appended before the lock counts
    (void)korek.table().refresh_count();
    const JulianDay own_date = db::var_date(s, "M_DATA");
    // type, number and date are padded to the register's column widths, so the key lines up with
    // the index expression.
    const std::string key =
        pad_right(type, 3) + pad_right(number, kNumberWidth) + format_yyyymmdd(date);
    bool registered = false;
    db::seek(s, kRegisterArea, key);
    // Walks the entries under the same key. A correction counts as registered only when an entry's
    // DATA_ equals the current correction's date.
    for (bool ok = true; ok && !korek.eof() && !registered; ok = moved(s, korek, korek.skip())) {
        if (db::text(korek, "RD") + db::text(korek, "NRD") +
                format_yyyymmdd(db::date(korek, "DATA")) !=
            key) {
            break;
        }
        registered = db::date(korek, "DATA_") == own_date;
    }
    // If the append fails, no entry is written, and the lock is still released below.
    if (!registered && db::ADD_REC(s, kAppend)) {
        db::put_text(korek, "RD", type);
        db::put_text(korek, "NRD", number);
        db::put(korek, "DATA", Value::date(date));
        db::put_text(korek, "ODB", db::var_text(s, "M_ODB"));
        db::put_text(korek, "RD_", db::var_text(s, "M_RD"));
        db::put_text(korek, "NRD_", db::var_text(s, "M_NRD"));
        db::put(korek, "DATA_", Value::date(own_date));
        db::put_text(korek, "ODB_", db::var_text(s, "M_ODB"));
    }
    // the entry's write, when it failed, stays kept by the table and is told by the task
    (void)korek.table().unlock();
    return true;
}

bool KOREKTY_KAM(Session& s) {
    // A missing register is not an error to report: the task simply does not run.
    if (!db::FILE_X(s, std::string(kRegister) + ".DBF")) return false;
    KeepCurrentArea keep(s);
    if (!open_register(s)) {
        ui::OKNO_(s.console(), "Problem z " + std::string(kRegister) + ".DBF", Value::number(3));
        return false;
    }
    table::Area& dowod = s.areas().area(kHeaderArea);
    if (dowod.in_use()) {
        // moves only: record order, as the corrections were written
        (void)dowod.set_order(0);
        for (bool ok = moved(s, dowod, dowod.go_top()); ok && !dowod.eof();
             ok = moved(s, dowod, dowod.skip())) {
            // Only headers whose R_P and S_Z together give "KS" are registered.
            if (db::text(dowod, "R_P") + db::text(dowod, "S_Z") != "KS") continue;
            // REP_KOREKTA and BYLA_KOREKTA read these M_ copies, so they must be set before each
            // call.
            for (const char* f : {"RD", "NRD", "DATA", "ODB", "ODBIORCA"}) {
                s.vars().set(std::string("M_") + f, dowod.table().get(f));
            }
            REP_KOREKTA(s);
        }
    }
    (void)db::tell_write_faults(s);
    // every entry went out with its unlock
    (void)s.areas().close(kRegisterArea);
    if (dowod.in_use()) {
        (void)dowod.set_order(1);
        (void)dowod.go_top();
    }
    return true;
}

}  // namespace vq5::repair::tasks
