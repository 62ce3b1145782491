// The document tables of a month folder: lines `dow`, headers `dowod`, line codes `dow_qr`,
// document types `slow`, settlement entries `fa_n`, the ledger journal `fa_nx` and the chart
// of accounts `pk`: their layouts with the switches that add or widen fields, and their index
// files and keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/catalog/catalog_layout.h"

namespace vq5::db {

// A month-folder table of this family: its name, layout and index files. An index whose
// condition fails is not built.
struct DocumentTable {
    std::string_view name;
    const Layout* layout;
    struct Index {
        const char* file;
        const char* key;
        Condition when = nullptr;
    };
    std::vector<Index> indexes;
};

const Layout& document_line_layout();    // dow
const Layout& document_header_layout();  // dowod

// The tables in the order the maintenance run takes them (dow, dow_qr, dowod, slow, fa_n,
// fa_nx, pk). dow_qr is there only at sites with KOD_QR.TXT (see has_table).
const std::vector<DocumentTable>& document_tables();
const DocumentTable* document_table(std::string_view name);
bool has_table(const DocumentTable& table, const Site& site);

std::vector<table::FieldDef> table_fields(const DocumentTable& table, const Site& site);
std::vector<IndexFile> table_indexes(const DocumentTable& table, const Site& site);

}  // namespace vq5::db
