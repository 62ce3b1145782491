#include "db/maintenance/stock_item_rebuild.h"

#include "db/catalog/catalog_stock_items.h"
#include "db/catalog/site_reader.h"
#include "db/maintenance/table_rebuild.h"
#include "db/primitives/step_support.h"
#include "db/primitives/text_files.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::db {

namespace {

// The table as the rebuild rules ask about it.
struct Shape {
    const Site& site;
    const table::Table& t;

    bool has(std::string_view field) const { return t.field_index(field).has_value(); }
    bool lacks(std::string_view field) const { return !has(field); }
    // A missing field counts as narrower than any width.
    int width(std::string_view field) const {
        const std::optional<int> i = t.field_index(field);
        return i ? t.field(*i).width : 0;
    }
    bool file(std::string_view name) const { return site.file(name); }
    // The decimals of the first field whose name passes the test; nothing when none does.
    template <typename Test>
    std::optional<int> first_decimals(Test test) const {
        for (const table::Field& f : t.fields()) {
            if (test(upper_az(f.name))) return f.decimals;
        }
        return std::nullopt;
    }
};

using Rule = bool (*)(const Shape&);

// Older programs kept purchase prices and hectolitres to two decimals; packaging quantities
// and group codes have grown since.
const Rule kOutdated[] = {
    [](const Shape& x) {
        // The first field that "CENA_PZ" begins with: normally CENA_PZ itself.
        return x.first_decimals([](const std::string& n) { return begins_with("CENA_PZ", n); }) ==
               2;
    },
    [](const Shape& x) { return x.file("OP7.TXT") && x.width("OP") < 7; },
    [](const Shape& x) { return x.width("T_W_O_K") < 8; },
    [](const Shape& x) { return x.file("RABAT.SD") && x.lacks("RABAT_SD"); },
    [](const Shape& x) {
        return x.first_decimals([](const std::string& n) { return begins_with(n, "HEKTO"); }) == 2;
    },
};

bool vavav_oo(const Site& s) {
    return s.nodb_has("VAVAV") && s.nodb_has("O.O");
}

// A field the site needs is missing, or one it must not keep is there.
const Rule kMissing[] = {
    [](const Shape& x) { return x.lacks("DATA_BO"); },
    [](const Shape& x) { return x.lacks("CENA_1") && x.file("AS_CENY.TXT"); },
    [](const Shape& x) { return x.lacks("DATA_INI") && x.file("DATA_INI.TXT"); },
    [](const Shape& x) { return x.lacks("NAZWA1") && x.file("NAZWA1.AS"); },
    [](const Shape& x) { return x.lacks("TOW_JM") && (vavav_oo(x.site) || x.file("GRAM.JM")); },
    [](const Shape& x) { return x.lacks("TOW_TARA") && x.file("TARA.JM"); },
    [](const Shape& x) { return x.lacks("KOD13") && x.file("KOD13.TXT"); },
    [](const Shape& x) { return x.lacks("KIER") && x.file("KIER.AS"); },
    [](const Shape& x) { return x.file("KOD20.TXT") && x.width("KOD13") < 20; },
    [](const Shape& x) { return x.lacks("KOD13DISP") && x.file("KOD13DIS.TXT"); },
    [](const Shape& x) { return x.lacks("WAGA_OPA") && x.file("WAGA.TXT"); },
    [](const Shape& x) { return x.lacks("NR_SERII") && x.file("LEKI.TXT"); },
    [](const Shape& x) { return x.lacks("NRPARTII") && x.file("NRPARTII.TXT"); },
    [](const Shape& x) { return x.lacks("CENA3") && x.file("CENA3.TXT"); },
    [](const Shape& x) { return x.lacks("WALUTA") && x.site.name_has("VARUVIZA"); },
    [](const Shape& x) { return x.lacks("PROWIZJA") && x.file("PROWIZJA.TXT"); },
    [](const Shape& x) { return x.lacks("CENA_UZ") && x.file("CENA.UZ"); },
    [](const Shape& x) { return x.lacks("HEKTO") && x.file("HEKTO.TXT"); },
    [](const Shape& x) { return x.lacks("REFUN") && x.file("REFUN.TXT"); },
    [](const Shape& x) {
        return x.lacks("PODGRUPA") && (x.file("PODGRUPA.TXT") || x.site.name_has("ZAZIDER") ||
                                       x.site.name_has("Z A Z I D E R"));
    },
    [](const Shape& x) { return x.lacks("SUR") && x.file("SUR.TXT"); },
    [](const Shape& x) { return x.lacks("PARTIA_XL") && x.file("PARTIA.TXT"); },
    [](const Shape& x) { return x.lacks("UBYTEK") && x.file("UBYTEK.AS"); },
    [](const Shape& x) { return x.lacks("CENA_ZB"); },
    [](const Shape& x) { return x.lacks("GR_TOW"); },
    [](const Shape& x) {
        return x.lacks("KOD_CN") && (x.file("AKCYZA.TXT") || x.file("KOD_CN.TXT"));
    },
    [](const Shape& x) { return x.lacks("KRAJ_POCH") && x.file("KOD_CN.TXT"); },
    [](const Shape& x) {
        return (x.lacks("REZERWA9") || x.lacks("REZERWA9W")) && x.file("ZIZEDARA.TXT");
    },
    [](const Shape& x) { return x.has("REZERWA9W") && !x.file("ZIZEDARA.TXT"); },
    [](const Shape& x) {
        return x.lacks("KOMU_WO") && contains(upper_az(x.site.j_nazwa), "OPAKOWANIA") &&
               x.site.kambler;
    },
    [](const Shape& x) { return (x.lacks("MAG1") || x.lacks("INDEKS1")) && x.file("INDEKS1.TXT"); },
    [](const Shape& x) { return x.has("UBYTEK") && x.lacks("UBYTEK_MIN"); },
};

bool logical_var(Session& s, std::string_view name) {
    const Value* v = s.vars().find(name);
    return v && v->is_logical() && v->as_logical();
}

constexpr std::string_view kUnitMarker = "gram.jm";

// A site whose items carry unit weights keeps them through the rebuild: the marker gram.jm is
// made (a copy of the settings store, as the system always made it) unless GRAM.--- says the
// site has given them up.
void keep_unit_weights(Session& s, const table::Table& t, Site& site) {
    const bool unit_weights = t.field_index("TOW_JM").has_value() || vavav_oo(site);
    if (unit_weights && !marker(s, "GRAM.JM")) {
        if (!fs::copy_file(s.paths(), "parametr.mem", kUnitMarker)) {
            // Without a settings store the marker is made empty: only its presence counts.
            (void)write_new_text_file(s, kUnitMarker, "");
        }
    }
    // the marker is asked for once: one that stays asks again next run
    if (marker(s, "GRAM.---")) (void)fs::delete_file(s.paths(), kUnitMarker);
    if (marker(s, "GRAM.JM")) {
        site.files.insert("GRAM.JM");
    } else {
        site.files.erase("GRAM.JM");
    }
}

}  // namespace

