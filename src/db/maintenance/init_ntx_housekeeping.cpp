#include <sys/stat.h>

#include "db/maintenance/init_ntx_steps.h"
#include "db/maintenance/zip_pm.h"
#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/rec_lock.h"
#include "platform/fs/exe_path.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "platform/table/area_walk.h"
#include "ui/message_window.h"

namespace vq5::db::maintenance {

namespace {

constexpr int kUsers = 101;
constexpr int kDaysKept = 30;

std::vector<std::string> files_in(Session& s, const std::string& pattern) {
    auto names = fs::list_folder(s.paths(), pattern);
    return names.ok() ? names.value() : std::vector<std::string>{};
}

std::string folder_part(const std::string& pattern) {
    const std::size_t cut = pattern.find_last_of('\\');
    return cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
}

// Deletes the files of a pattern that `old` picks; one held open elsewhere stays.
template <typename Pick>
void delete_where(Session& s, const std::string& pattern, Pick old) {
    const std::string folder = folder_part(pattern);
    for (const std::string& name : files_in(s, pattern)) {
        // old work files: one that stays is deleted by the next run
        if (old(folder + name)) (void)fs::delete_file(s.paths(), folder + name);
    }
}

JulianDay file_date(Session& s, const std::string& name) {
    const fs::Result<fs::FileInfo> info = fs::file_info(s.paths(), name);
    return info.ok() ? info.value().date : kEmptyDate;
}

// Files without an extension are scratch left by old stations; on Linux the program itself and
// other tools have no extension either, so only plain files that nobody can run go.
bool stray_scratch_file(Session& s, const std::string& name) {
    if (name.find('.') != std::string::npos) return false;
    const fs::Result<std::string> path = s.paths().resolve(name);
    struct stat st {};
    if (!path.ok() || lstat(path.value().c_str(), &st) != 0) return false;
    if (!S_ISREG(st.st_mode) || (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0) return false;
    const fs::Result<std::string> exe = fs::running_exe_path();
    return !(exe.ok() && exe.value() == path.value());
}

void keep_only_report_files(Session& s, const std::string& folder) {
    const std::vector<std::string> names = files_in(s, folder + "\\*.*");
    if (names.size() <= 1) return;
    for (const std::string& name : names) {
        // old work files: one that stays is deleted by the next run
        if (!contains(upper_az(name), "WYDRUK"))
            (void)fs::delete_file(s.paths(), folder + "\\" + name);
    }
}

void move_delivered_tables(Session& s) {
    if (!FILE_X(s, "ROB0_DBF.TXT")) return;
    // the folder may be there already; a missing one shows up in the copies below
    (void)fs::make_folder(s.paths(), "ROB0");
    for (const std::string& name : files_in(s, "ROB0_\\*.DBF")) {
        if (fs::copy_file(s.paths(), "ROB0_\\" + name, "ROB0\\" + name).ok()) {
            // old copies: one that stays is written over or deleted next run
            (void)fs::delete_file(s.paths(), "ROB0_\\" + name);
        }
    }
    // the list may be gone already
    (void)fs::delete_file(s.paths(), "rob0_dbf.txt");
}

void pack_operator_texts(Session& s) {
    if (!FILE_X(s, "VAZEV_O.TXT")) return;
    const std::string archive = "VAZEV_O\\" + format_yyyymmdd(s.clock().today());
    if (fs::file_exists(s.paths(), archive + ".ZIP")) return;
    const std::vector<std::string> texts = files_in(s, "VAZEV_O\\*.TXT");
    if (texts.empty()) return;
    if (!ZIP_PM(s, archive, "VAZEV_O", "*.TXT", true)) return;
    // old work files: one that stays is deleted by the next run
    for (const std::string& name : texts) (void)fs::delete_file(s.paths(), "VAZEV_O\\" + name);
}

bool write_period(Session& s, const std::string& hh) {
    table::Area& company = s.areas().area(1);
    if (!company.in_use()) return false;
    const int back = s.areas().current_number();
    s.areas().select(1);
    bool written = false;
    if (REC_LOCK(s, 1)) {
        written = company.set("BMR", Value::text(hh.substr(3, 2) + "." + hh.substr(0, 2))).ok() &&
                  company.table().commit().ok();
        (void)company.table().unlock();  // a lock is let go however the write went
    }
    s.areas().select(back);
    return written;
}

}  // namespace

void warn_badly_closed_months(Session& s) {
    const std::vector<std::string> markers = files_in(s, "ZAMKNIJ\\*.*");
    if (markers.empty()) return;
    Console& c = s.console();
    for (int i = 0; i < 3; ++i) c.beep();
    const ColourSet before = c.set_colour("W+*/N");
    c.clear_screen();
    c.say(5, 10, "MASZ ZLE ZAMKNIETY MIESIAC");
    c.say(6, 10, "==========================");
    int row = 7;
    for (const std::string& name : markers) {
        const std::string n = pad_right(name, 8);
        c.say(++row, 19, "Rok " + n.substr(1, 4) + "  miesiac " + n.substr(6, 2));
    }
    c.say(static_cast<int>(markers.size()) + 10, 10, "Zmien biezacy okres i jeszcze raz zamknij");
    c.wait_key_for(10);
    c.set_colours(before);
}

void find_month_folder(Session& s, std::string& hh) {
    if (fs::file_exists(s.paths(), hh + "\\as.dbf")) return;
    const Ymd date = split_date(s.clock().today());
    const int year = date.year, month = date.month;
    const std::string today = STR2(year % 100) + "\\" + STR2(month);
    if (fs::file_exists(s.paths(), today + "\\as.dbf")) {
        hh = today;
        write_period(s, hh);
        return;
    }
    ui::OKNO_(s.console(), "szukam danych", Value::text(""));
    for (int y = year % 100; y >= 1; --y) {
        for (int m = y == year % 100 ? month : 12; m >= 1; --m) {
            const std::string folder = STR2(y) + "\\" + STR2(m);
            ui::OKNO_(s.console(), "szukam " + folder + "\\as.dbf", Value::text(""));
            if (fs::file_exists(s.paths(), folder + "\\as.dbf")) {
                hh = folder;
                write_period(s, hh);
                return;
            }
        }
    }
}

void tidy_work_folders(Session& s, const std::string& hh) {
    const JulianDay today = s.clock().today();
    delete_where(s, "PRN_W\\*.*", [&](const std::string& f) { return file_date(s, f) != today; });
    const auto stale = [&](const std::string& f) {
        const JulianDay d = file_date(s, f);
        return d != kEmptyDate && d + kDaysKept < today;
    };
    delete_where(s, "PDF\\*.*", stale);
    delete_where(s, "201*.WF", stale);
    delete_where(s, "DATA_WF\\*.*", stale);
    move_delivered_tables(s);
    if (files_in(s, hh + "\\*.NTX").size() > 1) {
        delete_where(s, hh + "\\*.NTX", [](const std::string&) { return true; });
    }
    if (files_in(s, "ROB\\*.*").size() > 1) {
        keep_only_report_files(s, "ROB");
    } else {
        // the folder may be there already; a missing one shows up where it is used
        (void)fs::make_folder(s.paths(), "ROB");
    }
    std::vector<std::string> strays;
    for (const std::string& name : files_in(s, "*")) {
        if (stray_scratch_file(s, name)) strays.push_back(name);
    }
    if (strays.size() > 1) {
        // stray files: one that stays is deleted by the next run
        for (const std::string& name : strays) (void)fs::delete_file(s.paths(), name);
    }
    if (FILE_X(s, "C:\\ROB.TXT")) {
        // the folder may be there already; a missing one shows up where it is used
        (void)fs::make_folders(s.paths(), "C:\\ROB");
        keep_only_report_files(s, "C:\\ROB");
    }
    pack_operator_texts(s);
}

void trim_user_names(Session& s) {
    s.areas().select(kUsers);
    if (!fs::file_exists(s.paths(), "prawa.dbf") || !NET_USE(s, "prawa", "prawa", true, 20)) return;
    table::Area& users = s.areas().current();
    // a walk over the users; each name changed goes out on its own unlock
    for (table::Walk at(users, table::Walk::from_top); at; at.next()) {
        const std::optional<int> name = users.table().field_index("NAZWISKO");
        if (!name) break;
        const std::string was = users.table().get(*name).as_text();
        const std::string now = ltrim(was);
        if (now != was && REC_LOCK(s, 10)) {
            // A name left with its blanks is still found by the sign-on, as before the run.
            (void)users.set(*name, Value::text(now));
            (void)users.table().unlock();  // a lock is let go however the write went
        }
    }
    // each name went out on its own unlock: nothing more to lose on close
    (void)s.areas().close(kUsers);
}

}  // namespace vq5::db::maintenance
