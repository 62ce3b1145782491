// The texts of file names: the two-digit station suffix, blanks removed, ".dbf" of a table.
#include "db/primitives/name_text.h"

#include <gtest/gtest.h>

namespace vq5::db {
namespace {

// STR2 rounds to the nearest whole number first, so 6.6 gives "07" and 0.4 gives "00"; any result
// outside 1..99, such as 0, 100 or a negative, gives "00".
TEST(NameText, Str2GivesTwoDigitsFor1To99AndZerosOtherwise) {
    const std::pair<double, const char*> cases[] = {
        {0, "00"},   {7, "07"},   {5, "05"},  {12, "12"},  {99, "99"},
        {100, "00"}, {250, "00"}, {-3, "00"}, {6.6, "07"}, {0.4, "00"},
    };
    for (const auto& [n, text] : cases) EXPECT_EQ(STR2(n), text) << n;
}

TEST(NameText, UsunSpacjeRemovesEveryBlank) {
    EXPECT_EQ(USUN_SPACJE(" a b  c.txt "), "abc.txt");
    EXPECT_EQ(USUN_SPACJE("   "), "");
    // Only spaces are removed; a tab is kept.
    EXPECT_EQ(USUN_SPACJE("a\tb"), "a\tb");  // only blanks
}

// Only the last part of the name counts as having an extension, so "v.1\as" still gets .dbf;
// trailing blanks are dropped before the suffix is added.
TEST(NameText, TableFilesGetDbfUnlessTheyHaveAnExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"firma", "firma.dbf"},           {"05\\12\\as", "05\\12\\as.dbf"},
        {"NOTE\\zo.dbf", "NOTE\\zo.dbf"}, {"raporty\\jaja.DBF", "raporty\\jaja.DBF"},
        {"v.1\\as", "v.1\\as.dbf"},       {"rob\\d01  ", "rob\\d01.dbf"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(table_file_name(name), file) << name;
}

}  // namespace
}  // namespace vq5::db