bool stock_item_layout_outdated(const Site& site, const table::Table& t) {
    const Shape shape{site, t};
    for (Rule rule : kOutdated) {
        if (rule(shape)) return true;
    }
    return false;
}

bool stock_item_needs_rebuild(Session& s, const Site& site, const table::Table& t) {
    table::Area& area = s.areas().current();
    // a move: nothing changed waits in the buffer
    (void)area.go_top();
    if (area.eof() || stock_item_layout_outdated(site, t) || first_argument_begins(s, kFullRebuild))
        return true;
    const Shape shape{site, t};
    for (Rule rule : kMissing) {
        if (rule(shape)) return true;
    }
    return false;
}

void take_stock_flags(Session& s, Site& site) {
    site.jest_sur = begins_with(state::text_of(s.vars(), "JEST_SUR"), "T");
    site.jest_waga = logical_var(s, "JEST_WAGA");
    site.jest_kod13 = logical_var(s, "JEST_KOD13");
}

bool rebuild_stock_items(Session& s, std::string_view hh, Site& site) {
    keep_unit_weights(s, s.areas().current().table(), site);
    site.table_fields = fields_of(s);

    take_stock_flags(s, site);
    decide_stock_item_flags(site);
    if (site.jest_sur) s.vars().set("JEST_SUR", Value::text("T"));
    s.vars().set("JEST_WAGA", Value::logical(site.jest_waga));
    s.vars().set("JEST_KOD13", Value::logical(site.jest_kod13));

    RebuildPlan plan;
    plan.table = in_folder(hh, kStockItemTable);
    plan.alias = "as";
    plan.description = layout_description(plan.table, stock_item_layout(), site);
    return rebuild_table(s, plan);
}

}  // namespace vq5::db
