// A month of a warehouse as the start-up open leaves it for a posting: the company record,
// the month folder's tables made from the catalogue with their index files, open shared in
// their work areas (as, zo, dow, dowod, slow, zf) with the station's document buffer in area 4;
// items, types and buffer lines written in code.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/primitives/net_use.h"
#include "db/sign_on/company_table.h"
#include "db/start_up/nowe_dd.h"
#include "db/start_up_fixture.h"
#include "state/first_values.h"
#include "tasks/posting/posting_areas.h"
#include "tasks/register.h"

namespace vq5::tasks::posting::testing {

using db::testing::DbSession;
using Fields = std::initializer_list<std::pair<const char*, Value>>;

inline Value T(const std::string& t) {
    return Value::text(t);
}
inline Value N(double n) {
    return Value::number(n);
}

// The month 26\\03 of data directory `root` opened as the start-up open leaves it for a
// posting: the company in area 1, as, zo, zf, dow, dowod and slow shared with their index
// files in their areas, and the station's buffer made anew in area 4.
inline void open_posting_month(Session& s, const std::string& root) {
    const std::string folder = "26\\03\\";
    struct Open {
        int area;
        const char* table;
        std::vector<db::IndexFile> indexes;
    };
    const db::Site site;
    const std::vector<Open> opens = {
        {kStockArea, "as", db::stock_item_indexes(site)},
        {kCustomerArea, "zo", db::partner_indexes("zo")},
        {kWarehouseArea, "zf", db::partner_indexes("zf")},
        {kLineArea, "dow", db::table_indexes(*db::document_table("dow"), site)},
        {kHeaderArea, "dowod", db::table_indexes(*db::document_table("dowod"), site)},
        {kTypeArea, "slow", db::table_indexes(*db::document_table("slow"), site)},
    };
    s.areas().select(db::kCompanyArea);
    ASSERT_TRUE(db::NET_USE(s, "firma", db::kCompanyAlias, false, 1));
    for (const Open& o : opens) {
        s.areas().select(o.area);
        ASSERT_TRUE(db::NET_USE(s, folder + o.table, o.table, false, 1)) << o.table;
        for (const db::IndexFile& ix : o.indexes) {
            ASSERT_TRUE(s.areas().current().open_index(root + "/26/03/" + ix.file + ".ntx").ok())
                << ix.file;
        }
    }
    s.areas().select(kBufferArea);
    ASSERT_TRUE(db::NOWE_DD(s));
}

class PostingMonth {
  public:
    explicit PostingMonth(const std::string& company_name = "HURTOWNIA TESTOWA",
                          const std::string& regon = "") {
        Session& s = db.s();
        state::create_public_variables(s);
        s.vars().set("HH", Value::text("26\\03"));
        s.vars().set("STACJA", Value::number(1));
        tasks::register_procedures(s.procedures());
        // The installation hooks a left-over buffer is handed to; not part of this program.
        for (const char* hook : {"Zw_rez_wyjscie", "Zap_Veltrano"}) {
            s.procedures().add(hook, [this, hook](Session&, Args&) {
                hooks_called.push_back(hook);
                return Value::logical(true);
            });
        }
        db::testing::StartUpFixture f;
        f.make(db);
        if (!regon.empty() || company_name != "HURTOWNIA TESTOWA") {
            auto t = db.open_other("firma.dbf", fs::ShareMode::exclusive);
            (void)t->go_to(1);
            (void)t->set(*t->field_index("NODB"), Value::text(company_name));
            (void)t->set(*t->field_index("REGON"), Value::text(regon));
            (void)t->close();
        }
        open_month();
    }

    Session& s() { return db.s(); }
    table::Area& area(int n) { return s().areas().area(n); }

    // A record appended through the area (its indexes kept), fields by name.
    void add(int n, Fields fields) {
        table::Area& a = area(n);
        ASSERT_TRUE(a.append_blank().ok());
        for (const auto& [f, v] : fields) ASSERT_TRUE(a.set(f, v).ok()) << f;
        ASSERT_TRUE(a.table().unlock().ok());
    }
    void item(Fields fields) { add(kStockArea, fields); }
    void type(Fields fields) { add(kTypeArea, fields); }
    void line(Fields fields) { add(kBufferArea, fields); }

    // The record of `key` in area `n` (its controlling index); fails the test when missing.
    table::Area& at(int n, const std::string& key) {
        table::Area& a = area(n);
        EXPECT_TRUE(a.seek(Value::text(key)).ok());
        EXPECT_TRUE(a.found()) << key;
        return a;
    }
    double item_number(const std::string& key, const char* field) {
        return area(kStockArea).seek(Value::text(key)).ok() && area(kStockArea).found()
                   ? area(kStockArea).table().number(field)
                   : -99999;
    }

    // The header variables of a document of `type` in the public variables.
    void header(const std::string& type, const std::string& odb = "ODB1    ") {
        Vars& v = s().vars();
        v.set("M_RD", T(type));
        v.set("M_ODB", T(odb));
        v.set("M_DATA", Value::date(*make_date(2026, 3, 15)));
        v.set("M_MAG", T("1"));
        v.set("M_SPZ", T("G"));
        v.set("M_NB", T("N"));
        v.set("DRUK_F", Value::logical(false));
    }

    std::uint32_t records(int n) { return area(n).table().record_count().value(); }

    DbSession db;
    std::vector<std::string> hooks_called;

  private:
    void open_month() {
        // The two blank items the start-up fixture leaves would stand in every walk.
        {
            table::WorkAreas areas;
            ASSERT_TRUE(areas.use(db.path("26/03/as.dbf"), "as", fs::ShareMode::exclusive).ok());
            for (const db::IndexFile& ix : db::stock_item_indexes(db::Site{})) {
                ASSERT_TRUE(areas.current().open_index(db.path("26/03/" + ix.file + ".ntx")).ok());
            }
            ASSERT_TRUE(areas.current().table().zap().ok());
            ASSERT_TRUE(areas.current().reindex().ok());
            ASSERT_TRUE(areas.close_all().ok());
        }
        open_posting_month(s(), db.tree().root());
    }
};

}  // namespace vq5::tasks::posting::testing
