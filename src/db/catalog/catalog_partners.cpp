/*
 * Defines the layouts of the five partner registers and looks them up by name. The customer and
 * cost-partner layouts are written out in full, while short_register builds the three short
 * variants from one list and two switches. PARTNER_AMOUNTS pastes the same eight amount fields
 * into every layout. kRegisters holds each register's name, work area and location,
 * partner_register searches it, and partner_layout and partner_fields map a name to its layout and
 * to the fields a site gets.
 */
#include "db/catalog/catalog_partners.h"

namespace vq5::db {

namespace {

// The WHEN_FILE lambdas call this helper. Each lambda stays captureless, and so converts to the
// Condition function pointer, because the macro pastes the marker literal into the lambda body
// instead of capturing a variable.
bool has(const Site& s, const char* marker) {
    return s.file(marker);
}

// Every use expands to a separate lambda. Both macros are undefined after the last layout, so they
// reach no code beyond it.
#define WHEN_FILE(marker) [](const Site& s) { return has(s, marker); }

// The balance and turnover columns every register carries: opening balance (BO), the month's
// turnover (OB) and payments (PO), each as debit (WN) and credit (MA).
#define PARTNER_AMOUNTS                                                                         \
    {"BOWN", 'N', 15, 2}, {"BOMA", 'N', 15, 2}, {"OBNAWN", 'N', 15, 2}, {"OBNAMA", 'N', 15, 2}, \
        {"OBWN", 'N', 15, 2}, {"OBMA", 'N', 15, 2}, {"POWN", 'N', 15, 2}, {                     \
        "POMA", 'N', 15, 2                                                                      \
    }

// Customers of the month folder.
const Layout kCustomers = {
    {"ODB", 'C', 8},
    {"NODB", 'C', 50},
    {"NODB1", 'C', 50},
    {"NODB2", 'C', 50, 0, WHEN_FILE("NODB2.TXT")},
    {"UODB", 'C', 25},
    {"KODB", 'C', 6},
    {"MODB", 'C', 20},
    {"BODB", 'C', 30},
    {"NRBO", 'C', 40},
    PARTNER_AMOUNTS,
    {"NIP_KRAJ", 'C', 2},
    {"REGON", 'C', 13},
    {"NIP1", 'C', 1},
    {"TRASA", 'C', 8},
    {"MIEJSCE", 'C', 60},
    {"MIEJSCE2", 'C', 60},
    {"TEL", 'C', 20},
    {"NOTES", 'C', 60},
    {"K_E", 'C', 1},
    {"KIER", 'C', 3},
    {"SPZ", 'C', 1},
    {"TEZ", 'N', 4},
    {"RABAT", 'N', 6, 2},
    {"RABAT2", 'N', 6, 2, WHEN_FILE("RABAT2ZO.TXT")},
    {"RABAT3", 'N', 6, 2, WHEN_FILE("RABAT2ZO.TXT")},
    {"KREDYT", 'N', 9},
    {"KARENCJA", 'N', 3},
    {"TARGET", 'N', 9, 0, WHEN_FILE("TARGET.TXT")},
    {"GAL1", 'C', 4, 0, WHEN_FILE("GAL1.TXT")},
    {"GAL2", 'C', 4, 0, WHEN_FILE("GAL1.TXT")},
    {"PLATNIK", 'C', 8, 0, WHEN_FILE("PLATNIK.TXT")},
    {"REGION", 'C', 8, 0, WHEN_FILE("REGION.TXT")},
    {"DOSTAWA", 'C', 30, 0, WHEN_FILE("KAMBLER.TXT")},
    {"KOMU", 'C', 8},
    {"KOMU_ZAM", 'C', 8, 0, WHEN_FILE("KAMBLER.TXT")},
    {"KOD_POD", 'C', 13, 0, WHEN_FILE("KOD_QR.TXT")},
    {"AUTO", 'C', 8},
    {"POZIOM", 'N', 1},
    {"S_BM", 'N', 12, 2, WHEN_FILE("LOJAL.TXT")},
    {"R_BO", 'N', 12, 2, WHEN_FILE("LOJAL.TXT")},
    {"R_BM", 'N', 12, 2, WHEN_FILE("LOJAL.TXT")},
    {"X_BM", 'N', 12, 2, WHEN_FILE("LOJAL.TXT")},
    {"STOPA", 'C', 8},
    {"KOPIE", 'N', 1},
    {"RD", 'C', 3},
    {"R_DATA", 'D', 8},
    {"E_MAIL", 'C', 40},
    {"E_UWAGI", 'C', 50},
    {"ILOSC", 'N', 8},
    {"DATA_KON", 'D', 8},
    {"DATA_KO2", 'D', 8},
    {"NR_INI", 'C', 1},
    {"DATA_INI", 'D', 8},
};

// Suppliers of the month folder (zd) and of the whole company (zn); zn has no NODB1.
Layout short_register(bool with_nodb1, bool with_leave) {
    // NODB1 follows NODB directly when with_nodb1 is set, so zd keeps the column order of the full
    // registers while zn and zp leave it out.
    Layout layout = {{"ODB", 'C', 8}, {"NODB", 'C', 50}};
    if (with_nodb1) layout.push_back({"NODB1", 'C', 50});
    const Layout rest = {
        {"UODB", 'C', 25},   {"KODB", 'C', 6},     {"MODB", 'C', 20},    {"BODB", 'C', 30},
        {"NRBO", 'C', 40},   PARTNER_AMOUNTS,      {"NIP_KRAJ", 'C', 2}, {"REGON", 'C', 13},
        {"NIP1", 'C', 1},    {"TEL", 'C', 20},     {"NOTES", 'C', 60},   {"K_E", 'C', 1},
        {"KIER", 'C', 3},    {"SPZ", 'C', 1},      {"TEZ", 'N', 4},      {"KREDYT", 'N', 9},
        {"E_MAIL", 'C', 40}, {"E_UWAGI", 'C', 50},
    };
    // The shared middle part comes after the name lines in every short register, whichever
    // switches are set.
    layout.insert(layout.end(), rest.begin(), rest.end());
    // with_leave decides whether URLOP is in the layout at all, and even then the site gets it
    // only with URLOP.TXT.
    if (with_leave) layout.push_back({"URLOP", 'N', 5, 0, WHEN_FILE("URLOP.TXT")});
    // NR_INI and DATA_INI always close the layout, after URLOP when it is there.
    layout.push_back({"NR_INI", 'C', 1});
    layout.push_back({"DATA_INI", 'D', 8});
    return layout;
}

// zd is the only short register with NODB1; zp differs from zn only by the conditional URLOP
// field.
const Layout kSuppliers = short_register(true, false);     // zd
const Layout kCompanyWide = short_register(false, false);  // zn
const Layout kEmployees = short_register(false, true);     // zp: as zn, with URLOP

// Cost partners (zf).
const Layout kCostPartners = {
    {"ODB", 'C', 8},      {"NODB", 'C', 50},    {"NODB1", 'C', 50, 0, WHEN_FILE("VELUSA.TXT")},
    {"UODB", 'C', 25},    {"KODB", 'C', 6},     {"MODB", 'C', 20},
    {"BODB", 'C', 30},    {"NRBO", 'C', 40},    PARTNER_AMOUNTS,
    {"NIP_KRAJ", 'C', 2}, {"REGON", 'C', 13},   {"NIP1", 'C', 1},
    {"TEL", 'C', 20},     {"NOTES", 'C', 60},   {"K_E", 'C', 1},
    {"KIER", 'C', 3},     {"KOMU", 'C', 8},     {"KOD_POD", 'C', 13, 0, WHEN_FILE("KOD_QR.TXT")},
    {"AUTO", 'C', 8},     {"SPZ", 'C', 1},      {"TEZ", 'N', 4},
    {"KREDYT", 'N', 9},   {"E_MAIL", 'C', 40},  {"E_UWAGI", 'C', 50},
    {"NR_INI", 'C', 1},   {"DATA_INI", 'D', 8},
};

#undef PARTNER_AMOUNTS
#undef WHEN_FILE

// partner_registers hands out this vector as it stands, so reordering it changes the order of the
// start-up open and the maintenance run; only zn is marked company wide.
const std::vector<PartnerRegister> kRegisters = {
    {"zo", 3, false}, {"zd", 103, false}, {"zp", 104, false}, {"zf", 203, false}, {"zn", 204, true},
};

}  // namespace

const std::vector<PartnerRegister>& partner_registers() {
    return kRegisters;
}

// Linear search for an exact, case-sensitive match; an unknown name gives nullptr, so the result
// has to be checked before use.
const PartnerRegister* partner_register(std::string_view name) {
    for (const PartnerRegister& r : kRegisters) {
        if (r.name == name) return &r;
    }
    return nullptr;
}

// A name other than the four tested, including an unknown or mistyped one, falls through to the zn
// layout without any error; partner_register can tell whether the name exists.
const Layout& partner_layout(std::string_view name) {
    if (name == "zo") return kCustomers;
    if (name == "zd") return kSuppliers;
    if (name == "zp") return kEmployees;
    if (name == "zf") return kCostPartners;
    return kCompanyWide;
}

// Shares partner_layout's fallback, so an unknown name yields the zn fields for the site.
std::vector<table::FieldDef> partner_fields(std::string_view name, const Site& site) {
    return layout_fields(partner_layout(name), site);
}

// The first file takes the register's own name and is keyed on odb: zd gets just zd. Only zo gets
// a second file, zo_nip, whose key appends the record number as STR(RECNO(),4) after regon, so
// records with equal regon values still get distinct keys.
std::vector<IndexFile> partner_indexes(std::string_view name) {
    std::vector<IndexFile> files = {{std::string(name), "odb"}};
    if (name == "zo") files.push_back({"zo_nip", "regon+STR(RECNO(),4)"});
    return files;
}

}  // namespace vq5::db
