// A month of a warehouse as a recomputation finds it: the company record, the month folder's
// tables made from the catalogue with their index files, open exclusively in their work areas
// (as, zo, zd, zp, zf, dow, dowod, slow) with no items; items, lines, headers and types
// written in code. The item table may lack fields older layouts did not have (CENA_ZB).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/primitives/net_use.h"
#include "db/start_up_fixture.h"
#include "platform/runtime/text.h"
#include "repair/recompute/pass_tables.h"
#include "repair/register.h"
#include "state/first_values.h"

namespace vq5::repair::recompute::testing {

using db::testing::DbSession;
using Fields = std::vector<std::pair<std::string, Value>>;

inline Value T(const std::string& t) {
    return Value::text(t);
}
inline Value N(double n) {
    return Value::number(n);
}
inline Value D(int day, int month = 3, int year = 2026) {
    return Value::date(*make_date(year, month, day));
}

struct MonthSetup {
    std::string company = "HURTOWNIA TESTOWA";
    std::vector<std::string> dropped_item_fields;  // an older item layout, e.g. without CENA_ZB
    std::vector<std::string> markers;                // marker files in the working directory
    bool shared = false;  // the month open shared, as a station's start-up leaves it
};

class RecomputeMonth {
  public:
    explicit RecomputeMonth(const MonthSetup& setup = {}) {
        Session& s = db.s();
        state::create_public_variables(s);
        s.vars().set("HH", Value::text("26\\03"));
        s.vars().set("STACJA", Value::number(1));
        repair::register_procedures(s.procedures());
        // Every month starts as a copy of one made once: making the tables is the slow part.
        const Template& made = made_once();
        std::filesystem::copy(made.db.tree().root(), db.tree().root(),
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
        if (setup.company != made.company) {
            auto t = db.open_other("firma.dbf", fs::ShareMode::exclusive);
            (void)t->go_to(1);
            (void)t->set(*t->field_index("NODB"), Value::text(setup.company));
            (void)t->close();
        }
        if (!setup.dropped_item_fields.empty()) {
            std::vector<table::FieldDef> item_fields = db::stock_item_fields(made.site);
            std::erase_if(item_fields, [&](const table::FieldDef& f) {
                return std::find(setup.dropped_item_fields.begin(),
                                 setup.dropped_item_fields.end(),
                                 f.name) != setup.dropped_item_fields.end();
            });
            db::testing::make_indexed(db, "26/03/as", item_fields,
                                      db::stock_item_indexes(made.site));
        }
        for (const std::string& m : setup.markers) db.tree().file(m);
        open_month(made.site, setup.shared);
    }

    Session& s() { return db.s(); }
    table::Area& area(int n) { return s().areas().area(n); }

    void add(int n, const Fields& fields) {
        table::Area& a = area(n);
        ASSERT_TRUE(a.append_blank().ok());
        for (const auto& [f, v] : fields) ASSERT_TRUE(a.set(f, v).ok()) << f;
    }
    void item(const Fields& f) { add(kItemArea, f); }
    void line(const Fields& f) { add(kLineArea, f); }
    void header(const Fields& f) { add(kHeaderArea, f); }
    void type(const Fields& f) { add(kTypeArea, f); }

    // An item of warehouse `mag` with its stock and average purchase price.
    void stock(const std::string& mag, const std::string& indeks, double qty, double cena0,
               Fields more = {}) {
        Fields f = {{"MAG", T(mag)},         {"INDEKS", T(indeks)},   {"NAZWA", T("TOWAR " + indeks)},
                    {"JM", T("szt")},        {"ILOSC", N(qty)},       {"CENA0", N(cena0)},
                    {"PODATEK0", T("23")}};
        f.insert(f.end(), more.begin(), more.end());
        item(f);
    }
    // A document line: type, number, kind, item, quantity, price, date.
    void doc_line(const std::string& rd, const std::string& nrd, const std::string& kind,
                  const std::string& indeks, double qty, double cena, Value date = D(15),
                  Fields more = {}) {
        Fields f = {{"RD", T(rd)},
                    {"NRD", T(pad_left(nrd, 8))},
                    {"LP", T("  1")},
                    {"R_P", T(kind.substr(0, 1))},
                    {"S_Z", T(kind.substr(1, 1))},
                    {"MAG", T("1")},
                    {"INDEKS", T(indeks)},
                    {"NAZWA", T("TOWAR " + indeks)},
                    {"JM", T("kg")},
                    {"KTO", T("O")},
                    {"DATA", date},
                    {"ILOSC", N(qty)},
                    {"CENA", N(cena)},
                    {"CENA0", N(cena)},
                    {"PODATEK0", T("23")},
                    {"NB", T("N")}};
        for (auto& [name, value] : more) {
            bool replaced = false;
            for (auto& [n, v] : f) {
                if (n == name) {
                    v = value;
                    replaced = true;
                }
            }
            if (!replaced) f.emplace_back(name, value);
        }
        line(f);
    }
    void doc_type(const std::string& rd, const std::string& kind, Fields more = {}) {
        Fields f = {{"RD", T(rd)}, {"R_P", T(kind.substr(0, 1))}, {"S_Z", T(kind.substr(1, 1))}};
        f.insert(f.end(), more.begin(), more.end());
        type(f);
    }
    void doc_header(const std::string& rd, const std::string& nrd, Value date, Fields more = {}) {
        Fields f = {{"RD", T(rd)}, {"NRD", T(pad_left(nrd, 8))}, {"DATA", date}};
        f.insert(f.end(), more.begin(), more.end());
        header(f);
    }

    // The record of `key` in area `n`, or the area on its end.
    table::Table& at(int n, const std::string& key) {
        table::Area& a = area(n);
        EXPECT_TRUE(a.seek(Value::text(key)).ok());
        return a.table();
    }
    bool exists(int n, const std::string& key) {
        table::Area& a = area(n);
        return a.seek(Value::text(key)).ok() && a.found();
    }
    std::uint32_t records(int n) { return area(n).table().record_count().value(); }

    DbSession db;

  private:
    struct Template {
        DbSession db;
        db::Site site;
        std::string company = "HURTOWNIA TESTOWA";
    };
    static const Template& made_once() {
        static Template made;
        static const bool built = [] {
            db::testing::StartUpFixture f;
            f.make(made.db);
            made.site = f.site;
            // No items: the fixture's two blank ones would stand in every seek.
            db::testing::make_indexed(made.db, "26/03/as", db::stock_item_fields(f.site),
                                      db::stock_item_indexes(f.site));
            return true;
        }();
        (void)built;  // made once per test program; the copy is what each case changes
        return made;
    }

    void open_month(const db::Site& site, bool shared) {
        const std::string folder = "26\\03\\";
        struct Open {
            int area;
            const char* table;
            std::vector<db::IndexFile> indexes;
        };
        const std::vector<Open> opens = {
            {kItemArea, "as", db::stock_item_indexes(site)},
            {kCustomerArea, "zo", db::partner_indexes("zo")},
            {kSupplierArea, "zd", db::partner_indexes("zd")},
            {kPartnerArea, "zp", db::partner_indexes("zp")},
            {kWarehouseArea, "zf", db::partner_indexes("zf")},
            {kLineArea, "dow", db::table_indexes(*db::document_table("dow"), site)},
            {kHeaderArea, "dowod", db::table_indexes(*db::document_table("dowod"), site)},
            {kTypeArea, "slow", db::table_indexes(*db::document_table("slow"), site)},
        };
        Session& ses = s();
        ses.areas().select(db::kCompanyArea);
        ASSERT_TRUE(db::NET_USE(ses, "firma", db::kCompanyAlias, false, 1));
        for (const Open& o : opens) {
            ses.areas().select(o.area);
            ASSERT_TRUE(db::NET_USE(ses, folder + o.table, o.table, !shared, 1)) << o.table;
            for (const db::IndexFile& ix : o.indexes) {
                ASSERT_TRUE(ses.areas()
                                .current()
                                .open_index(db.path("26/03/" + ix.file + ".ntx"))
                                .ok())
                    << ix.file;
            }
        }
        ses.areas().select(kLineArea);
    }
};

}  // namespace vq5::repair::recompute::testing
