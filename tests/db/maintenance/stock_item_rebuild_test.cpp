// When the stock-item table must be rebuilt: each layout change of older programs and each
// marker file or company name that calls for a field the table lacks, against a table of the
// current layout, which is left alone.
#include "db/maintenance/stock_item_rebuild.h"

#include <gtest/gtest.h>

#include "db/catalog/catalog_stock_items.h"
#include "db/catalog/site_reader.h"
#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "state/first_values.h"
#include "support/case_name.h"

namespace vq5::db {
namespace {

using testing::DbSession;

using Fields = std::vector<table::FieldDef>;

// The field list a table gets when the flags are decided for a default Site; each case alters a
// copy of it.
Fields current_layout() {
    Site site;
    decide_stock_item_flags(site);
    return stock_item_fields(site);
}

// The helpers take the list by value, so kCurrent is never altered by a case.
Fields without(Fields fields, const std::string& name) {
    std::erase_if(fields, [&](const table::FieldDef& f) { return f.name == name; });
    return fields;
}

Fields changed(Fields fields, const table::FieldDef& to) {
    for (table::FieldDef& f : fields) {
        if (f.name == to.name) f = to;
    }
    return fields;
}

Fields with(Fields fields, const table::FieldDef& added) {
    fields.push_back(added);
    return fields;
}

// The defaults describe a one-record table at company HURTOWNIA with WWW empty and no marker
// files, which is expected to need a rebuild. Cases that must be left alone set rebuild to false.
struct Case {
    const char* what;
    Fields fields;
    std::vector<std::string> markers = {};
    std::string nodb = "HURTOWNIA";
    std::string j_nazwa = "";
    int records = 1;
    std::string www = "";
    bool rebuild = true;
};

// Prints the case's what when a failure shows the parameter.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class StockItemRebuild : public ::testing::TestWithParam<Case> {};

TEST_P(StockItemRebuild, Decides) {
    const Case& c = GetParam();
    DbSession db;
    state::create_public_variables(db.s());
    db.s().vars().set("WWW", Value::text(c.www));
    // Each marker is an empty file at the root of the data directory.
    for (const std::string& m : c.markers) db.tree().file(m);
    db.make_table("26/03/as.dbf", c.fields, c.records);
    db.s().areas().select(2);
    ASSERT_TRUE(NET_USE(db.s(), "26\\03\\as", "as", true, 1));
    // The site is read from the month folder and then overridden with the case's company and
    // j_nazwa. KAMBLER is computed only after that override, so it sees the case's values.
    Site site = read_site(db.s(), "26\\03");
    site.nodb = c.nodb;
    site.j_nazwa = c.j_nazwa;
    site.kambler = KAMBLER(site);
    // The fields the check compares against are taken from the table now open in area 2.
    site.table_fields = fields_of(db.s());
    EXPECT_EQ(stock_item_needs_rebuild(db.s(), site, db.s().areas().current().table()), c.rebuild);
}

// Made when the tests are registered, after the catalogue's own tables exist.
std::vector<Case> cases() {
    // The outcomes hinge on small differences. OP 6 wide is outdated only with OP7.TXT. A 13-wide
    // KOD13 is rebuilt under KOD20.TXT, but a 20-wide one is not. An empty table and WWW "3" both
    // force a rebuild. Packaging returns matter only at KAMBLER.
    const Fields kCurrent = current_layout();
    return {
        Case{"the current layout stays", kCurrent, {}, "HURTOWNIA", "", 1, "", false},
        Case{"an empty table", kCurrent, {}, "HURTOWNIA", "", 0},
        Case{"a full rebuild asked", kCurrent, {}, "HURTOWNIA", "", 1, "3"},
        Case{"purchase price to 2 places", changed(kCurrent, {"CENA_PZ", 'N', 16, 2})},
        Case{"OP 6 wide with OP7.TXT", changed(kCurrent, {"OP", 'N', 6, 2}), {"OP7.TXT"}},
        Case{"OP 6 wide", changed(kCurrent, {"OP", 'N', 6, 2}), {}, "HURTOWNIA", "", 1, "", false},
        Case{"group code 6 wide", changed(kCurrent, {"T_W_O_K", 'C', 6})},
        Case{"discount of the sales day", kCurrent, {"RABAT.SD"}},
        Case{"hectolitres to 2 places", with(kCurrent, {"HEKTO", 'N', 11, 2}), {"HEKTO.TXT"}},
        Case{"opening date", without(kCurrent, "DATA_BO")},
        Case{"prices by quantity", kCurrent, {"AS_CENY.TXT"}},
        Case{"unit weights", kCurrent, {"GRAM.JM"}},
        Case{"unit weights of VAVAV", kCurrent, {}, "VAVAV SP. Z O.O."},
        Case{"bar codes asked", kCurrent, {"KOD13.TXT"}},
        Case{"bar codes of 13 with KOD20.TXT", with(kCurrent, {"KOD13", 'C', 13}), {"KOD20.TXT"}},
        Case{"bar codes of 20 with KOD20.TXT",
             with(kCurrent, {"KOD13", 'C', 20}),
             {"KOD20.TXT"},
             "HURTOWNIA",
             "",
             1,
             "",
             false},
        Case{"currency of VARUVIZA", without(kCurrent, "WALUTA"), {}, "VARUVIZA"},
        Case{"subgroup of Z A Z I D E R", without(kCurrent, "PODGRUPA"), {}, "Z A Z I D E R"},
        Case{"batches", kCurrent, {"PARTIA.TXT"}},
        Case{"valuation price", without(kCurrent, "CENA_ZB")},
        Case{"reservations of ZIZEDARA", kCurrent, {"ZIZEDARA.TXT"}},
        Case{"reservations ZIZEDARA gave up", with(kCurrent, {"REZERWA9W", 'N', 15, 3})},
        Case{"packaging returns", kCurrent, {}, "KAMBLER", "OPAKOWANIA ZWROTNE"},
        Case{"packaging returns elsewhere", kCurrent, {}, "HURTOWNIA", "OPAKOWANIA", 1, "", false},
        Case{"shrinkage without its minimum", with(kCurrent, {"UBYTEK", 'N', 4, 1})},
        Case{"customs codes", kCurrent, {"KOD_CN.TXT"}}};
}

// NamedByWhat names each instantiation after its case's what.
INSTANTIATE_TEST_SUITE_P(Cases, StockItemRebuild, ::testing::ValuesIn(cases()),
                         vq5::testing::NamedByWhat());

TEST(StockItemLayout, OutdatedByTheFirstFieldOfEachName) {
    DbSession db;
    // CENA is a leading part of CENA_PZ but comes later: the first such field is CENA_PZ.
    db.make_table("as.dbf", {{"CENA_PZ", 'N', 16, 6},
                             {"CENA", 'N', 14, 2},
                             {"T_W_O_K", 'C', 8},
                             {"HEKTO", 'N', 11, 4},
                             {"HEKTO2", 'N', 11, 2}});
    auto t = db.open_other("as.dbf");
    Site site;
    // With a default Site this layout is not outdated: CENA_PZ keeps 6 places (2 is outdated
    // above), T_W_O_K is 8 wide (6 is outdated), and HEKTO is judged by its 4 places, not HEKTO2's
    // 2.
    EXPECT_FALSE(stock_item_layout_outdated(site, *t));
}

}  // namespace
}  // namespace vq5::db
