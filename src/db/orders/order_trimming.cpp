// The weekly trimming of the shared order tables. Once a week (the first maintenance run after
// a Sunday of the current month) the orders that are done are moved out of fv_zam\dow and
// fv_zam\dowod: the table as it was is kept whole as the month's archive generation
// (xxYYMM, the one before as yyYYMM), and the shared table keeps the open orders of the last
// 45 days and every order from the Thursday before that Sunday on.
//
// Nothing here may cost an order: the shared table is replaced by its trimmed copy only once
// the whole archive is written and flushed, through the safe replacement, and every rename or
// delete that fails (another station holds the file) stops the trimming of that table with its
// files as they were.
#include <fstream>
#include <string>
#include <vector>

#include "db/catalog/site_reader.h"
#include "db/maintenance/document_rebuild.h"
#include "db/orders/order_steps.h"
#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "db/primitives/text_files.h"
#include "db/sign_on/company_table.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr double kNoteSeconds = 2;
constexpr const char* kSundayFile = "FV_ZAM\\DATA.ZAM";
constexpr std::size_t kSundayBytes = 10;

// Open orders stay this long, and every order from the Thursday before the Sunday on; at
// sites without the order state, every order of the last two weeks.
constexpr int kOpenOrderDays = 45;
constexpr int kRecentDays = 3;
constexpr int kPlainDays = 14;

void note(Session& s, const std::string& text) {
    ui::OKNO_(s.console(), text, Value::number(kNoteSeconds));
}

std::string month_folder_of(JulianDay day) {
    const Ymd d = split_date(day);
    return STR2(d.year % 100) + "\\" + STR2(d.month);
}

// The last Sunday of the current month up to today (today itself on a Sunday); 0 when none
// has passed yet this month.
JulianDay reference_sunday(JulianDay today) {
    const int month = split_date(today).month;
    for (JulianDay d = today; split_date(d).month == month; --d) {
        if (day_of_week(d) == 1) return d;
    }
    return 0;
}

// The first ten bytes of FV_ZAM\DATA.ZAM; nothing when the file is not there.
std::optional<std::string> stored_sunday(Session& s) {
    if (!fs::file_exists(s.paths(), kSundayFile)) return std::nullopt;
    std::string bytes;
    if (const fs::Result<std::string> path = s.paths().resolve(kSundayFile)) {
        std::ifstream in(path.value(), std::ios::binary);
        bytes.resize(kSundayBytes);
        in.read(bytes.data(), static_cast<std::streamsize>(kSundayBytes));
        bytes.resize(static_cast<std::size_t>(in.gcount()));
    }
    return bytes;
}

// The Sunday a trimming is due for, with the notes that tell the station why; 0 when none is.
JulianDay pending_sunday(Session& s, std::string_view hh) {
    const JulianDay today = s.clock().today();
    if (hh != month_folder_of(today)) {
        note(s, "N. ");
        return 0;
    }
    JulianDay pending = 0;
    if (const JulianDay sunday = reference_sunday(today)) {
        const std::optional<std::string> stored = stored_sunday(s);
        if (!stored) {
            pending = sunday;
            note(s, "1. " + format_dmy(pending));
        } else if (trim(*stored).empty()) {
            pending = sunday;
            note(s, "2b. " + format_dmy(pending));
        } else {
            // A text that is no date counts as a Sunday long past.
            const std::optional<JulianDay> was = parse_dmy(*stored);
            if (!was || *was < sunday) pending = sunday;
            note(s, pending ? "2. " + format_dmy(pending) : std::string("2. "));
        }
    }
    note(s, pending ? "D. " + format_dmy(pending) : std::string("D. "));
    return pending;
}

// One shared table and its archive generations in fv_zam.
struct Trim {
    const char* table;               // fv_zam\dow
    std::string last;                // fv_zam\xxYYMM: the table before the last trimming
    std::string before;              // fv_zam\yyYYMM: the one before that
    std::vector<std::string> stale;  // index files of the last generation, stale once it moves
    const char* done;                // shown once trimmed
};

bool absent_or_gone(const fs::Status& deleted) {
    return deleted || deleted.error().kind == fs::ErrorKind::not_found;
}

// The last generation becomes the one before, whose older one goes. False, with every file as
// it was, when a file is held elsewhere or cannot be moved.
bool shift_generations(Session& s, const Trim& t) {
    for (const std::string& index : t.stale) {
        if (!absent_or_gone(fs::delete_file(s.paths(), index))) return false;
    }
    const std::string last = t.last + ".dbf";
    if (!fs::file_exists(s.paths(), last)) return true;
    if (!absent_or_gone(fs::delete_file(s.paths(), t.before + ".dbf"))) return false;
    return static_cast<bool>(fs::rename_file(s.paths(), last, t.before + ".dbf"));
}

