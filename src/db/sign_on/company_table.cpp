/*
 * Builds the company table's layout and its one-line structure description and creates the table
 * through TWORZ. The slot field ST takes a width chosen at creation, from marker files or the
 * caller. create_company_table_once writes the table under a private name and renames it into
 * place, so a station that loses the race uses the other station's table.
 */
#include "db/sign_on/company_table.h"

#include <unistd.h>

#include <string>

#include "db/primitives/file_x.h"
#include "db/primitives/name_text.h"
#include "db/primitives/tworz.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/text.h"

namespace vq5::db {

namespace {

// Always scratch number 1, so any two company-table creations contend for the same scratch table
// instead of one picked from the clock.
constexpr int kScratchNumber = 1;

struct CompanyField {
    const char* name;
    char type;
    int width;
    int decimals;
};

// Width 0 stands for the slot string, whose width is chosen at creation.
constexpr CompanyField kLayout[] = {
    {"ODB", 'C', 8, 0},       {"NODB", 'C', 30, 0},    {"NODB1", 'C', 30, 0},
    {"NODB2", 'C', 30, 0},    {"NODB3", 'C', 30, 0},   {"NODB4", 'C', 30, 0},
    {"UODB", 'C', 25, 0},     {"KODB", 'C', 6, 0},     {"MODB", 'C', 18, 0},
    {"BODB", 'C', 54, 0},     {"NRBO", 'C', 40, 0},    {"WYCIAGI", 'C', 30, 0},
    {"BODB1", 'C', 54, 0},    {"NRBO1", 'C', 40, 0},   {"WYCIAGI1", 'C', 30, 0},
    {"BODB2", 'C', 54, 0},    {"NRBO2", 'C', 40, 0},   {"WYCIAGI2", 'C', 30, 0},
    {"BODB3", 'C', 54, 0},    {"NRBO3", 'C', 40, 0},   {"WYCIAGI3", 'C', 30, 0},
    {"BODB4", 'C', 54, 0},    {"NRBO4", 'C', 40, 0},   {"WYCIAGI4", 'C', 30, 0},
    {"NIP_KRAJ", 'C', 2, 0},  {"REGON", 'C', 13, 0},   {"TEL", 'C', 25, 0},
    {"E_MAIL", 'C', 40, 0},   {"E_UWAGI", 'C', 50, 0}, {"SMTP", 'C', 30, 0},
    {"BDO", 'C', 13, 0},      {"REGON0", 'C', 13, 0},  {"KRS_NR", 'C', 13, 0},
    {"KRS_SAD", 'C', 80, 0},  {"KAPITAL", 'N', 12, 0}, {"KOD_POD", 'C', 13, 0},
    {"OD_GODZ", 'N', 5, 2},   {"DO_GODZ", 'N', 5, 2},  {"SOBOTA_OD", 'N', 5, 2},
    {"SOBOTA_DO", 'N', 5, 2}, {"HASLO", 'C', 10, 0},   {"AB", 'C', 1, 0},
    {"NR_RK", 'C', 6, 0},     {"BMR", 'C', 5, 0},      {"FK", 'C', 16, 0},
    {"KP", 'N', 8, 0},        {"KW", 'N', 8, 0},       {"NO", 'N', 8, 0},
    {"KP_KW", 'N', 8, 0},     {"KP_", 'N', 8, 0},      {"WE", 'N', 8, 0},
    {"ST", 'C', 0, 0},        {"ODDZIAL", 'C', 18, 0}, {"DEKRET", 'N', 8, 0},
};

std::string number_item(int n) {
    return pad_left(std::to_string(n), 3);
}

}  // namespace

int slot_width(Session& s, std::optional<int> requested) {
    // ST99.TXT is checked first, so with both marker files the width is 99; either marker
    // overrides a requested width.
    if (FILE_X(s, "ST99.TXT")) return 99;
    if (FILE_X(s, "ST2.TXT")) return 2;
    return requested.value_or(kSlotWidth);
}

std::vector<table::FieldDef> company_fields(int width) {
    std::vector<table::FieldDef> fields;
    for (const CompanyField& f : kLayout) {
        // Only the ST entry has width 0, so only it takes the chosen width.
        fields.push_back({f.name, f.type, f.width == 0 ? width : f.width, f.decimals});
    }
    return fields;
}

std::string company_description(std::string_view table, int width) {
    std::string d(table);
    // Each field appends its name padded to 10, its type, and its width and decimals each padded
    // to three characters by number_item.
    for (const table::FieldDef& f : company_fields(width)) {
        d += "," + pad_right(f.name, 10) + "," + std::string(1, f.type) + "," +
             number_item(f.width) + "," + number_item(f.decimals);
    }
    return d;
}

bool TWORZ_FIRMA(Session& s, std::optional<int> width) {
    return TWORZ(s, company_description(kCompanyTable, slot_width(s, width)), true, kScratchNumber);
}

bool create_company_table_once(Session& s) {
    const std::string target = table_file_name(kCompanyTable);
    // A name no other station uses: the process number is unique on this computer, and the
    // clock's seconds keep two computers apart as the scratch tables do.
    const std::string aside = "firma_" + std::to_string(::getpid() % 100000) + "_" +
                              std::to_string(s.clock().seconds_of_day() % 100);
    // For example, process 12345 at 3661 seconds into the day gives firma_12345_61.
    const std::string aside_file = table_file_name(aside);
    const int width = slot_width(s);
    if (TWORZ(s, company_description(aside, width), true, kScratchNumber)) {
        // already_exists: another station was quicker, and its table is the one to use.
        (void)fs::rename_file(s.paths(), aside_file, target);
    }
    // the copy aside may be gone already
    (void)fs::delete_file(s.paths(), aside_file);
    // Success is judged by the target existing afterwards, whether this station's rename or
    // another station's made it, so losing the race still gives true.
    return fs::file_exists(s.paths(), target);
}

std::string company_text(Session& s, std::string_view field) {
    table::Area& company = s.areas().area(kCompanyArea);
    // Empty text unless the company area is open under the company alias, compared in upper case,
    // so another table left in that area is never read.
    if (!company.in_use() || upper_az(company.alias()) != kCompanyAlias) return {};
    return company.table().text(field);
}

}  // namespace vq5::db
