/*
 * Logs an item key in the shared log table. VORTA_POS saves the caller's work area and record.
 * open_log creates the log and its folder when the file is missing, then opens it in its own area.
 * record compares only the log's last record with the key: it either appends a new record or
 * brings that record's date and time up to now. The log is then closed, and the caller's area and
 * record are restored. Every wait on opening, appending or locking uses kSeconds.
 */
#include "repair/recompute/vorta_pos.h"

#include <vector>

#include "db/catalog/catalog_layout.h"
#include "db/primitives/add_rec.h"
#include "db/primitives/clock_texts.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "db/primitives/tworz.h"
#include "platform/fs/folders.h"
#include "platform/runtime/text.h"
#include "state/station.h"

namespace vq5::repair::recompute {

namespace {

constexpr int kLogArea = 92;
constexpr std::string_view kLog = "VORTA\\AS_POS";
constexpr std::string_view kAlias = "as_pos";
constexpr double kSeconds = 1;

const std::vector<table::FieldDef>& log_fields() {
    static const std::vector<table::FieldDef> fields = {
        {"INDEKS", 'C', 9, 0}, {"DATA", 'D', 8, 0}, {"CZAS", 'C', 5, 0}, {"X", 'C', 1, 0}};
    return fields;
}

bool open_log(Session& s) {
    // The log is only created when its file is missing. TWORZ is given the station number.
    if (!db::FILE_X(s, std::string(kLog) + ".DBF")) {
        // a folder that cannot be made shows up as the table TWORZ cannot make
        (void)fs::make_folders(s.paths(), "VORTA");
        if (!db::TWORZ(s, db::describe(kLog, log_fields()), true,
                       state::station_number(s.vars())))
            return false;
    }
    (void)s.areas().close(kLogArea);  // the log's own area: whatever stood there goes
    // The log's area is selected before opening, because record() works in whichever area is
    // current.
    s.areas().select(kLogArea);
    return db::NET_USE(s, kLog, kAlias, false, static_cast<int>(kSeconds));
}

bool write_now(table::Area& log, const std::string& key, const Value& today,
               const std::string& hhmm) {
    return log.set("INDEKS", Value::text(key)).ok() && log.set("DATA", today).ok() &&
           log.set("CZAS", Value::text(hhmm)).ok();
}

bool record(Session& s, const std::string& key) {
    table::Area& log = s.areas().current();
    const Value today = Value::date(s.clock().today());
    // Only the first five characters are kept, matching CZAS's width of 5.
    const std::string hhmm = db::TIME(s).substr(0, 5);
    if (!log.go_bottom().ok()) return false;
    // Only the last record counts. If the log ends with keys A then B, recording A appends a new
    // record rather than updating the earlier A.
    const bool same_key = !log.eof() && log.table().text("INDEKS") == key;
    if (!same_key) {
        if (!db::ADD_REC(s, kSeconds)) return false;
        const bool written = write_now(log, key, today, hhmm);
        // The unlock is tried even after a failed write. The result is true only when both the
        // write and the unlock succeed.
        return log.table().unlock().ok() && written;
    }
    const Value date = log.table().get("DATA");
    // When the last record already holds today's date and the same minute, there is nothing to
    // change, and no lock is taken.
    if (date.is_date() && date.as_date() == today.as_date() &&
        log.table().text("CZAS") == hhmm)
        return true;
    if (!db::REC_LOCK(s, kSeconds)) return false;
    const bool written = write_now(log, key, today, hhmm);
    return log.table().unlock().ok() && written;
}

}  // namespace

bool VORTA_POS(Session& s, std::string_view mag, std::string_view indeks) {
    table::WorkAreas& areas = s.areas();
    const int before = areas.current_number();
    const table::Area& caller = areas.current();
    // 0 marks an area with no table, so no record is restored afterwards.
    const std::uint32_t caller_record = caller.in_use() ? caller.recno() : 0;
    // Takes the first character of mag plus the item code, padded to 9. For example, mag "2" and
    // indeks "AB12" give "2AB12" followed by four blanks.
    const std::string key = pad_right(std::string(mag.substr(0, 1)) + std::string(indeks), 9);
    bool written = false;
    if (open_log(s)) written = record(s, key);
    (void)areas.close(kLogArea);  // closing a shared table the run only appended to
    areas.select(before);
    if (areas.current().in_use() && caller_record != 0)
        (void)areas.current().go_to(caller_record);
    return written;
}

}  // namespace vq5::repair::recompute
