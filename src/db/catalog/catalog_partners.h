// The partner registers: customers `zo`, `zd`, `zp` and `zf` of the month folder and `zn` of
// the whole company. One layout family with switches per register; ODB (the partner code) is
// the key of each.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/catalog/catalog_layout.h"

namespace vq5::db {

struct PartnerRegister {
    std::string_view name;  // zo, zd, zp, zf, zn
    int area;               // its work area after the start-up open
    bool company_wide;      // zn lies in the working directory, the others in the month folder
};

// In the order the start-up open and the maintenance run take them.
const std::vector<PartnerRegister>& partner_registers();
const PartnerRegister* partner_register(std::string_view name);

const Layout& partner_layout(std::string_view name);
std::vector<table::FieldDef> partner_fields(std::string_view name, const Site& site);

// Index files (names relative to the table's folder): `odb` for every register, and for `zo`
// a second one, zo_nip, on the tax number and the record number.
std::vector<IndexFile> partner_indexes(std::string_view name);

}  // namespace vq5::db