// The table as it is now, every record with its deleted flag, as the last generation, on the
// disk before the table is touched. A copy that cannot be finished is taken away again.
bool keep_whole_copy(Session& s, table::Area& area, const Trim& t) {
    const fs::Result<std::string> path = s.paths().resolve(t.last + ".dbf");
    if (!path) return false;
    table::Status copied;
    {
        DeletedShown shown(s.areas());
        copied = table::copy_to(area, path.value(), {}, {}, &s.clock());
    }
    if (copied && fs::flush_file(path.value())) return true;
    // the copy was incomplete; the table it was taken from is whole
    (void)fs::delete_file(s.paths(), t.last + ".dbf");
    return false;
}

// The records a trimming keeps, for a Sunday.
table::RecordPredicate kept_after(JulianDay sunday, bool with_state) {
    if (!with_state) {
        return [sunday](const table::Table& t) {
            return !t.deleted() && t.date("DATA") != 0 && t.date("DATA") >= sunday - kPlainDays;
        };
    }
    return [sunday](const table::Table& t) {
        if (t.deleted()) return false;
        const JulianDay day = t.date("DATA");
        if (day == 0 || day < sunday - kOpenOrderDays) return false;
        const std::string ww = t.text("WW");
        const bool open = ww.size() < 2 || ww[1] == ' ';
        return open || day >= sunday - kRecentDays;
    };
}

void trim_table(Session& s, const Trim& t, int area, JulianDay sunday) {
    table::WorkAreas& areas = s.areas();
    if (!open_table(s, t.table, "xx_zam", {.area = area, .attempts = 1, .report = false})) return;
    table::Area& old = areas.current();
    if (!shift_generations(s, t) || !keep_whole_copy(s, old, t)) {
        (void)areas.close(area);  // only read
        return;
    }
    table::Scope keep;
    keep.condition = kept_after(sunday, old.table().field_index("WW").has_value());
    const table::ReplacementFill fill = [&](table::Area& fresh) -> table::Result<std::uint64_t> {
        table::Result<std::uint64_t> meant = table::count_records(old, keep);
        if (!meant) return meant.error();
        table::Result<table::AppendCounts> appended = table::append_from(fresh, old, keep);
        if (!appended) return appended.error();
        return meant.value();
    };
    // Said by the replacement when it fails; the table stays whole, the archive holds a copy.
    if (replace_table(s, t.table, layout_of(old.table()), fill, area)) {
        ui::OKNO_(s.console(), t.done, Value::text(""));
    }
    (void)areas.close(area);  // closed by the replacement already
}

}  // namespace

void weekly_order_trimming(Session& s, std::string_view hh) {
    if (!fs::file_exists(s.paths(), "fv_zam\\dow.DBF") || !FILE_X(s, "VELUSA.TXT") ||
        FILE_X(s, "KORMIDA.TXT") || FILE_X(s, "VELUSA.GEN")) {
        return;
    }
    if (contains(upper_az(company_text(s, "NODB") + company_text(s, "NODB1")), "ZAVED")) return;
    const JulianDay sunday = pending_sunday(s, hh);
    if (sunday == 0) return;
    // The week is taken now: a trimming that cannot be done waits for the next Sunday.
    if (!write_new_text_file(s, kSundayFile, format_dmy(sunday) + "\r\n")) return;
    if (!FILE_X(s, "KAMBLER.TXT") || !FILE_X(s, "tnij_zam.txt")) return;

    const std::string yymm = std::string(hh.substr(0, 2)) + std::string(hh.substr(3, 2));
    const std::string xx = "fv_zam\\xx" + yymm;
    const std::string yy = "fv_zam\\yy" + yymm;
    const int was = s.areas().current_number();
    trim_table(s, {"fv_zam\\dow", xx, yy, {xx + "1.ntx"}, "Indeksuje 10/25/dow - prosze czekac"},
               165, sunday);
    trim_table(s,
               {"fv_zam\\dowod",
                xx + "xx",
                yy + "yy",
                {xx + "x1.ntx", xx + "x2.ntx"},
                "Indeksuje 10/25/dowod - prosze czekac"},
               166, sunday);
    s.areas().select(was);
}

}  // namespace vq5::db
