#include "db/maintenance/zmien_zbior.h"

#include <string>

#include "db/primitives/net_use.h"
#include "platform/fs/file_ops.h"
#include "platform/table/table_error.h"

namespace vq5::db {

namespace {

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool say_fault(Session& s, const std::string& table, const fs::Error& e) {
    const table::Fault kind = e.kind == fs::ErrorKind::in_use ? table::Fault::in_use
                                                               : table::Fault::io_error;
    return say_table_fault(s, table, table::make_fault(kind, table, e.message));
}

}  // namespace

bool ZMIEN_ZBIOR(Session& s, std::string_view folder, std::string_view name) {
    // Without a folder the table lies in the working directory, not at the root.
    const std::string base =
        folder.empty() ? std::string(name) : std::string(folder) + "\\" + std::string(name);
    const std::string copy = base + "_.DBF";
    const std::string table = base + ".DBF";
    s.vars().set("NEW", Value::text(copy));
    s.vars().set("OLD", Value::text(table));

    const fs::PathResolver& paths = s.paths();
    if (!fs::file_exists(paths, copy)) return true;
    // The table keeps the spelling it has on disk (as.dbf stays as.dbf).
    const fs::Result<std::string> from = paths.resolve(copy);
    const fs::Result<std::string> to = paths.resolve(table);
    if (!from) return say_fault(s, copy, from.error());
    if (!to) return say_fault(s, table, to.error());
    // The copy is on the disk before it takes the name, and takes it in one step: a station
    // (or a run ended at any moment) finds the old table or the copy, never neither.
    if (fs::Status flushed = fs::flush_file(from.value()); !flushed) {
        return say_fault(s, copy, flushed.error());
    }
    if (fs::Status moved = fs::rename_over_at({{from.value(), to.value()}}); !moved) {
        return say_fault(s, table, moved.error());
    }
    if (fs::Status flushed = fs::flush_folder(folder_of(to.value())); !flushed) {
        return say_fault(s, table, flushed.error());
    }
    return true;
}

}  // namespace vq5::db
