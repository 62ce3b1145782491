// Helpers of the order-archive tests: a data directory of an installation that keeps orders
// (FV_ZAL.TXT), its company record in work area 1, its document types open in work area 9, and
// the order tables written and read back in code, record by record.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_orders.h"
#include "db/db_session.h"
#include "db/primitives/net_use.h"
#include "db/primitives/step_support.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"

namespace vq5::db::testing {

using Record = std::map<std::string, Value>;

inline Value text(const std::string& t) {
    return Value::text(t);
}
inline Value day(int y, int m, int d) {
    return Value::date(*make_date(y, m, d));
}

class OrderSite : public ::testing::Test {
  protected:
    void SetUp() override {
        s().vars().set("STACJA", Value::number(3));
        s().vars().set("WWW", text(""));
        s().vars().set("HH", text("26\\03"));
        s().vars().set("JEST_KOD13", Value::logical(false));
        marker("FV_ZAL.TXT");
        company("HURTOWNIA");
    }

    Session& s() { return db.s(); }
    void marker(const std::string& name) { db.tree().file(name); }

    // The company record in work area 1, where the steps read the company name from.
    void company(const std::string& nodb) {
        (void)s().areas().close(1);
        db.make_table("firma.dbf", {{"NODB", 'C', 50, 0}, {"NODB1", 'C', 50, 0}}, 1);
        auto t = db.open_other("firma.dbf", fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        ASSERT_TRUE(t->set(0, text(nodb)).ok());
        ASSERT_TRUE(t->close().ok());
        s().areas().select(1);
        ASSERT_TRUE(NET_USE(s(), "firma", "firma", false, 1));
    }

    // The site the tables are laid out for: the marker files lying in the directory now.
    Site site() {
        Site site;
        for (const auto& entry : std::filesystem::directory_iterator(db.path(""))) {
            if (entry.is_regular_file())
                site.files.insert(upper_az(entry.path().filename().string()));
        }
        return site;
    }

    std::vector<table::FieldDef> layout(const OrderTable& t) {
        return layout_fields(*t.layout, site());
    }

    // A table file (relative POSIX name) of these fields holding these records.
    void write(const std::string& relative, const std::vector<table::FieldDef>& fields,
               const std::vector<Record>& records) {
        db.make_table(relative, fields);
        auto t = db.open_other(relative, fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        for (const Record& r : records) {
            ASSERT_TRUE(t->append_blank().ok());
            for (const auto& [name, value] : r) {
                const std::optional<int> i = t->field_index(name);
                ASSERT_TRUE(i) << name;
                ASSERT_TRUE(t->set(*i, value).ok()) << name;
            }
        }
        ASSERT_TRUE(t->close().ok());
    }

    // One field of every record of a table file, trimmed texts and dd.mm.yyyy dates.
    std::vector<std::string> column(const std::string& relative, const std::string& field) {
        std::vector<std::string> values;
        auto opened = table::Table::open(real(relative), fs::ShareMode::shared);
        if (!opened.ok()) return values;
        auto t = std::move(opened.value());
        const std::uint32_t n = t->record_count().value();
        for (std::uint32_t i = 1; i <= n; ++i) {
            EXPECT_TRUE(t->go_to(i).ok());
            const Value v = t->get(field);
            if (v.is_date())
                values.push_back(v.as_date() ? format_dmy(v.as_date()) : "");
            else if (v.is_number())
                values.push_back(std::to_string(v.as_number()));
            else
                values.push_back(trim(v.as_text()));
        }
        return values;
    }

    std::vector<std::string> field_names(const std::string& relative) {
        std::vector<std::string> names;
        if (auto t = db.open_other(relative)) {
            for (const table::Field& f : t->fields()) names.push_back(f.name);
        }
        return names;
    }

    // The real path of a file the program names in any letter case ("fv_zam/dow.dbf" for the
    // FV_ZAM folder it made).
    std::string real(std::string relative) {
        std::replace(relative.begin(), relative.end(), '/', '\\');
        return s().paths().resolve(relative).value();
    }

    // The key of an index file, opened over its table.
    std::string index_key(const std::string& table, const std::string& index) {
        table::WorkAreas areas;
        if (!areas.use(real(table), "t", fs::ShareMode::shared)) return "no table";
        if (!areas.current().open_index(real(index))) return "no index";
        return areas.current().index_key(1);
    }

    // Builds an index file of a table file.
    void index(const std::string& table, const std::string& ntx, const std::string& key) {
        table::WorkAreas areas;
        ASSERT_TRUE(areas.use(db.path(table), "t", fs::ShareMode::exclusive));
        ASSERT_TRUE(areas.current().create_index(db.path(ntx), key));
        ASSERT_TRUE(areas.close_all());
    }

    // The document types of the month, open in work area 9 ordered by code, as the
    // maintenance run leaves them before the order archives.
    void types(const std::vector<Record>& records = {}) {
        const DocumentTable& slow = *document_table("slow");
        write("26/03/slow.dbf", table_fields(slow, site()), records);
        s().areas().select(9);
        ASSERT_TRUE(NET_USE(s(), "26\\03\\slow", "slow", true, 1));
        ASSERT_TRUE(s().areas().current().create_index(db.path("26/03/slow.ntx"), "rd"));
        s().areas().select(1);
    }

    DbSession db;
};

}  // namespace vq5::db::testing
