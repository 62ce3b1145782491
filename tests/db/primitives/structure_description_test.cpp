// Structure descriptions as the table catalogue writes them: padded names, right-aligned
// numbers, an optional comma after the last field, names in any case.
#include "db/primitives/structure_description.h"

#include <gtest/gtest.h>

namespace vq5::db {
namespace {

std::string fields_text(const StructureDescription& d) {
    std::string out;
    for (const table::FieldDef& f : d.fields) {
        out += f.name + " " + f.type + " " + std::to_string(f.width) + "." +
               std::to_string(f.decimals) + ";";
    }
    return out;
}

TEST(StructureDescription, ReadsTheTableNameAndFourItemsPerField) {
    struct Case {
        const char* text;
        const char* table;
        const char* fields;
    };
    const Case cases[] = {
        {"wal,WALUTA    ,C,  3,  0,DATA      ,D,  8,  0,KURS      ,N, 12,  6,DATA_KURSU,D,  8,  0",
         "wal", "WALUTA C 3.0;DATA D 8.0;KURS N 12.6;DATA_KURSU D 8.0;"},
        {"x,A,C,5,0,B,N,10,2,", "x", "A C 5.0;B N 10.2;"},
        {"x,A,C,5,0,B,N,10,2", "x", "A C 5.0;B N 10.2;"},
        {" 05\\12\\dowod , nr , c , 10 , 0 ", "05\\12\\dowod", "NR C 10.0;"},
        {"rob\\d03,UWAGI     ,M, 10,  0,JEST      ,L,  1,  0,", "rob\\d03",
         "UWAGI M 10.0;JEST L 1.0;"},
        {"pusta", "pusta", ""},
        {"pusta,", "pusta", ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        const StructureDescription d = parse_structure_description(k.text);
        EXPECT_EQ(d.table, k.table);
        EXPECT_EQ(fields_text(d), k.fields);
    }
}

TEST(StructureDescription, NumbersAreReadAsTheSystemReadsThem) {
    // A missing or unreadable number is 0; the engine refuses such a field when it is created.
    const StructureDescription d = parse_structure_description("t,A,C,x,,B,N,7");
    EXPECT_EQ(fields_text(d), "A C 0.0;B N 7.0;");
}

}  // namespace
}  // namespace vq5::db
