#include "db/catalog/catalog_auxiliary.h"

#include <string>

#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"

namespace vq5::db {

namespace {

// Transfer orders queued for the bank, one per record; the archive PP20YY keeps the same shape.
const Layout kTransferQueue = {
    {"O_NODB", 'C', 27},    {"O_NODB1", 'C', 27},  {"O_LK", 'C', 2},    {"O_NRBO", 'C', 8},
    {"O_NRBO1", 'C', 17},   {"O_NRBO_R", 'C', 7},  {"WP", 'C', 2},      {"WALUTA_X", 'C', 1},
    {"WALUTA", 'C', 3},     {"KWOTA", 'C', 12},    {"Z_NRBO", 'C', 27}, {"Z_NODB", 'C', 27},
    {"Z_NODB1", 'C', 27},   {"TYTUL", 'C', 27},    {"TYTUL1", 'C', 27}, {"DATA", 'D', 8},
    {"CZAS", 'C', 8},       {"OPERATOR", 'C', 1},  {"DATA_2", 'D', 8},  {"CZAS_2", 'C', 8},
    {"OPERATOR_2", 'C', 1}, {"PRIORYTET", 'C', 1}, {"ZNACZEK", 'C', 1}, {"DATA_DR", 'D', 8},
    {"ODB", 'C', 8},
};

bool packaging_as_items(const Site& s) {
    return s.file("OPAK_FO.TXT") || s.file("OPAK_GAL.TXT") || s.file("OPAK_AAA.TXT");
}

// Returnable packaging by warehouse; some sites tie each kind to an item of the stock table.
const Layout kPackaging = {
    {"MAG", 'C', 1},
    {"NAZWA", 'C', 30},
    {"CENA", 'N', 6, 2},
    {"MAG_OPA", 'C', 1, 0, packaging_as_items},
    {"INDEKS", 'C', 8, 0, packaging_as_items},
    {"X", 'C', 1},
};

// Further bar codes under which an item is sold (KOD13DISP) and the code it stands for.
const Layout kBarCodeAliases = {
    {"KOD13DISP", 'C', kBarCodeWidth},
    {"KOD13", 'C', kBarCodeWidth},
    {"MAG", 'C', 1},
    {"INDEKS", 'C', 8},
    {"NAZWA", 'C', 30},
    {"JM", 'C', 3},
    {"ILOSC", 'N', 6},
};

// Exchange rates per currency and day.
const Layout kExchangeRates = {
    {"WALUTA", 'C', 3},
    {"DATA", 'D', 8},
    {"KURS", 'N', 12, 6},
    {"DATA_KURSU", 'D', 8},
};

// Which suppliers delivered which kind of meat, per day.
const Layout kSupplierLists = {
    {"DATA", 'D', 8},       {"WIEPRZOWE", 'C', 100}, {"WOLOWE", 'C', 100},
    {"DROBIOWE", 'C', 100}, {"KACZE", 'C', 100},     {"INDYCZE", 'C', 100},
};

// The languages item names are kept in.
const Layout kLanguages = {
    {"JEZYK", 'C', 1},
};

// Item names in another language.
const Layout kForeignNames = {
    {"JEZYK", 'C', 1},  {"MAG", 'C', 1},       {"INDEKS", 'C', 8},
    {"NAZWA", 'C', 30}, {"NAZWA_EX", 'C', 30},
};

// Delivery batches of items: received and issued quantity and the use-by date of each.
const Layout kBatches = {
    {"MAG", 'C', 1},           {"INDEKS", 'C', 8},
    {"DATA_P", 'D', 8},        {"PARTIA", 'C', kBatchWidth},
    {"TPS_P", 'D', 8},         {"ILOSC_P", 'N', 10, 3},
    {"ILOSC_WYD", 'N', 10, 3}, {"X", 'C', 1},
};

const std::vector<AuxiliaryTable> kTables = {
    {"pp", &kTransferQueue, {}},
    {"opak", &kPackaging, {{"opak", "mag"}}},
    {"as_zb", &kBarCodeAliases, {{"as_zb", "kod13disp"}, {"as_zb2", "kod13"}}},
    // Per currency newest first, and by day newest first.
    {"wal",
     &kExchangeRates,
     {{"wal", "waluta+DESCEND(DTOS(data))"}, {"wal2", "DESCEND(DTOS(data))+waluta"}}},
    {"dostawcy", &kSupplierLists, {{"dostawcy", "DESCEND(DTOS(data))"}}},
    {"as_ex0", &kLanguages, {{"as_ex0", "jezyk"}}},
    {"as_ex", &kForeignNames, {{"as_ex", "jezyk+mag+indeks"}}},
    // Per item the open batches (X blank) before the closed ones, newest delivery first.
    {"partia20",
     &kBatches,
     {{"partia20", "mag+indeks+x+DESCEND(DTOS(data_p))+STR(RECNO(),6)"},
      {"partia21", "mag+indeks+partia"}}},
    {"p23", nullptr, {{"p23", "waluta"}}},
    {"rabat", nullptr, {{"rabat", "odb+mag+indeks"}}},
};

}  // namespace

const AuxiliaryTable& auxiliary_table(std::string_view name) {
    for (const AuxiliaryTable& t : kTables) {
        if (t.name == name) return t;
    }
    throw RuntimeError("no auxiliary table " + std::string(name));
}

std::string transfer_archive_name(std::string_view month) {
    return "PP20" + std::string(month.substr(0, 2));
}

}  // namespace vq5::db
