// Keys read straight from record bytes are the very keys the key expression gives, for
// every record the plan takes on; a record whose date field holds no date, and every key of
// another shape, is left to the expression. A choice between a field and a fixed text
// compares and pads exactly as the expression does.
#include "cli/dbf/key_plan.h"

#include "cli/dbf/dbf_tool_fixture.h"

namespace vq5::dbf_tool::testing {
namespace {

// Builds 12 records, breaks the date bytes of records 9 to 12, then checks that wherever the plan
// gives a key it is byte for byte the compiled expression's key, and that shapes it does not
// handle get no plan.
TEST(KeyPlan, GivesTheExpressionsKeysOrStandsAside) {
    TestTree dir;
    const std::string path = dir.path("d.dbf");
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 12; ++i) {
        // Odd records get "FV" and even ones "WZ ", so both short and full-width texts occur;
        // records 4, 8 and 12 get an empty date and the rest get the 28th of month i.
        rows.push_back({Value::text(i % 2 ? "FV" : "WZ "), Value::text(std::to_string(i * 7)),
                        i % 4 == 0 ? Value::empty_date() : Value::date(*make_date(2026, i, 28)),
                        Value::number(i * 1.5, 2)});
    }
    make_table(path, {{"RD", 'C', 3}, {"NRD", 'C', 8}, {"DATA", 'D', 8}, {"ILOSC", 'N', 8, 2}},
               rows);
    // Date bytes no program should have written: the plan must hand these to the expression.
    const char* const broken[] = {"2026x101", "00000000", "20260230", "   2026 "};
    // Records 9 to 12 get one broken date each; record 12's empty date is overwritten, so only
    // records 4 and 8 keep a blank date.
    for (int i = 0; i < 4; ++i) patch(path, field_offset(path, 9 + i, "DATA"), broken[i]);

    auto opened = table::Table::open(path, fs::ShareMode::shared);
    ASSERT_TRUE(opened.ok());
    table::Table& t = *opened.value();
    // The compiled expression reads the table's current record through this source, so each go_to
    // below must come before both key calls.
    const table::TableRecordSource source(t);

    for (const char* expression : {"rd+nrd", "DTOS(data)+rd", "dtos( DATA ) + nrd", "nrd"}) {
        SCOPED_TRACE(expression);
        const std::optional<KeyPlan> plan = KeyPlan::make(expression, t);
        const table::KeyExprResult key = table::KeyExpr::compile(expression, source);
        ASSERT_TRUE(plan.has_value());
        ASSERT_TRUE(key.ok());
        ASSERT_EQ(plan->key_size(), static_cast<std::size_t>(key.value().key_size()));
        int planned = 0;
        for (std::uint32_t r = 1; r <= 12; ++r) {
            ASSERT_TRUE(t.go_to(r).ok());
            // The buffer is filled with '?' so any byte the plan leaves unwritten shows up as a
            // mismatch.
            std::string bytes(plan->key_size(), '?');
            // A false return means the plan stands aside for this record, so it is neither counted
            // nor compared.
            if (!plan->key(t.raw_record(), bytes.data())) continue;
            ++planned;
            EXPECT_EQ(bytes, key.value().key(source)) << "record " << r;
        }
        const bool dated = std::string(expression).find("ata") != std::string::npos ||
                           std::string(expression).find("ATA") != std::string::npos;
        // A dated expression plans 12 - 4 = 8 records, since records 9 to 12 are broken; the blank
        // dates of records 4 and 8 are still planned.
        EXPECT_EQ(planned, dated ? 8 : 12);
    }
    // Numbers, literals, functions other than DTOS, an alias, DTOS of a text field, an unfinished
    // key and unknown names must all get no plan.
    for (const char* other : {"STR(ilosc,8,2)", "ilosc", "rd+'X'", "UPPER(rd)", "d->rd", "DTOS(rd)",
                              "rd+", "nosuch", "DESCEND(rd)", "DTOSX(data)"}) {
        EXPECT_FALSE(KeyPlan::make(other, t).has_value()) << other;
    }
}

TEST(KeyPlan, ChoicesAsTheExpressionMakesThem) {
    TestTree dir;
    const std::string path = dir.path("dow.dbf");
    const char* const kinds[] = {"P", "S", " ", "p"};
    // Kinds repeat every 4 records and documents every 5, so each pairing occurs twice; "FV+"
    // fills RD, "" is blank and "F" is shorter than every literal.
    const char* const documents[] = {"FV", "FV+", "WZ", "", "F"};
    std::vector<std::vector<Value>> rows;
    for (int i = 0; i < 40; ++i) {
        rows.push_back({Value::text(kinds[i % 4]), Value::text(documents[i % 5]),
                        Value::text(std::to_string(i)),
                        Value::date(*make_date(2026, 3, 1 + i % 28))});
    }
    make_table(path, {{"R_P", 'C', 1}, {"RD", 'C', 3}, {"NRD", 'C', 8}, {"DATA", 'D', 8}}, rows);
    auto opened = table::Table::open(path, fs::ShareMode::shared);
    ASSERT_TRUE(opened.ok());
    table::Table& t = *opened.value();
    const table::TableRecordSource source(t);

    // These cases mix = and ==, single quotes, brackets, spaces and lower case, and branches of
    // different widths such as "Faktura" against a 3-byte field.
    for (const char* expression :
         {"DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+rd+nrd", "IIF(rd=\"FV\",\"Faktura\",rd)",
          "IIF(rd==\"FV\",rd,\"X\")", "IIF(rd==\"FV \",rd,\"X\")", "iif( rd = 'W' , [WZ-], nrd )",
          "IIF(rd=\"\",rd,nrd)", "IIF(rd=\"FV+\",nrd,rd)+nrd", "IIF(r_p=\"PP\",\"A\",r_p)"}) {
        SCOPED_TRACE(expression);
        const std::optional<KeyPlan> plan = KeyPlan::make(expression, t);
        const table::KeyExprResult key = table::KeyExpr::compile(expression, source);
        ASSERT_TRUE(plan.has_value());
        ASSERT_TRUE(key.ok()) << key.error().message();
        ASSERT_EQ(plan->key_size(), static_cast<std::size_t>(key.value().key_size()));
        for (std::uint32_t r = 1; r <= 40; ++r) {
            ASSERT_TRUE(t.go_to(r).ok());
            std::string bytes(plan->key_size(), '?');
            // No field is damaged here, so the plan must give a key for every record.
            ASSERT_TRUE(plan->key(t.raw_record(), bytes.data()));
            EXPECT_EQ(bytes, key.value().key(source)) << "record " << r;
        }
    }
    // A plan is refused for <, numeric branches, a literal on the left, a missing branch, a field
    // compared with a field, a function in a branch, a date compared with text, and an unclosed
    // string.
    for (const char* other :
         {"IIF(rd<\"F\",rd,nrd)", "IIF(rd=\"F\",1,2)", "IIF(\"F\"=rd,rd,nrd)", "IIF(rd=\"F\",rd)",
          "IIF(rd=nrd,rd,nrd)", "IIF(rd=\"F\",UPPER(rd),rd)", "IIF(data=\"F\",rd,nrd)",
          "IIF(rd=\"F,rd,nrd)"}) {
        EXPECT_FALSE(KeyPlan::make(other, t).has_value()) << other;
    }
}

}  // namespace
}  // namespace vq5::dbf_tool::testing
