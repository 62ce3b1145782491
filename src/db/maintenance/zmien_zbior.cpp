#include "db/maintenance/zmien_zbior.h"

#include <string>

#include "platform/fs/file_ops.h"

namespace vq5::db {

void ZMIEN_ZBIOR(Session& s, std::string_view folder, std::string_view name) {
    // Without a folder the table lies in the working directory, not at the root.
    const std::string base =
        folder.empty() ? std::string(name) : std::string(folder) + "\\" + std::string(name);
    const std::string copy = base + "_.DBF";
    const std::string table = base + ".DBF";
    s.vars().set("NEW", Value::text(copy));
    s.vars().set("OLD", Value::text(table));

    const fs::PathResolver& paths = s.paths();
    if (!fs::file_exists(paths, copy)) return;
    // The table keeps the spelling it has on disk (as.dbf stays as.dbf).
    fs::Result<std::string> spelled = paths.resolve(table);
    if (!spelled) return;
    if (fs::file_exists(paths, table) && !fs::delete_file(paths, table)) return;
    (void)fs::rename_file(paths, copy, spelled.value());
}

}  // namespace vq5::db
