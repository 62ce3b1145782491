/*
 * Holds the layout of the farmer-purchase table krowa and the fields the start-up imports read
 * from delivered tables. The krowa fields carry no site conditions, so WAGA is the only variation.
 */
#include "db/catalog/catalog_imports.h"

namespace vq5::db {

namespace {

const Layout kFarmerPurchases = {
    {"NUMER", 'N', 8},     {"DATA", 'D', 8},    {"ODB", 'C', 8},
    {"PESEL", 'C', 13},    {"NIP", 'C', 13},    {"NODB", 'C', 50},
    {"NODB1", 'C', 50},    {"UODB", 'C', 25},   {"KODB", 'C', 6},
    {"MODB", 'C', 20},     {"UWAGI", 'C', 254}, {"SPZ", 'C', 1},
    {"TEZ", 'N', 4},       {"INDEKS", 'C', 9},  {"PODATEK0", 'C', kVatWidth},
    {"NETTO", 'N', 14, 2}, {"VAT", 'N', 14, 2}, {"BRUTTO", 'N', 14, 2},
};

}  // namespace

Layout farmer_purchase_layout(bool with_weight) {
    // Appends to a copy, so the shared table is unchanged; the layout has 19 fields with the
    // weight and 18 without.
    Layout layout = kFarmerPurchases;
    if (with_weight) layout.push_back({"WAGA", 'N', 14, 3});
    return layout;
}

const std::vector<std::string_view>& delivered_fields_read(std::string_view table) {
    static const std::vector<std::string_view> kKrowa = {
        "NUMER", "DATA", "ODB", "PESEL", "NIP",    "NODB",     "NODB1", "UODB",
        "KODB",  "MODB", "SPZ", "TEZ",   "INDEKS", "PODATEK0", "NETTO", "VAT"};
    static const std::vector<std::string_view> kHeaders = {"ID",     "N1",    "N2",  "KOD",
                                                           "MIASTO", "ULICA", "NIP", "ID_KH"};
    static const std::vector<std::string_view> kLines = {"ID0",   "INDEKS", "MAG",  "NAZWA",
                                                         "ILOSC", "CENA",   "RABAT"};
    static const std::vector<std::string_view> kNone;
    // Names match exactly and case-sensitively; any other gets the empty list. The krowa list is
    // the layout without UWAGI and BRUTTO.
    if (table == "krowa") return kKrowa;
    if (table == "wz0") return kHeaders;
    if (table == "wz1") return kLines;
    return kNone;
}

}  // namespace vq5::db
