// A data directory as an installation has it after its last maintenance run: the company
// record, the month folder's tables with their index files and the company-wide partner
// register, all made from the catalogue's own layouts and keys. Tests then take away, hold or
// change single files.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/db_session.h"
#include "db/sign_on_station.h"
#include "platform/table/work_areas.h"

namespace vq5::db::testing {

// A table file (POSIX name relative to the data directory, without extension) with `records`
// blank records, and its index files in the same folder.
inline void make_indexed(DbSession& db, const std::string& name,
                         const std::vector<table::FieldDef>& fields,
                         const std::vector<IndexFile>& indexes, int records = 0) {
    db.make_table(name + ".dbf", fields, records);
    const std::size_t slash = name.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash + 1);
    // Keys may name their own table (fa_nx->zap): the alias is the table's name.
    table::WorkAreas areas;
    const std::string alias = name.substr(folder.size());
    ASSERT_TRUE(areas.use(db.path(name + ".dbf"), alias, fs::ShareMode::exclusive).ok());
    for (const IndexFile& ix : indexes) {
        ASSERT_TRUE(areas.current().create_index(db.path(folder + ix.file + ".ntx"), ix.key).ok())
            << ix.file;
    }
}

struct StartUpFixture {
    std::string month = "26/03";  // the company's period 03.26 (the test clock's month)
    Site site;

    void make(DbSession& db) {
        make_company(db.path("firma.dbf"), slots_with({3}), "HURTOWNIA TESTOWA", "03.26");
        db.tree().folder(month);
        decide_stock_item_flags(site);
        make_indexed(db, month + "/as", stock_item_fields(site), stock_item_indexes(site), 2);
        for (const PartnerRegister& r : partner_registers()) {
            const std::string name =
                r.company_wide ? std::string(r.name) : month + "/" + std::string(r.name);
            make_indexed(db, name, partner_fields(r.name, site), partner_indexes(r.name));
        }
        for (const DocumentTable& t : document_tables()) {
            if (!has_table(t, site)) continue;
            std::string name(t.name);
            make_indexed(db, month + "/" + name, table_fields(t, site), table_indexes(t, site));
        }
    }
};

}  // namespace vq5::db::testing
