/*
 * Helpers for month folders and zip archives. FUN_HH_OLD gives the "YY\MM" folder of the month
 * before a given one. ZIP_PM gathers the files matching a mask, either from one folder or from its
 * numbered subfolders 01 to 13, shows each entry's name, and writes or adds them to <archive>.ZIP.
 */
#include "db/maintenance/zip_pm.h"

#include <cstdlib>
#include <vector>

#include "db/primitives/name_text.h"
#include "platform/fs/folders.h"
#include "platform/fs/zip_writer.h"
#include "platform/runtime/text.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kLevel = 8;

// Zip entry names use forward slashes, so the DOS separators are turned around.
std::string with_slashes(std::string_view dos) {
    std::string name(dos);
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    return name;
}

// The matching files of one folder as archive entries; empty when the folder is missing.
std::vector<fs::ZipEntry> entries_of(Session& s, const std::string& folder, std::string_view mask) {
    std::vector<fs::ZipEntry> entries;
    const auto names = fs::list_folder(s.paths(), folder + "\\" + std::string(mask));
    // An unreadable or missing folder just adds nothing, and the archive is still written with
    // whatever was found elsewhere.
    if (!names.ok()) return entries;
    for (const std::string& name : names.value()) {
        const std::string dos = folder + "\\" + name;
        const fs::Result<std::string> path = s.paths().resolve(dos);
        if (path.ok()) entries.push_back({path.value(), with_slashes(dos)});
    }
    return entries;
}

}  // namespace

std::string FUN_HH_OLD(std::string_view folder) {
    // Padding to five characters keeps both substr calls in range for a short name. For "26\01":
    // year 26, month 1 gives "25\12"; for "00\01" the year wraps to 99.
    const std::string f = pad_right(folder, 5);
    int year = std::atoi(f.substr(0, 2).c_str());
    int month = std::atoi(f.substr(3, 2).c_str());
    if (month == 1) {
        month = 12;
        year = year == 0 ? 99 : year - 1;
    } else {
        --month;
    }
    return STR2(year) + "\\" + STR2(month);
}

bool ZIP_PM(Session& s, std::string_view archive, std::string_view folder, std::string_view mask,
            bool replace, bool flat) {
    std::vector<fs::ZipEntry> entries;
    const std::string base = rtrim(folder);
    if (flat) {
        entries = entries_of(s, base, mask);
    } else {
        // The subfolders are numbered 01 to 13 and are built with STR2, as in FUN_HH_OLD.
        for (int n = 1; n <= 13; ++n) {
            std::vector<fs::ZipEntry> sub = entries_of(s, base + "\\" + STR2(n), mask);
            if (sub.size() > 1) entries.insert(entries.end(), sub.begin(), sub.end());
        }
    }
    for (const fs::ZipEntry& e : entries) ui::OKNO_(s.console(), e.name, Value::text(""));
    const fs::Result<std::string> path = s.paths().resolve(upper_az(archive) + ".ZIP");
    if (!path.ok()) return false;
    const fs::ZipMode mode = replace ? fs::ZipMode::replace : fs::ZipMode::add;
    return fs::write_zip(path.value(), entries, mode, kLevel).ok();
}

}  // namespace vq5::db
