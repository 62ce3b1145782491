// The packaging table opak: the returnable crates and pallets each warehouse lends out.
#include <string>

#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/auxiliary_steps.h"
#include "db/maintenance/table_rebuild.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "platform/table/table_ops.h"

namespace vq5::db {

namespace {

constexpr int kArea = 19;
// Work area 22, which the run frees together with the packaging table.
constexpr int kBrowseArea = 22;
constexpr int kOpenAttempts = 20;
constexpr std::string_view kName = "opak";

// Every kind of packaging counts as kept by the warehouse after the rebuild.
bool mark_all_kept(Session& s) {
    const std::optional<int> x = s.areas().current().table().field_index("X");
    if (!x) return true;
    return table::for_each(s.areas().current(), {},
                           [i = *x](table::Table& t) { return t.set(i, Value::text("X")); })
        .ok();
}

}  // namespace

bool packaging_step(Session& s, std::string_view hh) {
    if (!fs::file_exists(s.paths(), "OPAK.DBF")) return true;
    const bool as_items = marker(s, "OPAK_FO.TXT");
    if (!as_items && fs::file_exists(s.paths(), "OPAK.NTX") &&
        !first_argument_begins(s, kFullRebuild))
        return true;
    if (!open_table(s, kName, kName, {.area = kArea, .attempts = kOpenAttempts, .report = false}))
        return true;

    bool kept = true;
    if (!has_field(s, "X") || (as_items && !has_field(s, "MAG_OPA"))) {
        const Site site = read_site(s, hh);
        RebuildPlan plan;
        plan.table = std::string(kName);
        plan.alias = std::string(kName);
        plan.description = layout_description(kName, *auxiliary_table(kName).layout, site);
        plan.merge_second_copy = false;
        kept = rebuild_table(s, plan) && mark_all_kept(s);
    }
    kept = kept && build_index_files(s, "", auxiliary_table(kName).indexes);
    // the rebuild and the marks said how they went (`kept`); closing loses nothing more
    (void)s.areas().close(kArea);
    (void)s.areas().close(kBrowseArea);
    return kept;
}

}  // namespace vq5::db
