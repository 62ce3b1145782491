/*
 * Builds a Site from the working directory: the names of every file there passed through upper_az,
 * the company name lines NODB, NODB1, NODB2 and UODB, and J_NAZWA, with the KAMBLER flag worked
 * out last from those. Beside that it reads the field names of the current area, checks the
 * running program's path for site marks and tests for marker files.
 */
#include "db/catalog/site_reader.h"

#include "db/primitives/file_x.h"
#include "db/sign_on/company_table.h"
#include "platform/fs/exe_path.h"
#include "platform/fs/folders.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::db {

Site read_site(Session& s, std::string_view month) {
    Site site;
    site.month = std::string(month);
    // When the folder cannot be listed, files stays empty and every site.file test on this site is
    // false.
    if (auto names = fs::list_folder(s.paths(), "*.*"); names.ok()) {
        for (const std::string& name : names.value()) site.files.insert(upper_az(name));
    }
    site.nodb = company_text(s, "NODB");
    site.nodb1 = company_text(s, "NODB1");
    site.nodb2 = company_text(s, "NODB2");
    site.uodb = company_text(s, "UODB");
    site.j_nazwa = state::text_of(s.vars(), "J_NAZWA");
    // KAMBLER reads nodb, nodb1 and files, so it has to run after they are filled.
    site.kambler = KAMBLER(site);
    return site;
}

std::set<std::string> fields_of(Session& s) {
    std::set<std::string> names;
    table::Area& area = s.areas().current();
    if (!area.in_use()) return names;
    for (const auto& f : area.table().fields()) names.insert(upper_az(f.name));
    return names;
}

bool KAMBLER(const Site& site) {
    // The two name lines are joined before matching, so a name split across them still counts:
    // "KAM" plus "BLER" gives "KAMBLER".
    const std::string name = upper_az(site.nodb + site.nodb1);
    return contains(name, "KAMBLER") || contains(name, "K A M B L E R") ||
           site.file("KAMBLER2.TXT");
}

bool runs_site_program() {
    const fs::Result<std::string> exe = fs::running_exe_path();
    if (!exe.ok()) return false;
    const std::string path = fs::windows_style_exe_path(exe.value());
    // A mark anywhere in the converted path counts, in a folder name as well as in the file name.
    for (const char* mark : {"_RT", "RTP", "RT_", "4RT"}) {
        if (contains(path, mark)) return true;
    }
    return false;
}

bool marker(Session& s, std::string_view name) {
    return FILE_X(s, name);
}

}  // namespace vq5::db
