/*
 * Declares the month-folder document tables: each layout lists every field a site may have, with a
 * site condition on the optional ones, and kTables ties each table name to its layout and index
 * files, some of those conditional too. The predicates at the top read marker files and
 * company-name texts from the Site and are shared by several fields. The headers list ODBIORC1
 * twice with opposite conditions, so a site gets it 254 wide with VEVA.TXT or ZAZO.TXT and 50 wide
 * otherwise. Callers find a table by name or walk document_tables, check has_table, then take the
 * site's fields and indexes from table_fields and table_indexes.
 */
#include "db/catalog/catalog_documents.h"

#include "db/maintenance/document_dates.h"
#include "platform/runtime/text.h"

namespace vq5::db {

namespace {

// Searches NODB and NODB1 together; it adds the KOMU_ZAM, KOMU_WYK, KOMU_PLA and NR/CON header
// fields, is required by h_series and removes the loyalty fields.
bool trelbok(const Site& s) {
    return s.name_has("TRELBOK");
}
bool advance_invoices(const Site& s) {
    return s.file("FV_ZAL.TXT");
}
// With WZ_LONG.TXT the headers get three more 254-wide receiver fields after ODBIORCA.
bool long_receiver(const Site& s) {
    return s.file("WZ_LONG.TXT");
}
// UODB is upper-cased with upper_az before the search, while NODB and the name lines are searched
// as they stand. Both ADRES and NR_ZAM of the headers depend on this.
bool address(const Site& s) {
    return s.file("SPEC.TXT") || s.file("ADRES.TXT") || s.file("ADRESPLA.TXT") ||
           s.file("VIVOD.TXT") || s.nodb_has("VIVOD") || s.name_has("DUDEVEVUZ") ||
           upper_az(s.uodb).find("VORSTELINKA") != std::string::npos;
}
// The two NODB texts count only together; BONY.TXT alone is enough.
bool vouchers(const Site& s) {
    return (s.nodb_has("VAVAV") && s.nodb_has("O.O")) || s.file("BONY.TXT");
}
// A site matched by trelbok never gets R_BM, X_BM and Y_BM, even with LOJAL.TXT.
bool loyalty(const Site& s) {
    return s.file("LOJAL.TXT") && !trelbok(s);
}
// The TRELBOK installation kept its H series on the headers until August 2004.
bool h_series(const Site& s) {
    // Both parts must hold, so a site not matched by trelbok gets no H fields in any month.
    return trelbok(s) && month_folder_not_after(s.month, "04\\08");
}

// Document lines: one record per line of a document (type RD, number NRD, line LP).
const Layout kDocumentLines = {
    {"R_P", 'C', 1},
    {"S_Z", 'C', 1},
    {"RD", 'C', 3},
    {"NRD", 'C', 8},
    {"DATA", 'D', 8},
    {"MAG", 'C', 1},
    {"LP", 'C', 3},
    {"KTO", 'C', 1},
    {"ODB", 'C', 8},
    {"INDEKS", 'C', 8},
    {"NAZWA", 'C', 30},
    {"NAZWA1", 'C', 16, 0, [](const Site& s) { return s.file("NAZWA46.TXT"); }},
    {"NAZWA_EX", 'C', 30},
    {"JM", 'C', 3},
    {"UPUST0", 'N', 5, 1},
    {"CENA0", 'N', 16, 6},
    {"CENA", 'N', 16, 6},
    {"NB", 'C', 1},
    {"ILOSC", 'N', 15, 3},
    {"WARTOSC", 'N', 18, 2},
    {"PODATEK0", 'C', kVatWidth},
    {"PODATEK", 'N', 14, 2},
    {"KOMU", 'C', 1},
    {"AUTO", 'C', 8},
    {"SWW", 'C', 8},
    {"PKWIU", 'C', 10},
    {"DOLAR_I", 'N', 14, 2},
    {"NR", 'C', 1},
    {"WYDANO", 'N', 15, 3, has_kambler_marker},
    {"WAGOWY", 'C', 1, 0, has_kambler_marker},
    {"W5_DATA", 'D', 8, 0, has_kambler_marker},
    {"W5_CZAS", 'C', 5, 0, has_kambler_marker},
    {"PARTIA", 'C', kBatchWidth, 0, keeps_batches},
    {"TPS_P", 'D', 8, 0, keeps_batches},
    {"WYDANO2", 'N', 10, 3, keeps_batch_register},
    {"PARTIA2", 'C', kBatchWidth, 0, keeps_batch_register},
    {"TPS_P2", 'D', 8, 0, keeps_batch_register},
    {"KOD13", 'C', kBarCodeWidth, 0, [](const Site& s) { return s.jest_kod13; }},
    {"NR_SERII", 'C', 13, 0,
     [](const Site& s) { return s.file("VUVIV.TXT") || s.file("NR_SERII.TXT"); }},
    {"DATA_PRZY", 'D', 8, 0, [](const Site& s) { return s.file("VUVIV.TXT"); }},
    {"NRPARTII", 'C', 30, 0, [](const Site& s) { return s.file("NRPARTII.TXT"); }},
    {"UWAGI", 'C', 50, 0, [](const Site& s) { return s.file("UWAGI.DOW"); }},
    {"PROWIZJA", 'N', 10, 2, [](const Site& s) { return s.file("PROWIZJA.TXT"); }},
    {"CENA_N", 'N', 14, 2},
    {"CENA_B", 'N', 14, 2},
};

// Document headers: one record per document.
const Layout kDocumentHeaders = {
    {"R_P", 'C', 1},
    {"S_Z", 'C', 1},
    {"RD", 'C', 3},
    {"NRD", 'C', 8},
    {"DATA", 'D', 8},
    {"DATA_WYD", 'D', 8},
    {"MAG", 'C', 1},
    {"KTO", 'C', 1},
    {"ODB", 'C', 8},
    {"NIP_KRAJ", 'C', 2},
    {"REGON", 'C', 13},
    {"NODB", 'C', 50},
    {"NODB1", 'C', 50},
    {"NODB2", 'C', 50, 0, [](const Site& s) { return s.file("NODB2.TXT"); }},
    {"UODB", 'C', 25},
    {"KODB", 'C', 6},
    {"MODB", 'C', 20},
    {"ODBIORCA", 'C', 254},
    {"ODBIORC_", 'C', 254, 0, long_receiver},
    {"ODBIOR__", 'C', 254, 0, long_receiver},
    {"ODBIO___", 'C', 254, 0, long_receiver},
    {"ODBIORC1", 'C', 254, 0,
     [](const Site& s) { return s.file("VEVA.TXT") || s.file("ZAZO.TXT"); }},
    {"ODBIORC1", 'C', 50, 0,
     [](const Site& s) { return !s.file("VEVA.TXT") && !s.file("ZAZO.TXT"); }},
    {"WARTOSC0", 'N', 16, 2},
    {"NETTO", 'N', 18, 4},
    {"VAT", 'N', 14, 4},
    {"RESZTA", 'N', 14, 2},
    {"RESZTA0", 'C', 2},
    {"RESZTA_P", 'N', 10, 2},
    {"SPZ", 'C', 1},
    {"TEZ", 'N', 4},
    {"KWOTA", 'N', 16, 2},
    {"SPZ2", 'C', 1, 0, [](const Site& s) { return s.file("KWOTA2.TXT"); }},
    {"TEZ2", 'N', 4, 0, [](const Site& s) { return s.file("KWOTA2.TXT"); }},
    {"KWOTA2", 'N', 12, 2, [](const Site& s) { return s.file("KWOTA2.TXT"); }},
    {"ZAP", 'C', 1},
    {"OPERATOR", 'C', 1},
    {"KIER", 'C', 3},
    {"KOMU", 'C', 8},
    {"AUTO", 'C', 8},
    {"OPA", 'N', 14, 2},
    {"NR_BANKU", 'N', 1, 0, [](const Site& s) { return s.file("NR_BANKU.TXT"); }},
    {"ADRES", 'C', 50, 0, address},
    {"NR_ZAM", 'C', 30, 0, [](const Site& s) { return address(s) || s.file("VAZEV.TXT"); }},
    {"TRANSPORT", 'C', 1, 0, [](const Site& s) { return s.name_has("DUDEVEVUZ"); }},
    {"NR_SAM", 'C', 8, 0,
     [](const Site& s) { return s.name_has("VUVIV") || s.name_has("V U V I V"); }},
    {"JEZYK", 'C', 1},
    {"WALUTA_X", 'C', 1},
    {"WALUTA", 'C', 3},
    {"KURS", 'N', 12, 6},
    {"DATA_KURSU", 'D', 8},
    {"DOLAR", 'N', 14, 2},
    {"KURS_1", 'N', 12, 6},
    {"B100", 'N', 2, 0, vouchers},
    {"B50", 'N', 2, 0, vouchers},
    {"B20", 'N', 2, 0, vouchers},
    {"B10", 'N', 2, 0, vouchers},
    {"B05", 'N', 2, 0, vouchers},
    {"KOMU_ZAM", 'C', 8, 0, trelbok},
    {"KOMU_WYK", 'C', 8, 0, trelbok},
    {"KOMU_PLA", 'C', 8, 0, trelbok},
    {"WAGA", 'N', 12, 3,
     [](const Site& s) {
         // Besides the marker files, WAGA is added when the stock table's fields include WAGA.
         return s.file("SPEC.TXT") || s.file("WAGA_FV.TXT") || s.file("WAL.TXT") ||
                s.file("WAL.DBF") || s.stock_has("WAGA");
     }},
    {"R_BM", 'N', 12, 2, loyalty},
    {"X_BM", 'N', 12, 2, loyalty},
    {"Y_BM", 'N', 12, 2, loyalty},
    {"NR1", 'C', 1, 0, trelbok},
    {"CON1", 'N', 8, 0, trelbok},
    {"NR2", 'C', 1, 0, trelbok},
    {"CON2", 'N', 8, 0, trelbok},
    {"NR3", 'C', 1, 0, trelbok},
    {"CON3", 'N', 8, 0, trelbok},
    {"H_NR", 'C', 8, 0, h_series},
    {"H_CON", 'N', 3, 0, h_series},
    {"H_POZ", 'C', 1, 0, h_series},
    {"DATA_FA", 'D', 8},
    {"W_DATA", 'D', 8, 0, has_kambler_marker},
    {"X_OPA1", 'N', 4, 0, has_kambler_marker},
    {"X_OPA2", 'N', 4, 0, has_kambler_marker},
    {"X_WAGA", 'N', 12, 2, has_kambler_marker},
    {"Y_OPA", 'N', 4, 0, has_kambler_marker},
    {"Y_WAGA", 'N', 12, 2, has_kambler_marker},
    {"Y_X", 'C', 1, 0, has_kambler_marker},
    {"OPERATOR_Z", 'C', 1, 0, advance_invoices},
    {"ZAM_DATA", 'D', 8, 0, advance_invoices},
    {"ZAM_RD", 'C', 3, 0, advance_invoices},
    {"ZAM_NRD", 'C', 8, 0, advance_invoices},
    {"N22", 'N', 12, 2, advance_invoices},
    {"V22", 'N', 12, 2, advance_invoices},
    {"N07", 'N', 12, 2, advance_invoices},
    {"V07", 'N', 12, 2, advance_invoices},
    {"JPK_XX", 'C', 20},
    {"TYP_DOK", 'C', 6},
    {"KSEF", 'C', 36},
    {"KSEF_TN", 'C', 1},
    {"R_RD", 'C', 3},
    {"R_NRD", 'C', 8},
    {"R_DATA", 'D', 8},
    {"R_CZAS", 'C', 8},
};

// Bar and QR codes read for document lines.
const Layout kLineCodes = {
    {"RD", 'C', 3},    {"NRD", 'C', 8},    {"DATA", 'D', 8},    {"ODB", 'C', 8},
    {"MAG", 'C', 1},   {"INDEKS", 'C', 8}, {"KOD_QR", 'C', 67}, {"R_RD", 'C', 3},
    {"R_NRD", 'C', 8}, {"R_DATA", 'D', 8}, {"R_ODB", 'C', 8},   {"X", 'C', 1},
};

// Document types with the last number used for each.
const Layout kDocumentTypes = {
    {"RD", 'C', 3},       {"OPIS", 'C', 74},   {"R_P", 'C', 1},       {"S_Z", 'C', 1},
    {"CUV", 'C', 1},      {"NRD", 'N', 8},     {"KTO", 'C', 1},       {"MAG", 'C', 1},
    {"JPK_N", 'C', 3},    {"JPK_V", 'C', 3},   {"JPK_N2", 'C', 3},    {"JPK_V2", 'C', 3},
    {"JPK_XX", 'C', 20},  {"TYP_DOK", 'C', 6}, {"KSEF_TN", 'C', 1},   {"POZIOM", 'N', 1},
    {"WN", 'C', 16},      {"MA", 'C', 16},     {"N_WN", 'C', 16},     {"N_MA", 'C', 16},
    {"V_WN", 'C', 16},    {"V_MA", 'C', 16},   {"N_RR_WN", 'C', 16},  {"N_RR_MA", 'C', 16},
    {"KOMU", 'C', 8},     {"GRUPA", 'C', 8},   {"CDN_OPIS", 'C', 50}, {"CDN_RT", 'C', 50},
    {"CDN_RV", 'C', 1},   {"GR_RD", 'C', 10},  {"BANK", 'C', 8},      {"NB", 'C', 1},
    {"UZGODNIC", 'C', 1},
};

// Settlement entries of the month.
const Layout kSettlements = {
    {"R_P", 'C', 1},        {"RD", 'C', 3},        {"NRD", 'C', 8},        {"DATA", 'D', 8},
    {"MAG", 'C', 1},        {"TRESC", 'C', 17},    {"KTO", 'C', 1},        {"ODB", 'C', 8},
    {"OBWN", 'N', 14, 2},   {"OBMA", 'N', 14, 2},  {"TERMIN", 'D', 8},     {"SPZ", 'C', 1},
    {"TEZ", 'N', 4},        {"WALUTA_X", 'C', 1},  {"WALUTA", 'C', 3},     {"KURS", 'N', 12, 6},
    {"DATA_KURSU", 'D', 8}, {"DOLAR", 'N', 14, 2}, {"KURS_1", 'N', 12, 6}, {"ZAP", 'C', 1},
};

// The ledger journal: settlement entries with the moment they were booked.
const Layout kLedgerJournal = {
    {"R_P", 'C', 1},      {"RD", 'C', 3},         {"NRD", 'C', 8},       {"DATA", 'D', 8},
    {"MAG", 'C', 1},      {"TRESC", 'C', 17},     {"KTO", 'C', 1},       {"ODB", 'C', 8},
    {"OBWN", 'N', 14, 2}, {"OBMA", 'N', 14, 2},   {"TERMIN", 'D', 8},    {"SPZ", 'C', 1},
    {"TEZ", 'N', 4},      {"ZAP", 'C', 1},        {"WALUTA_X", 'C', 1},  {"WALUTA", 'C', 3},
    {"KURS", 'N', 12, 6}, {"DATA_KURSU", 'D', 8}, {"DOLAR", 'N', 14, 2}, {"KURS_1", 'N', 12, 6},
    {"R_DATA", 'D', 8},   {"R_CZAS", 'C', 8},
};

// The chart of accounts.
const Layout kAccounts = {
    {"NRKON", 'C', 16},     {"CZLON", 'N', 1},      {"POZIOM", 'N', 1},    {"NAZWA", 'C', 32},
    {"KONTYP", 'N', 1},     {"MAJWYN", 'C', 1},     {"BOWN", 'N', 15, 2},  {"BOMA", 'N', 15, 2},
    {"OBNAWN", 'N', 15, 2}, {"OBNAMA", 'N', 15, 2}, {"OBWN", 'N', 15, 2},  {"OBMA", 'N', 15, 2},
    {"POWN", 'N', 15, 2},   {"POMA", 'N', 15, 2},   {"SK_WN", 'N', 15, 2},
};

// Entries are handed out in this order, and each one has a layout. In dow2, R_P "P" is keyed as
// "A", so on one date a "P" line sorts ahead of one with R_P "B". fa_n_ groups entries by kto+odb,
// then uses rd-nrd when MAG is not "0" and the first 12 characters of TRESC when it is, then
// obwn+obma in 15 characters with 2 decimals, then the record number so equal keys stay apart.
// dowod3 is built only with TORVEL.TXT.
const std::vector<DocumentTable> kTables = {
    {"dow",
     &kDocumentLines,
     {{"dow1", "rd+nrd+lp"},
      {"dow2", "DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+s_z+rd+nrd+lp"},
      {"dow3", "DTOS(data)+mag+indeks"}}},
    {"dow_qr", &kLineCodes, {{"dow_qr1", "rd+nrd+mag+indeks+STR(RECNO(),6)"}}},
    {"dowod",
     &kDocumentHeaders,
     {{"dowod1", "rd+nrd+STR(RECNO(),6)"},
      {"dowod2", "DTOS(data)+r_p+s_z+rd+nrd+STR(RECNO(),6)"},
      {"dowod3", "UPPER(odbiorc1)+STR(RECNO(),5)",
       [](const Site& s) { return s.file("TORVEL.TXT"); }}}},
    {"slow", &kDocumentTypes, {{"slow", "rd"}}},
    {"fa_n",
     &kSettlements,
     {{"fa_n", "rd+nrd+STR(RECNO(),6)"},
      {"fa_n_",
       "kto+odb+IIF(mag<>\"0\",rd+\"-\"+nrd,SUBSTR(tresc,1,12))"
       "+STR(obwn+obma,15,2)+STR(RECNO(),6)"}}},
    {"fa_nx", &kLedgerJournal, {{"fa_nx", "DTOS(r_data)+r_czas+fa_nx->zap+STR(RECNO(),6)"}}},
    {"pk", &kAccounts, {{"pk", "nrkon"}}},
};

}  // namespace

const Layout& document_line_layout() {
    return kDocumentLines;
}

const Layout& document_header_layout() {
    return kDocumentHeaders;
}

// Returns the static table itself, so references into it stay valid for the whole run.
const std::vector<DocumentTable>& document_tables() {
    return kTables;
}

// Linear search on the exact name; an unknown name gives nullptr, which the caller must check
// before use.
const DocumentTable* document_table(std::string_view name) {
    for (const DocumentTable& t : kTables) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

// Decided by name alone: every table other than dow_qr is kept at every site.
bool has_table(const DocumentTable& table, const Site& site) {
    return table.name != "dow_qr" || site.file("KOD_QR.TXT");
}

// Optional fields and the special widths are resolved for this site by layout_fields.
std::vector<table::FieldDef> table_fields(const DocumentTable& table, const Site& site) {
    return layout_fields(*table.layout, site);
}

// Keeps the order of the table's entries and drops the condition: an index without one is always
// built, one with a condition only where it holds.
std::vector<IndexFile> table_indexes(const DocumentTable& table, const Site& site) {
    std::vector<IndexFile> files;
    for (const DocumentTable::Index& ix : table.indexes) {
        if (ix.when == nullptr || ix.when(site)) files.push_back({ix.file, ix.key});
    }
    return files;
}

}  // namespace vq5::db
