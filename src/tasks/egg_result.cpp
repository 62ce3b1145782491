#include "tasks/egg_result.h"

#include <filesystem>
#include <string>

#include "platform/fs/file_ops.h"
#include "platform/fs/shared_file.h"
#include "platform/table/table_ops.h"
#include "tasks/egg_tables.h"

namespace vq5::tasks {

bool write_result_table(Session& s, table::Area& rows) {
    // Beside the result, under the station's own name, so two stations reporting at once
    // never write the same file.
    const std::string aside_name = egg_work_table(s) + "_.dbf";
    const std::string aside = resolved(s, aside_name);
    // the station's own scratch copy; it may be gone already
    const auto drop_aside = [&] { (void)fs::delete_file(s.paths(), aside_name); };
    if (!table::copy_to(rows, aside, {}, {}, &s.clock()).ok()) {
        drop_aside();
        return false;
    }

    // An existing result is held exclusively while the new one takes its name: a station that
    // has it open keeps it, and none can open it in between.
    const std::string target = resolved(s, std::string(kResultTable) + ".dbf");
    std::error_code ec;
    fs::SharedFile held;
    if (std::filesystem::exists(target, ec)) {
        fs::Result<fs::SharedFile> claim =
            fs::SharedFile::open(target, fs::ShareMode::exclusive, fs::Access::read_write);
        if (!claim.ok()) {
            drop_aside();
            return false;
        }
        held = std::move(claim.value());
    }
    std::filesystem::rename(aside, target, ec);
    if (ec) {
        drop_aside();
        return false;
    }
    return true;
}

}  // namespace vq5::tasks
