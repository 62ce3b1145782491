/*
 * Supplies the layouts, file names and index keys of the station's work tables. The
 * document-buffer layout has many fields that depend on marker files or on the shared batch and
 * packaging switches, and a site resolves it like any other layout. The file names join a fixed
 * stem and the station number as STR2 writes it. The document buffer's key depends on
 * splits_items_by_price, so it changes with the j_rabat_as value passed in.
 */
#include "db/catalog/catalog_station.h"

#include "db/primitives/name_text.h"
#include "platform/runtime/text.h"

namespace vq5::db {

namespace {

// The VAT_ fields depend on OPAK.DBF being among the site's files, not on a .TXT marker.
bool packaging(const Site& s) {
    return s.file("OPAK.DBF");
}
// INDEKS1.TXT also decides MAG1 and INDEKS1 in the stock-item layout, so both tables gain the pair
// together.
bool second_index(const Site& s) {
    return s.file("INDEKS1.TXT");
}
// DD_WAGA.TXT brings ATRYBUT and WARTOSC0 together.
bool weighed_lines(const Site& s) {
    return s.file("DD_WAGA.TXT");
}

// The lines of the document being prepared, with what the entry screens compute on the way
// (gross value, packaging quantities, foreign prices, the EDI order's figures).
const Layout kDocumentBuffer = {
    {"R_P", 'C', 1},
    {"S_Z", 'C', 1},
    {"RD", 'C', 3},
    {"NRD", 'C', 8},
    {"DATA", 'D', 8},
    {"MAG", 'C', 1},
    {"LP", 'C', 3},
    {"KTO", 'C', 1},
    {"ODB", 'C', 8},
    {"SPZ", 'C', 1},
    {"TEZ", 'N', 4},
    {"INDEKS", 'C', 8},
    {"NAZWA", 'C', 30},
    {"NAZWA1", 'C', 16, 0, [](const Site& s) { return s.file("NAZWA46.TXT"); }},
    {"NAZWA_EX", 'C', 30},
    {"KOD_CN", 'C', 10},
    {"JM", 'C', 3},
    {"UPUST_01", 'N', 5, 1},
    {"UPUST0", 'N', 5, 1},
    {"CENA0", 'N', 16, 6},
    {"CENA", 'N', 16, 6},
    {"NB", 'C', 1},
    {"ILOSC", 'N', 14, 3},
    {"ILOSC_OPA", 'N', 14, 3},
    {"WARTOSC", 'N', 18, 2},
    {"PODATEK0", 'C', kVatWidth},
    {"PODATEK", 'N', 14, 2},
    {"BRUTTO", 'N', 18, 2},
    {"ILOSC_WZ", 'N', 14, 3},
    {"FE_CENA", 'N', 12, 2},
    {"FE_WAL", 'C', 3},
    {"FE_KURS", 'N', 12, 6},
    {"FE_NETTO", 'N', 12, 2},
    {"KOMU", 'C', 1},
    {"SWW", 'C', 8},
    {"PKWIU", 'C', 10},
    {"DOLAR_I", 'N', 14, 2},
    {"NR", 'C', 1},
    {"TRESC", 'C', 17},
    {"KOREKTA", 'N', 14, 3},
    {"WYDANO", 'N', 15, 3, has_kambler_marker},
    {"WAGOWY", 'C', 1, 0, has_kambler_marker},
    {"W5_DATA", 'D', 8, 0, has_kambler_marker},
    {"W5_CZAS", 'C', 5, 0, has_kambler_marker},
    {"PARTIA", 'C', kBatchWidth, 0, keeps_batches},
    {"TPS_P", 'D', 8, 0, keeps_batches},
    {"WYDANO2", 'N', 10, 3, keeps_batch_register},
    {"PARTIA2", 'C', kBatchWidth, 0, keeps_batch_register},
    {"TPS_P2", 'D', 8, 0, keeps_batch_register},
    {"VAT_RD", 'C', 3, 0, packaging},
    {"VAT_NRD", 'C', 8, 0, packaging},
    {"VAT_DATA", 'D', 8, 0, packaging},
    {"VAT_CZAS", 'C', 5, 0, packaging},
    {"FISKALNA", 'C', 1},
    {"KOD13", 'C', kBarCodeWidth},
    {"DOST", 'C', 8},
    {"CENNIK", 'C', 1},
    {"T_W_O_K", 'C', 8},
    {"PODGRUPA", 'C', 8},
    {"PRODUCENT", 'C', 10},
    {"NR_SERII", 'C', 13, 0,
     [](const Site& s) { return s.file("VUVIV.TXT") || s.file("NR_SERII.TXT"); }},
    {"NRPARTII", 'C', 30, 0, [](const Site& s) { return s.file("NRPARTII.TXT"); }},
    {"UWAGI", 'C', 50, 0, [](const Site& s) { return s.file("UWAGI.DOW"); }},
    {"MAG1", 'C', 1, 0, second_index},
    {"INDEKS1", 'C', 8, 0, second_index},
    {"PROWIZJA", 'N', 10, 2, [](const Site& s) { return s.file("PROWIZJA.TXT"); }},
    {"ATRYBUT", 'C', 8, 0, weighed_lines},
    {"WARTOSC0", 'N', 18, 2, weighed_lines},
    {"WAGA", 'N', 10, 3},
    {"ILOSC_EDI", 'N', 14, 3},
    {"CENA_EDI", 'N', 16, 6},
    {"JM_EDI", 'C', 3},
    {"OD_DNIA", 'D', 8},
    {"DO_DNIA", 'D', 8},
    {"DATA_PZ", 'D', 8},
    {"CENA_PZ", 'N', 16, 6},
    {"CENAM", 'N', 14, 2},
    {"CENA_N", 'N', 14, 2},
    {"CENA_B", 'N', 14, 2},
    {"CENA2_OLD", 'N', 14, 2},
    {"CENA2_NEW", 'N', 14, 2},
};

// Bar and QR codes read for the lines of the document being prepared.
const Layout kCodeBuffer = {
    {"RD", 'C', 3},     {"NRD", 'C', 8},     {"MAG", 'C', 1},
    {"INDEKS", 'C', 8}, {"KOD_QR", 'C', 67}, {"X", 'C', 1},
};

// Settlement entries prepared with a document before they are booked.
const Layout kSettlementBuffer = {
    {"R_P", 'C', 1},      {"RD", 'C', 3},       {"NRD", 'C', 8},    {"DATA", 'D', 8},
    {"MAG", 'C', 1},      {"TRESC", 'C', 17},   {"KTO", 'C', 1},    {"ODB", 'C', 8},
    {"OBWN", 'N', 14, 2}, {"OBMA", 'N', 14, 2}, {"TERMIN", 'D', 8}, {"SPZ", 'C', 1},
    {"TEZ", 'N', 4},      {"ZAP", 'C', 1},
};

}  // namespace

const Layout& document_buffer_layout() {
    return kDocumentBuffer;
}

const Layout& code_buffer_layout() {
    return kCodeBuffer;
}

const Layout& settlement_buffer_layout() {
    return kSettlementBuffer;
}

std::string document_buffer_file(int station, bool on_own_disk) {
    return (on_own_disk ? "C:\\ROB\\d" : "rob\\d") + STR2(station);
}

// Unlike the document buffer, this file has no own-disk variant and always lies in rob\.
std::string code_buffer_file(int station) {
    return "rob\\dd_qr" + STR2(station);
}

// Also fixed in rob\, whatever the station's own-disk setting.
std::string settlement_buffer_file(int station) {
    return "rob\\fa_n" + STR2(station);
}

// Any single test is enough: three company-name tests, three marker files, or j_rabat_as starting
// with N.
bool splits_items_by_price(const Site& site, std::string_view j_rabat_as) {
    return site.nodb_has("VID") || site.nodb_has("ZUZ") || site.name_has("VARUVIZA") ||
           site.file("VEVA.TXT") || site.file("ZAZO.TXT") || site.file("DD_CENA.TXT") ||
           begins_with(j_rabat_as, "N");
}

// With splitting, STR(cena,10,2) comes between indeks and lp, so one item's lines sort by price
// before line number. For example, lines at 4.50 (lp 1) and 3.20 (lp 2) sort 3.20 first, because
// STR pads both to ten characters on the left.
std::string document_buffer_key(const Site& site, std::string_view j_rabat_as) {
    return splits_items_by_price(site, j_rabat_as) ? "mag+indeks+STR(cena,10,2)+lp"
                                                   : "mag+indeks+lp";
}

// The record number as the last key part keeps codes read for the same item in the order they were
// appended, four characters wide.
std::string code_buffer_key() {
    return "mag+indeks+STR(RECNO(),4)";
}

}  // namespace vq5::db
