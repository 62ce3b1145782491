// An index is checked against its own table: found by the longest table name the index name
// begins with, else by the fields its key names; never guessed when two tables fit.
#include "cli/dbf/index_pairing.h"

#include <gtest/gtest.h>

namespace vq5::dbf_tool {
namespace {

TEST(IndexPairing, ByNameThenByFields) {
    const std::vector<TableFields> tables = {
        {"as", {"MAG", "INDEKS"}},        {"dow", {"RD", "NRD", "LP"}},
        {"DOWOD", {"RD", "NRD", "DATA"}}, {"kontr", {"KOD", "NAZWA"}},
        {"kontr_old", {"KOD", "NAZWA"}},
    };
    struct Case {
        const char* index;
        std::vector<std::string> fields;
        std::optional<std::string> table;
    };
    const Case cases[] = {
        {"as2", {"INDEKS"}, "as"},
        {"dowod1", {"RD"}, "DOWOD"},
        {"dow1", {"rd", "nrd", "lp"}, "dow"},
        {"KONTR_OLD1", {"KOD"}, "kontr_old"},
        {"idx_lp", {"lp"}, "dow"},
        {"x1", {"KOD"}, std::nullopt},      // kontr and kontr_old both fit
        {"y1", {"MISSING"}, std::nullopt},  // no table has the field
    };
    for (const auto& c : cases)
        EXPECT_EQ(pair_index_with_table(c.index, c.fields, tables), c.table) << c.index;
}

}  // namespace
}  // namespace vq5::dbf_tool
