/*
 * Writes the two start-up import sets into a demo directory. The first is farmer purchases in
 * krowa.dbf beside the KROWA.TXT marker. The second is a delivery note split into a header table
 * wz0.dbf and a line table wz1.dbf, written after the company name in firma.dbf is changed.
 * purchase builds one krowa.dbf record with fixed address, tax and item fields, so the calls
 * differ only in number, date, partner code, name, SPZ and net amount.
 */
#include "cli/demo/demo_for_imports.h"

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "cli/demo/demo_files.h"
#include "cli/demo/demo_generator.h"
#include "db/catalog/catalog_imports.h"
#include "platform/table/work_areas.h"

namespace vq5::demo {

namespace {

// The 7% rate drives the derived amounts: netto 4000 gives VAT 280.00, BRUTTO 4280.00, and WAGA
// 500.000, which is netto / 8 at three decimals.
Record purchase(double numer, JulianDay date, const char* odb, const char* name, const char* spz,
                double netto) {
    return {{"NUMER", Value::number(numer)},
            {"DATA", Value::date(date)},
            {"ODB", Value::text(odb)},
            {"PESEL", Value::text("70010112345")},
            {"NIP", Value::text("")},
            {"NODB", Value::text(name)},
            {"UODB", Value::text("Polna 3")},
            {"KODB", Value::text("05-800")},
            {"MODB", Value::text("Pruszk\xA2w")},
            {"SPZ", Value::text(spz)},
            {"TEZ", Value::number(0)},
            {"INDEKS", Value::text("1KROWA")},
            {"PODATEK0", Value::text("07")},
            {"NETTO", Value::number(netto, 2)},
            {"VAT", Value::number(netto * 0.07, 2)},
            {"BRUTTO", Value::number(netto * 1.07, 2)},
            {"WAGA", Value::number(netto / 8, 3)}};
}

}  // namespace

bool write_farmer_purchases(const std::string& dir, JulianDay date, std::string& error) {
    // The marker comes first; if it cannot be made, krowa.dbf is not written.
    if (!touch(std::filesystem::path(dir) / "KROWA.TXT", error)) return false;
    // Two records share NUMER 5, with netto 4000 and 2400, and leave ODB empty. The third has
    // NUMER 7 and partner code ROL7.
    return write_table(dir + "/krowa.dbf",
                       db::layout_fields(db::farmer_purchase_layout(true), demo_site(date)),
                       {purchase(5, date, "", "Jan Nowak", "G", 4000),
                        purchase(5, date, "", "Jan Nowak", "G", 2400),
                        purchase(7, date, "ROL7", "Anna Wi\x98niewska", "B", 3200)},
                       error);
}

bool write_issue_documents(const std::string& dir, JulianDay date, std::string& error) {
    {
        // firma.dbf is opened, changed and closed in its own block, so its change is written out
        // before the import tables are made.
        table::WorkAreas areas;
        if (table::Status s = areas.use(dir + "/firma.dbf", "firma", fs::ShareMode::exclusive);
            !s) {
            return failed(error, "cannot open firma.dbf", s.error());
        }
        if (table::Status s = areas.current().set("NODB", Value::text("HURTOWNIA ZIZAR")); !s) {
            return failed(error, "cannot write firma.dbf", s.error());
        }
        if (table::Status s = areas.close_all(); !s)
            return failed(error, "cannot write firma.dbf", s.error());
    }
    (void)date;  // the import dates the note itself, by the month it goes into
    // Each definition is name, dBase type, width and decimals: C for text, N for numbers.
    const std::vector<table::FieldDef> headers = {
        {"ID", 'C', 10, 0},     {"N1", 'C', 50, 0},    {"N2", 'C', 50, 0},  {"KOD", 'C', 6, 0},
        {"MIASTO", 'C', 20, 0}, {"ULICA", 'C', 25, 0}, {"NIP", 'C', 13, 0}, {"ID_KH", 'C', 10, 0}};
    const std::vector<table::FieldDef> lines = {
        {"ID0", 'C', 10, 0},   {"INDEKS", 'C', 8, 0}, {"MAG", 'C', 1, 0},   {"NAZWA", 'C', 30, 0},
        {"ILOSC", 'N', 10, 3}, {"CENA", 'N', 12, 2},  {"RABAT", 'N', 6, 2}, {"JM", 'C', 3, 0}};
    // The header's ID 501 is repeated in each line's ID0, which ties both lines to the one note.
    if (!write_table(dir + "/wz0.dbf", headers,
                     {{{"ID", Value::text("501")},
                       {"N1", Value::text("Sklep Pod Lip\xA5")},
                       {"KOD", Value::text("30-001")},
                       {"MIASTO", Value::text("Krak\xA2w")},
                       {"ULICA", Value::text("Rynek 1")},
                       {"NIP", Value::text("6760000000")},
                       {"ID_KH", Value::text("lipa")}}},
                     error)) {
        return false;
    }
    // Only the second line sets JM; the first line gives JM no value.
    return write_table(dir + "/wz1.dbf", lines,
                       {{{"ID0", Value::text("501")},
                         {"INDEKS", Value::text("ZZ1")},
                         {"MAG", Value::text("0")},
                         {"NAZWA", Value::text("Kosz wiklinowy")},
                         {"ILOSC", Value::number(4, 3)},
                         {"CENA", Value::number(10, 2)},
                         {"RABAT", Value::number(15, 2)}},
                        {{"ID0", Value::text("501")},
                         {"INDEKS", Value::text("ZZ2")},
                         {"MAG", Value::text("1")},
                         {"NAZWA", Value::text("Skrzynka")},
                         {"ILOSC", Value::number(10, 3)},
                         {"CENA", Value::number(2.5, 2)},
                         {"RABAT", Value::number(0, 2)},
                         {"JM", Value::text("szt")}}},
                       error);
}

}  // namespace vq5::demo
