#include "db/maintenance/stock_item_consolidate.h"

#include <optional>
#include <string>
#include <vector>

#include "db/catalog/catalog_stock_items.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "platform/table/table_ops.h"

namespace vq5::db {

namespace {

constexpr int kOpenAttempts = 20;

// Quantities and values that add up across the records of one item. The other values
// (B_P_W, B_R_W) are left as the first record has them, as the system always did.
constexpr const char* kSummed[] = {"N_BO_I", "N_BO_W", "N_P_I", "N_R_I",    "B_BO_I",
                                   "B_BO_W", "B_P_I",  "B_R_I", "B_R_I_SD", "ILOSC"};

Value item_key(const table::Table& t) {
    std::string key;
    for (const char* name : {"MAG", "INDEKS"}) {
        if (const std::optional<int> i = t.field_index(name)) key += t.raw_field(*i);
    }
    return Value::text(key);
}

}  // namespace

bool consolidate_stock_items(Session& s, std::string_view hh) {
    table::WorkAreas& areas = s.areas();
    const int number = areas.current_number();
    const table::Table& t = areas.current().table();
    std::vector<std::string> sums;
    for (const char* name : kSummed) {
        if (t.field_index(name)) sums.emplace_back(name);
    }

    const std::string table = in_folder(hh, kStockItemTable);
    if (!replace_by_totals(s, table, number, item_key, sums)) return false;

    areas.select(number);
    if (!NET_USE(s, table, "as", true, kOpenAttempts)) return false;
    return build_index_files(s, hh, {stock_item_indexes(Site{}).front()});
}

}  // namespace vq5::db
