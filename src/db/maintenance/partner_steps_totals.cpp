#include "db/maintenance/partner_steps_totals.h"

#include <optional>
#include <string>
#include <vector>

#include "db/catalog/catalog_partners.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/table/table_ops.h"

namespace vq5::db {

namespace {

// The balances a partner's records add up to; everything else is the partner's first record.
const char* const kBalanceFields[] = {"BOWN", "BOMA", "OBNAWN", "OBNAMA", "OBWN", "OBMA"};

}  // namespace

bool TOT_ZODPF(Session& s, std::string_view hh, std::string_view name) {
    table::WorkAreas& areas = s.areas();
    const int number = areas.current_number();
    table::Area& area = areas.current();
    if (!area.in_use() || name.size() < 2) return false;
    const std::optional<int> odb = area.table().field_index("ODB");
    if (!odb) return false;

    const std::string table = in_folder(hh, name);
    const std::string totals = in_folder(hh, std::string(name) + name[1]);
    const fs::Result<std::string> totals_path = s.paths().resolve(totals + ".dbf");
    const fs::Result<std::string> table_path = s.paths().resolve(table + ".dbf");
    if (!totals_path || !table_path) return false;

    std::vector<std::string> sums;
    for (const char* field : kBalanceFields) {
        const std::optional<int> i = area.table().field_index(field);
        if (i && area.table().field(*i).type == 'N') sums.push_back(field);
    }
    const table::Status written = table::total_to(
        area, totals_path.value(), [&](const table::Table& t) { return t.get(*odb); }, sums, {},
        &s.clock());
    if (!written) {
        (void)fs::delete_file(s.paths(), totals + ".dbf");
        return false;
    }

    (void)areas.close(number);
    // The merged table takes the register's name as it is spelled on disk.
    if (fs::delete_file(s.paths(), table + ".dbf")) {
        (void)fs::rename_file(s.paths(), totals + ".dbf", table_path.value());
    }
    areas.select(number);
    if (!NET_USE(s, table, name, true, 1)) return false;
    return build_index_files(s, hh, partner_indexes(name));
}

}  // namespace vq5::db
