/*
 * Defines the layouts and index keys of the device and form side tables and hands them out by
 * reference. The consignment-note layout is built by appending fields in form order on the first
 * call and then kept in a function-local static; the label and excise layouts are fixed tables.
 * The price-verifier fields are plain field definitions, put together on each call from the two
 * flags.
 */
#include "db/catalog/catalog_devices.h"

namespace vq5::db {

namespace {

// The boxes of the international consignment note; the numbers are those of the form.
Layout make_consignment_notes() {
    // The appends below keep form order and give 53 fields: these 5, then 5 sender, 5 consignee,
    // 4, 12 marks, 12 weights, P11, P13, 5 more, P21, P22 and ILOSC_POJ.
    Layout l = {
        {"RD", 'C', 3}, {"NRD", 'C', 8}, {"DATA", 'D', 8}, {"ODB", 'C', 8}, {"P00", 'C', 30}};
    static const char* const kSender[] = {"P01_1", "P01_2", "P01_3", "P01_4", "P01_5"};
    static const char* const kConsignee[] = {"P02_1", "P02_2", "P02_3", "P02_4", "P02_5"};
    for (const char* name : kSender) l.push_back({name, 'C', 30});
    for (const char* name : kConsignee) l.push_back({name, 'C', 50});
    for (const char* name : {"P03_1", "P03_2", "P04", "P05"}) l.push_back({name, 'C', 50});
    static const char* const kMarks[] = {"P06_01", "P06_02", "P06_03", "P06_04",
                                         "P06_05", "P06_06", "P06_07", "P06_08",
                                         "P06_09", "P06_10", "P06_11", "P06_12"};
    for (const char* name : kMarks) l.push_back({name, 'C', 50});
    static const char* const kWeights[] = {"P11_01", "P11_02", "P11_03", "P11_04",
                                           "P11_05", "P11_06", "P11_07", "P11_08",
                                           "P11_09", "P11_10", "P11_11", "P11_12"};
    for (const char* name : kWeights) l.push_back({name, 'N', 10, 3});
    l.push_back({"P11", 'N', 9, 2});
    l.push_back({"P13", 'C', 40});
    for (const char* name : {"P15", "P16_1", "P16_2", "P18_1", "P18_2"})
        l.push_back({name, 'C', 50});
    l.push_back({"P21", 'C', 40});
    l.push_back({"P22", 'C', 40});
    l.push_back({"ILOSC_POJ", 'N', 6});
    return l;
}

const Layout kLabelTexts = {
    {"JEZYK", 'C', 1},  {"RODZAJ", 'C', 3}, {"SZYLD1", 'C', 60}, {"SZYLD2", 'C', 60},
    {"P01_1", 'C', 60}, {"P01_2", 'C', 60}, {"P01_3", 'C', 60},  {"P01_4", 'C', 60},
    {"P01_5", 'C', 60}, {"P02_1", 'N', 3},  {"P02_2", 'N', 3},
};

const Layout kExciseCounters = {
    {"RD", 'C', 3},     {"NRD", 'C', 8},    {"LICZNIK", 'C', 8},
    {"R_DATA", 'D', 8}, {"R_CZAS", 'C', 8}, {"X_X", 'C', 1},
};

}  // namespace

const Layout& consignment_note_layout() {
    // Built on the first call and kept for the rest of the run; every later call returns the same
    // object.
    static const Layout layout = make_consignment_notes();
    return layout;
}

const std::vector<IndexFile>& consignment_note_indexes() {
    // cmr_odb orders one receiver's notes by descending record number, so the note appended last
    // for that receiver comes first.
    static const std::vector<IndexFile> files = {{"cmr_rd", "rd+nrd+DTOS(data)"},
                                                 {"cmr_odb", "odb+DESCEND(STR(RECNO(),5))"}};
    return files;
}

const Layout& label_text_layout() {
    return kLabelTexts;
}

const std::vector<IndexFile>& label_text_indexes() {
    static const std::vector<IndexFile> files = {{"zebra", "jezyk+rodzaj"}};
    return files;
}

const Layout& excise_counter_layout() {
    return kExciseCounters;
}

const std::vector<IndexFile>& excise_counter_indexes() {
    static const std::vector<IndexFile> files = {{"AKC", "rd+nrd"}};
    return files;
}

std::vector<table::FieldDef> price_verifier_fields(bool with_item, bool with_stock) {
    // CENA is a character field, so the price is held as text. MAG and INDEKS follow the three
    // base fields only with with_item, and ILOSC comes last only with with_stock; with both flags
    // the table has six fields.
    std::vector<table::FieldDef> fields = {
        {"KODPASK", 'C', 13, 0}, {"NAZWA", 'C', 20, 0}, {"CENA", 'C', 10, 0}};
    if (with_item) {
        fields.push_back({"MAG", 'C', 1, 0});
        fields.push_back({"INDEKS", 'C', 8, 0});
    }
    if (with_stock) fields.push_back({"ILOSC", 'N', 12, 2});
    return fields;
}

const IndexFile& price_verifier_index() {
    static const IndexFile file = {"weryfika\\tow", "kodpask"};
    return file;
}

}  // namespace vq5::db
