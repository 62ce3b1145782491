#include "db/maintenance/stock_item_step.h"

#include <optional>
#include <string>
#include <vector>

#include "db/catalog/catalog_stock_items.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/stock_item_consolidate.h"
#include "db/maintenance/stock_item_merge.h"
#include "db/maintenance/stock_item_rebuild.h"
#include "db/maintenance/stock_item_repairs.h"
#include "db/maintenance/zmien_zbior.h"
#include "db/primitives/name_text.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "db/primitives/table_replacement.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "state/var_text.h"

namespace vq5::db {

namespace {

constexpr int kStockArea = 2;
constexpr std::string_view kAlias = "as";
constexpr int kOpenAttempts = 20;
constexpr int kNoteAttempts = 2;
constexpr std::string_view kNoteCopy = "NOTE\\as";

// The stock table a portable computer brought back replaces the month's table: the portable
// was the one that sold from it while away. When it cannot take its place (said by the
// replacement) the month's table stays as it was and the copy waits for the next run.
void take_note_copy(Session& s, std::string_view table) {
    if (!fs::file_exists(s.paths(), std::string(kNoteCopy) + ".dbf")) return;
    table::WorkAreas& areas = s.areas();
    if (!NET_USE(s, kNoteCopy, "_as_", true, kNoteAttempts)) return;
    const bool copied = replace_by_copy(s, table, areas.current_number());
    (void)areas.close(areas.current_number());  // read only
    // the copy of the notes was taken in already; it may be gone
    if (copied) (void)fs::delete_file(s.paths(), std::string(kNoteCopy) + ".dbf");
}

Site stock_site(Session& s, std::string_view hh) {
    Site site = read_site(s, hh);
    site.table_fields = fields_of(s);
    site.stock_fields = site.table_fields;
    take_stock_flags(s, site);
    return site;
}

// The raw-material order's place in the index list, for the stations that browse by it.
void note_raw_material_order(Session& s, const std::vector<IndexFile>& files) {
    if (const int order = raw_material_order(files); order > 0) {
        s.vars().set("I_SUR", Value::number(static_cast<double>(order)));
    }
}

}  // namespace

bool stock_items_step(Session& s, std::string_view hh) {
    table::WorkAreas& areas = s.areas();
    areas.select(kStockArea);
    // opened anew below; its records went out on unlock
    (void)areas.close(kStockArea);
    const std::string table = in_folder(hh, kStockItemTable);
    take_note_copy(s, table);
    if (!ZMIEN_ZBIOR(s, hh, "AS")) return false;

    areas.select(kStockArea);
    if (!fs::file_exists(s.paths(), table + ".dbf") ||
        !NET_USE(s, table, kAlias, true, kOpenAttempts)) {
        say_unavailable(s, table);
        return false;
    }
    const bool had_data_ini = has_field(s, "DATA_INI");

    Site site = stock_site(s, hh);
    if (stock_item_needs_rebuild(s, site, areas.current().table())) {
        if (!rebuild_stock_items(s, hh, site)) return false;
        site.table_fields = fields_of(s);
        site.stock_fields = site.table_fields;
    }
    if (!repair_stock_items(s, site, had_data_ini)) {
        say_unavailable(s, table);
        return false;
    }

    std::vector<IndexFile> files = stock_item_indexes(site);
    if (!build_index_files(s, hh, {files.front()})) return false;
    if (first_argument_begins(s, kFullRebuild) && !consolidate_stock_items(s, hh)) return false;

    if (!take_over_codes(s, site)) {
        say_unavailable(s, table);
        return false;
    }
    if (!build_index_files(s, hh, files, 1)) return false;
    note_raw_material_order(s, files);

    // AS_DUBLOWANE says itself what it could not merge
    if (has_field(s, "KOD13")) (void)AS_DUBLOWANE(s);
    return true;
}

void register_stock_item_procedures(Procedures& procedures) {
    procedures.add("KOD14", [](Session& s, Args&) {
        return Value::text(KOD14(read_site(s, state::text_of(s.vars(), "HH"))));
    });
    procedures.add("PARTIA5", [](Session& s, Args&) {
        return Value::text(PARTIA5(read_site(s, state::text_of(s.vars(), "HH"))));
    });
    procedures.add("AS_DUBLOWANE", [](Session& s, Args&) {
        table::WorkAreas& areas = s.areas();
        const std::optional<int> as = areas.find(kAlias);
        if (!as) return Value();
        const int was = areas.current_number();
        areas.select(*as);
        // AS_DUBLOWANE says itself what it could not merge
        (void)AS_DUBLOWANE(s);
        areas.select(was);
        return Value();
    });
}

}  // namespace vq5::db
