/*
 * Merges duplicate partner codes in the register open in the current work area into one record
 * each, summing its balances. The register is then reopened exclusively in that area under its
 * name, and its indexes are rebuilt.
 */
#include "db/maintenance/partner_steps_totals.h"

#include <optional>
#include <string>
#include <vector>

#include "db/catalog/catalog_partners.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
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
    // With no open table or a name under two characters, false comes back before anything is
    // touched.
    if (!area.in_use() || name.size() < 2) return false;
    const std::optional<int> odb = area.table().field_index("ODB");
    if (!odb) return false;

    const std::string table = in_folder(hh, name);
    std::vector<std::string> sums;
    // Only balance fields the table has and that are numeric are summed; a register without OBWN
    // sums the other five.
    for (const char* field : kBalanceFields) {
        const std::optional<int> i = area.table().field_index(field);
        if (i && area.table().field(*i).type == 'N') sums.push_back(field);
    }
    if (!replace_by_totals(s, table, number, [&](const table::Table& t) { return t.get(*odb); },
                           sums)) {
        return false;
    }
    // A single attempt; true asks for exclusive use.
    if (!NET_USE(s, table, name, true, 1)) return false;
    return build_index_files(s, hh, partner_indexes(name));
}

}  // namespace vq5::db
