// File masks match the way DOS matches them when a folder is listed.

#include "platform/fs/dos_mask.h"

#include <gtest/gtest.h>

namespace vq5::fs {
namespace {

// One row of the table: a mask, a name, and whether the mask must accept the name.
struct Case {
    const char* mask;
    const char* name;
    bool matches;
};

TEST(DosMask, MatchesAndRefusesAsDosDoes) {
    const Case cases[] = {
        {"*.dbf", "as.dbf", true},
        {"*.dbf", "AS.DBF", true},
        {"*.DBF", "Dowod.dbf", true},
        {"*.dbf", "as.dbt", false},
        {"*.dbf", "as.dbf.bak", false},
        {"*.dbf", "dbf", false},
        {"d??.txt", "d12.txt", true},
        {"d??.txt", "DAB.TXT", true},
        {"d??.txt", "d1.txt", false},
        {"d??.txt", "d123.txt", false},
        {"d??.txt", "x12.txt", false},
        {"*.*", "as.dbf", true},
        {"*.*", "README", true},
        {"*.*", ".hidden", true},
        {"*", "a.b.c", true},
        {"wyd*.*", "wydruk", true},
        {"wyd*.*", "wydruk01.prn", true},
        {"wyd*.*", "druk.prn", false},
        {"*.", "readme", true},
        {"*.", "as.dbf", false},
        {"as*", "as", true},
        {"as*", "xas", false},
        {"*01.prn", "wydruk01.prn", true},
        {"*01.prn", "wydruk02.prn", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYbZ", false},
        {"parametr.mem", "PARAMETR.MEM", true},
        {"parametr.mem", "parametr.me", false},
        {"?", "", false},
        {"", "x", false},
        // letters of the code page have no case here: only A-Z
        {"\xA5*", "\xA5x", true},
        {"\xA5*", "\xA4x", false},
    };
    // The mask and name are streamed into the failure message so a failing row can be told from
    // the others.
    for (const Case& c : cases) {
        EXPECT_EQ(dos_mask_matches(c.mask, c.name), c.matches)
            << "mask " << c.mask << " name " << c.name;
    }
}

}  // namespace
}  // namespace vq5::fs
