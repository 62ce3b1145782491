// The lookup tables every station reads while selling (bar-code aliases, exchange rates,
// supplier lists): created where the site asks for them, brought to the current layout,
// indexed. A station that holds one of them would read stale indexes, so the run stops.
#include <string>

#include "db/catalog/catalog_auxiliary.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/auxiliary_steps.h"
#include "db/maintenance/table_rebuild.h"
#include "db/primitives/step_support.h"
#include "platform/fs/file_ops.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr int kOpenAttempts = 1;

struct LookupTable {
    std::string_view name;
    int area;
    // Whether the site wants the table made when it is missing.
    bool (*wanted)(const Site&);
    // Whether the table open in the current area must be rebuilt.
    bool (*outdated)(Session&, const Site&);
};

bool keep_lookup_table(Session& s, std::string_view hh, const LookupTable& lookup) {
    const AuxiliaryTable& catalogue = auxiliary_table(lookup.name);
    const std::string file = std::string(lookup.name) + ".dbf";
    const Site site = read_site(s, hh);
    s.areas().select(lookup.area);
    // opened anew below; nothing was written through it
    (void)s.areas().close(lookup.area);
    if (!fs::file_exists(s.paths(), file) && lookup.wanted(site)) {
        // a table that cannot be made is found missing, and made, by the next run
        (void)create_from_layout(s, lookup.name, *catalogue.layout, site);
    }
    if (!fs::file_exists(s.paths(), file)) return true;

    if (!open_table(s, lookup.name, lookup.name,
                    {.area = lookup.area, .attempts = kOpenAttempts, .report = false})) {
        return say_unavailable(s, file);
    }
    if (lookup.outdated(s, site)) {
        RebuildPlan plan;
        plan.table = std::string(lookup.name);
        plan.alias = std::string(lookup.name);
        plan.description = layout_description(lookup.name, *catalogue.layout, site);
        plan.merge_second_copy = false;
        if (!rebuild_table(s, plan)) return false;
    }
    if (!build_index_files(s, "", catalogue.indexes)) return false;
    // a lookup table only read here: nothing to lose on close
    (void)s.areas().close(lookup.area);
    return true;
}

bool width_differs(Session& s, std::string_view field, int width) {
    return field_width(s, field) != width;
}

// as_zb is not opened at start-up; the maintenance lends it the queue's area.
const LookupTable kBarCodeAliases = {
    "as_zb",
    19,
    [](const Site& site) { return site.file("AS_ZB.TXT"); },
    [](Session& s, const Site& site) {
        const int width = bar_code_width(site);
        return first_argument_begins(s, kFullRebuild) &&
               (width_differs(s, "KOD13DISP", width) || width_differs(s, "KOD13", width));
    },
};

const LookupTable kExchangeRates = {
    "wal",
    32,
    [](const Site& site) { return site.file("WAL.TXT") || site.nodb_has("VARUVIZA"); },
    [](Session& s, const Site&) { return !has_field(s, "DATA_KURSU"); },
};

const LookupTable kSupplierLists = {
    "dostawcy",
    232,
    [](const Site& site) { return site.file("DOSTAWCY.XXX"); },
    [](Session& s, const Site&) {
        return narrower(s, "WIEPRZOWE", 100) || !has_field(s, "INDYCZE");
    },
};

}  // namespace

bool bar_code_alias_step(Session& s, std::string_view hh) {
    return keep_lookup_table(s, hh, kBarCodeAliases);
}

bool exchange_rate_step(Session& s, std::string_view hh) {
    return keep_lookup_table(s, hh, kExchangeRates);
}

bool supplier_list_step(Session& s, std::string_view hh) {
    return keep_lookup_table(s, hh, kSupplierLists);
}

}  // namespace vq5::db
