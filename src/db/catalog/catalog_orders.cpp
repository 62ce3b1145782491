/*
 * Declares the three order tables as layouts built from shared pieces, and picks their index files
 * from the site. Small predicates over the Site decide which optional fields each layout keeps,
 * and the site is asked when layout_fields or layout_description resolves the layout. Order
 * headers and advance-invoice headers are joined from the same header start, rate amounts and
 * record stamp, so a field added to one shared piece appears in both. The OrderTable constants tie
 * each layout to its table path, index folder, alias and work area, and the accessors hand them
 * out by reference.
 */
#include "db/catalog/catalog_orders.h"

namespace vq5::db {

namespace {

// Wraps has_kambler_marker under a short name for the layouts below; any function with the
// Condition signature fits the `when` slot.
bool kambler(const Site& s) {
    return has_kambler_marker(s);
}
// WYDANO is kept when either marker file is present, so a site with neither gets no
// delivered-quantity column.
bool delivered_quantity(const Site& s) {
    return s.file("KAMBLER.TXT") || s.file("REVIRIV.TXT");
}
// UWAGI comes with either marker, the same test the document buffer makes with UWAGI.DOW alone.
bool line_remarks(const Site& s) {
    return s.file("KAMBLER.TXT") || s.file("UWAGI.DOW");
}
// The same NODB2.TXT marker decides NODB2 in the customer register, so headers and customers gain
// the third name line together.
bool third_name_line(const Site& s) {
    return s.file("NODB2.TXT");
}

// Order lines: one record per item ordered.
const Layout kOrderLines = {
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
    {"JM", 'C', 3},
    {"UPUST0", 'N', 5, 1},
    {"CENA0", 'N', 16, 6},
    {"CENA", 'N', 16, 6},
    {"NB", 'C', 1},
    {"ILOSC", 'N', 15, 3},
    {"WARTOSC", 'N', 18, 2},
    {"PODATEK0", 'C', kVatWidth},
    {"PODATEK", 'N', 14, 2},
    {"WW", 'C', 2, 0, kambler},
    {"WYDANO", 'N', 15, 3, delivered_quantity},
    {"WAGOWY", 'C', 1, 0, kambler},
    {"W5_DATA", 'D', 8, 0, kambler},
    {"W5_CZAS", 'C', 5, 0, kambler},
    {"UWAGI", 'C', 50, 0, line_remarks},
    {"PARTIA", 'C', kBatchWidth, 0, keeps_batches},
    {"TPS_P", 'D', 8, 0, keeps_batches},
    {"WYDANO2", 'N', 10, 3, keeps_batch_register},
    {"PARTIA2", 'C', kBatchWidth, 0, keeps_batch_register},
    {"TPS_P2", 'D', 8, 0, keeps_batch_register},
    {"KOMU", 'C', 1},
    {"AUTO", 'C', 8},
    {"SWW", 'C', 8},
    {"PKWIU", 'C', 10},
    {"DOLAR_I", 'N', 14, 2},
    {"NR", 'C', 1},
    {"CENA_N", 'N', 14, 2},
    {"CENA_B", 'N', 14, 2},
};

// The fields order headers and advance-invoice headers begin with, up to DATA_FA.
const Layout kHeaderStart = {
    {"R_P", 'C', 1},
    {"S_Z", 'C', 1},
    {"RD", 'C', 3},
    {"NRD", 'C', 8},
    {"DATA", 'D', 8},
    {"MAG", 'C', 1},
    {"KTO", 'C', 1},
    {"ODB", 'C', 8},
    {"NIP_KRAJ", 'C', 2},
    {"REGON", 'C', 13},
    {"NODB", 'C', 50},
    {"NODB1", 'C', 50},
    {"NODB2", 'C', 50, 0, third_name_line},
    {"UODB", 'C', 25},
    {"KODB", 'C', 6},
    {"MODB", 'C', 20},
    {"ODBIORCA", 'C', 50},
    {"ODBIORC1", 'C', 50},
    {"WARTOSC0", 'N', 16, 2},
    {"NETTO", 'N', 18, 4},
    {"VAT", 'N', 14, 4},
    {"RESZTA", 'N', 14, 2},
    {"RESZTA0", 'C', 2},
    {"RESZTA_P", 'N', 10, 2},
    {"SPZ", 'C', 1},
    {"TEZ", 'N', 4},
    {"KWOTA", 'N', 16, 2},
    {"ZAP", 'C', 1},
    {"OPERATOR", 'C', 1},
    {"KIER", 'C', 3},
    {"KOMU", 'C', 8},
    {"AUTO", 'C', 8},
    {"OPA", 'N', 14, 2},
    {"ADRES", 'C', 50},
    {"NR_ZAM", 'C', 30},
    {"WALUTA_X", 'C', 1},
    {"WALUTA", 'C', 3},
    {"KURS", 'N', 12, 6},
    {"DATA_KURSU", 'D', 8},
    {"DOLAR", 'N', 14, 2},
    {"KURS_1", 'N', 12, 6},
    {"WAGA", 'N', 12, 3},
    {"DATA_FA", 'D', 8},
};

// The amounts by VAT rate (standard and reduced) of an order or an advance invoice.
const Layout kRateAmounts = {
    {"N22", 'N', 12, 2},
    {"V22", 'N', 12, 2},
    {"N07", 'N', 12, 2},
    {"V07", 'N', 12, 2},
};

// The moment a record was last written by a station.
const Layout kRecordStamp = {
    {"R_RD", 'C', 3},
    {"R_NRD", 'C', 8},
    {"R_DATA", 'D', 8},
    {"R_CZAS", 'C', 8},
};

// Appends the parts in the order given, keeping each part's field order and conditions. Names are
// not checked for duplicates, so a name present in two parts would become two fields of the joined
// layout.
Layout joined(std::initializer_list<const Layout*> parts) {
    Layout all;
    for (const Layout* p : parts) all.insert(all.end(), p->begin(), p->end());
    return all;
}

// Placed by kOrderHeaders between the rate amounts and the record stamp; its last eight fields, WW
// to Y_X, appear only at sites with the returnable-packaging marker.
const Layout kOrderHeaderOwn = {
    {"ZAL_B", 'N', 12, 2},
    {"ZAL_N22", 'N', 12, 2},
    {"ZAL_V22", 'N', 12, 2},
    {"ZAL_N07", 'N', 12, 2},
    {"ZAL_V07", 'N', 12, 2},
    {"REALIZACJA", 'D', 8},
    {"ARC_NR", 'C', 1},
    {"ARC_DATA", 'D', 8},
    {"ARC_CZAS", 'C', 8},
    {"NB", 'C', 1},
    {"WW", 'C', 2, 0, kambler},
    {"W_DATA", 'D', 8, 0, kambler},
    {"X_OPA1", 'N', 4, 0, kambler},
    {"X_OPA2", 'N', 4, 0, kambler},
    {"X_WAGA", 'N', 12, 2, kambler},
    {"Y_OPA", 'N', 4, 0, kambler},
    {"Y_WAGA", 'N', 12, 2, kambler},
    {"Y_X", 'C', 1, 0, kambler},
};

// The order an advance invoice belongs to, and the document that settled it.
const Layout kAdvanceOwn = {
    {"DOW_DATA", 'D', 8}, {"DOW_RD", 'C', 3}, {"DOW_NRD", 'C', 8},
    {"ZAM_DATA", 'D', 8}, {"ZAM_RD", 'C', 3}, {"ZAM_NRD", 'C', 8},
};

// kAdvanceHeaders puts these after the rate amounts, while in order headers the rate amounts come
// straight after the header start.
const Layout kAdvanceClosing = {
    {"NB", 'C', 1},
    {"KORYGOWANO", 'D', 8},
    {"KONCOWA", 'C', 1},
};

// These joins read Layout constants defined above them in this translation unit, which are
// initialised first in definition order; defining them above their parts would join vectors that
// are still empty.
const Layout kOrderHeaders =
    joined({&kHeaderStart, &kRateAmounts, &kOrderHeaderOwn, &kRecordStamp});
const Layout kAdvanceHeaders =
    joined({&kHeaderStart, &kAdvanceOwn, &kRateAmounts, &kAdvanceClosing, &kRecordStamp});

// The table paths use a backslash folder separator, and each layout pointer refers to a constant
// of this file with static lifetime, so the returned references stay valid.
const OrderTable kLines{"fv_zam\\dow", "fv_zam", "dowzam", 165, &kOrderLines};
const OrderTable kHeaders{"fv_zam\\dowod", "fv_zam", "dowodzam", 166, &kOrderHeaders};
const OrderTable kAdvances{"fv_zal\\dowod", "fv_zal", "dowodzal", 167, &kAdvanceHeaders};

}  // namespace

const OrderTable& order_lines() {
    return kLines;
}
const OrderTable& order_headers() {
    return kHeaders;
}
const OrderTable& advance_headers() {
    return kAdvances;
}

// At sites with the returnable-packaging marker the lines are keyed without the date; elsewhere
// DTOS(data) comes before lp, so the key also orders lines by the document date.
std::vector<IndexFile> order_line_indexes(const Site& site) {
    if (has_kambler_marker(site)) return {{"dow1", "odb+rd+nrd+lp"}};
    return {{"dow1", "odb+rd+nrd+DTOS(data)+lp"}};
}

// Sites without the marker get one file and return early. Marker sites get two, and the second
// starts with ww and adds kier only when has_field finds KIER; for example a header table without
// KIER gets ww+odb+rd+nrd.
std::vector<IndexFile> order_header_indexes(const Site& site) {
    if (!has_kambler_marker(site)) return {{"dowod1", "odb+rd+nrd+DTOS(data)"}};
    return {{"dowod1", "odb+rd+nrd"},
            {"dowod2", site.has_field("KIER") ? "ww+kier+odb+rd+nrd" : "ww+odb+rd+nrd"}};
}

// Every site gets the same three files: by document, by the order the advance invoice belongs to
// (the zam_ fields), and by date first.
std::vector<IndexFile> advance_header_indexes() {
    return {{"dowod1", "rd+nrd+odb+DTOS(data)"},
            {"dowod2", "odb+zam_rd+zam_nrd+DTOS(zam_data)"},
            {"dowod3", "DTOS(data)+rd+nrd"}};
}

}  // namespace vq5::db
