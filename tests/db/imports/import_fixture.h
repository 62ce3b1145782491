// A month as the start-up open leaves it for the imports (the posting's fixture month 26\03,
// company period 03.26, clock 15.03.2026), with the imports' and the posting's procedures
// registered, the installation hooks recorded, and tables delivered into the working directory
// written in code and read back by an open of their own.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "db/catalog/catalog_imports.h"
#include "db/imports/imports_procedures.h"
#include "tasks/posting/posting_fixture.h"

namespace vq5::db::imports::testing {

using tasks::posting::testing::Fields;
using tasks::posting::testing::N;
using tasks::posting::testing::PostingMonth;
using tasks::posting::testing::T;

// One record as another program reads it.
struct Row {
    std::map<std::string, Value> fields;
    bool deleted = false;
    std::string text(const std::string& f) const { return fields.at(f).as_text(); }
    double number(const std::string& f) const { return fields.at(f).as_number(); }
    JulianDay date(const std::string& f) const { return fields.at(f).as_date(); }
    std::string trimmed(const std::string& f) const { return trim(text(f)); }
};

class ImportMonth : public PostingMonth {
  public:
    explicit ImportMonth(const std::string& company = "HURTOWNIA ZIZAR") : PostingMonth(company) {
        register_procedures(s().procedures());
        for (const char* hook : {"Ile_wplaca", "RW_Kestran"}) {
            s().procedures().add(hook, [this, hook](Session&, Args&) {
                hooks_called.push_back(hook);
                return Value::logical(true);
            });
        }
    }

    // A table written into the working directory by another program.
    void deliver(const std::string& file, const std::vector<table::FieldDef>& fields,
                 const std::vector<std::vector<std::pair<const char*, Value>>>& records) {
        db.make_table(file, fields);
        auto t = db.open_other(file, fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        for (const auto& record : records) {
            ASSERT_TRUE(t->append_blank().ok());
            for (const auto& [f, v] : record) {
                ASSERT_TRUE(t->field_index(f)) << f;
                ASSERT_TRUE(t->set(*t->field_index(f), v).ok()) << f;
            }
        }
        ASSERT_TRUE(t->close().ok());
    }

    // Every record of a table file (relative POSIX name), deleted ones marked.
    std::vector<Row> rows(const std::string& file) {
        std::vector<Row> out;
        auto t = db.open_other(file);
        if (!t) return out;
        const std::uint32_t count = t->record_count().value();
        for (std::uint32_t r = 1; r <= count; ++r) {
            EXPECT_TRUE(t->go_to(r).ok());
            Row row;
            row.deleted = t->deleted();
            for (const table::Field& f : t->fields()) row.fields[f.name] = t->get(f.name);
            out.push_back(row);
        }
        return out;
    }
    // The month's records of document type `rd` (headers or lines), not deleted.
    std::vector<Row> of_type(const std::string& table, const std::string& rd) {
        std::vector<Row> out;
        for (const Row& r : rows("26/03/" + table + ".dbf")) {
            if (!r.deleted && r.text("RD") == rd) out.push_back(r);
        }
        return out;
    }

    std::string bytes(const std::string& file) {
        std::ifstream in(db.path(file), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

inline std::vector<table::FieldDef> krowa_fields(bool weight = false) {
    return layout_fields(farmer_purchase_layout(weight), Site{});
}

}  // namespace vq5::db::imports::testing
