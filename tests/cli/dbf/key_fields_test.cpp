// An index that does not pair with a table by name pairs by the fields its key names: only
// those of its own table count, not functions, literals, logical words or fields of
// related tables.
#include "cli/dbf/key_fields.h"

#include <gtest/gtest.h>

namespace vq5::dbf_tool {
namespace {

TEST(KeyFields, NamesOnlyTheTablesOwnFields) {
    struct Case {
        const char* key;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"mag+indeks", {"MAG", "INDEKS"}},
        {"DTOS(data)+STR(RECNO(),6)", {"DATA"}},
        {"DESCEND(kod13)", {"KOD13"}},
        {"rd+nrd+'X,Y'+[odb]+\"lp\"", {"RD", "NRD"}},
        {"IIF(zap .AND. .NOT. x, 'T', 'F') + upper(nazwa)", {"ZAP", "X", "NAZWA"}},
        {"odb + zo->nazwa + field->kier", {"ODB", "KIER"}},
        {"STR(ilosc, 12, 3) + str(1.5)+mag", {"ILOSC", "MAG"}},
        {"mag+mag", {"MAG"}},
        {"SUBSTR(indeks , 2, 3)", {"INDEKS"}},
    };
    for (const Case& c : cases) EXPECT_EQ(key_field_names(c.key), c.fields) << c.key;
}

}  // namespace
}  // namespace vq5::dbf_tool
