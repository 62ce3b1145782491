// Keys taken from the record bytes by the compiled plan are the very keys the evaluator
// gives, record by record, for every shape the plan takes on, also where the bytes are not
// what this engine writes (dates that are no day, numbers written another way, lower-case
// and code-page letters): those parts go to the evaluator. The catalogue's own keys are held
// to the same in tests/db/catalog/catalogue_keys_test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dbf_test_util.h"
#include "platform/table/key_expr.h"
#include "platform/table/record_bytes_source.h"
#include "platform/table/table_record_source.h"

namespace vq5::table::testing {
namespace {

// Field bytes as stations and other programs leave them, the odd ones included.
const std::vector<RawField> kFields = {{"RD", 'C', 3},       {"NRD", 'C', 8}, {"DATA", 'D', 8},
                                       {"ILOSC", 'N', 8, 2}, {"R_P", 'C', 1}, {"NAZWA", 'C', 10},
                                       {"KOD", 'N', 5},      {"OK", 'L', 1}};
// Holds one list of candidate byte strings per field of `kFields`, in the same order, each exactly
// that field's width. Odd forms are included on purpose: dates that are no day or not digits,
// numbers left-aligned, zero-led, with an exponent or negative zero, and lower-case and code-page
// letters.
const std::vector<std::vector<std::string>> kBytes = {
    {"FV ", "WZ ", "fv+", "   ", "F  ", "FV+"},
    {"00000012", "abc     ", "        ", "\xA5\xB3zz    ", "99999999"},
    {"20260315", "        ", "2026x101", "00000000", "20260230", "   2026 ", "99991231",
     "00010101"},
    {"    1.50", "   -1.50", "   -0.00", "    0.00", "   01.50", " 1.5    ", "        ", "12345.67",
     "-9999.99", "    .50 ", " 1e3.00 ", "   -0.05"},
    {"P", "S", " ", "p"},
    {"abc def   ", "ZZZ       ",
     "\xA5\x86"
     "abc     ",
     "          "},
    {"    7", "  -12", "     ", "00007", "99999", "    0"},
    {"T", "F", " ", "?"},
};

// Builds n raw records. Each starts with the deletion mark, '*' on every ninth record, followed by
// one entry per field. Entries are picked as (i*(f+2)+f) modulo the list size, so each field steps
// at its own stride and combinations vary. For record 1: RD takes (2+0)%6=2, "fv+", and DATA takes
// (4+2)%8=6, "99991231".
std::vector<std::string> records(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
        std::string r = i % 9 == 0 ? "*" : " ";
        for (std::size_t f = 0; f < kBytes.size(); ++f)
            r += kBytes[f][(static_cast<std::size_t>(i) * (f + 2) + f) % kBytes[f].size()];
        out.push_back(r);
    }
    return out;
}

// The checks below only tell `none` from the other two shapes. `bytes` and `partly` are
// distinguished only in this table.
enum class Plan { bytes, partly, none };
struct Case {
    const char* expression;
    Plan plan;
};

const Case kCases[] = {
    {"rd+nrd", Plan::bytes},
    {"nrd", Plan::bytes},
    {"dtos( DATA ) + nrd", Plan::bytes},
    {"DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+rd+nrd", Plan::bytes},
    {"IIF(rd==\"FV \",rd,\"X\")", Plan::bytes},
    {"IIF(rd==\"FV\",rd,\"X\")", Plan::bytes},
    {"iif( rd = 'W' , [WZ-], nrd )", Plan::bytes},
    {"IIF(rd=\"\",rd,nrd)", Plan::bytes},
    {"IIF(r_p<>\"P\",nrd,rd)+IIF(rd#\"F\",\"-\",rd)", Plan::bytes},
    {"rd+nrd+STR(RECNO(),6)", Plan::bytes},
    {"rd+STR(RECNO(),1)", Plan::bytes},
    {"STR(ilosc,8,2)", Plan::bytes},
    {"STR(ilosc,12,2)+rd", Plan::bytes},
    {"STR(ilosc,5,2)", Plan::bytes},
    {"STR(kod,5)+STR(kod)", Plan::bytes},
    {"UPPER(nazwa)+STR(RECNO(),5)", Plan::bytes},
    {"DESCEND(DTOS(data))+rd", Plan::bytes},
    {"DESCEND(rd+nrd)", Plan::bytes},
    {"DESCEND(data)", Plan::bytes},
    {"SUBSTR(nazwa,2,4)+rd+SUBSTR(nazwa,-3)", Plan::bytes},
    {"data", Plan::bytes},
    {"d->rd+nrd", Plan::bytes},
    {"rd+STR(ilosc+kod,10,2)+nrd", Plan::partly},
    {"STR(ilosc,8,1)+rd", Plan::partly},
    {"IIF(ilosc>1,rd,nrd)+rd", Plan::partly},
    {"IIF(rd=nrd,rd,nrd)", Plan::partly},
    {"rd+IIF(ok,\"T\",\"N\")", Plan::partly},
    {"DESCEND(ilosc)+rd", Plan::partly},
    {"UPPER(rd-nrd)+rd", Plan::partly},
    {"ilosc", Plan::none},
    {"kod", Plan::none},
    {"ok", Plan::none},
    {"rd-nrd", Plan::none},
    {"STR(ilosc+1,10,2)", Plan::none},
};

// Each expression is compiled once against the table. For every record, three keys are compared
// with `evaluated_key`: `key()` on the table's current record, `key_into` on a copy of the raw
// bytes, and `key()` on a stored source over that copy.
TEST(KeyPlan, GivesTheEvaluatorsKeysForEveryRecord) {
    TestTree dir;
    const std::string path = dir.path("d.dbf");
    constexpr int kRecords = 240;
    dir.file("d.dbf", dbf_bytes(kFields, records(kRecords)));
    std::unique_ptr<Table> t = open_table(path, fs::ShareMode::shared);
    ASSERT_NE(t, nullptr);
    const TableRecordSource source(*t);
    RecordBytesSource bytes(*t);

    for (const Case& c : kCases) {
        SCOPED_TRACE(c.expression);
        const KeyExprResult key = KeyExpr::compile(c.expression, source);
        ASSERT_TRUE(key.ok()) << key.error().message();
        EXPECT_EQ(key->planned(), c.plan != Plan::none);
        for (std::uint32_t r = 1; r <= kRecords; ++r) {
            ASSERT_TRUE(t->go_to(r, Fetch::read_ahead).ok());
            const std::string want = key->evaluated_key(source);
            // The evaluated key must already have the size fixed at compile time.
            ASSERT_EQ(want.size(), static_cast<std::size_t>(key->key_size()));
            EXPECT_EQ(key->key(source), want) << "record " << r;
            // The same from bytes read apart from the table, as the bulk build reads them.
            const std::string copy(t->raw_record());
            // The record number travels with the bytes, because the keys with RECNO() need it.
            bytes.set(copy, r);
            // The output buffer is exactly `key_size` long and pre-filled with '?', so any byte
            // `key_into` skips shows in the comparison.
            std::string out(want.size(), '?');
            key->key_into(bytes, out.data());
            EXPECT_EQ(out, want) << "record " << r << " from its bytes";
            const StoredRecordSource stored(*t, copy, r, &source);
            EXPECT_EQ(key->key(stored), want) << "record " << r << " as stored";
        }
        // The phantom record past the end reads blank either way.
        ASSERT_TRUE(t->go_to(kRecords + 1).ok());
        // Plan and evaluator must agree on the record past the end as well.
        EXPECT_EQ(key->key(source), key->evaluated_key(source));
    }
}

// A source that gives no record bytes is evaluated.
class NoBytes final : public RecordSource {
  public:
    // Forwards every `RecordSource` member to the wrapped source. As a separate type it offers no
    // record bytes, so compiling against it yields no plan.
    explicit NoBytes(const RecordSource& inner) : inner_(inner) {}
    std::optional<int> field_index(std::string_view name) const override {
        return inner_.field_index(name);
    }
    Value field_value(int i) const override { return inner_.field_value(i); }
    char field_type(int i) const override { return inner_.field_type(i); }
    int field_width(int i) const override { return inner_.field_width(i); }
    int field_decimals(int i) const override { return inner_.field_decimals(i); }
    std::uint32_t recno() const override { return inner_.recno(); }
    const RecordSource* related(std::string_view alias) const override {
        return inner_.related(alias);
    }

  private:
    // This is only a reference, so the wrapped source must outlive the wrapper.
    const RecordSource& inner_;
};

// The test proves two things. Compiling against a byte-less source gives no plan. A key planned
// against the table still gives the evaluator's keys when handed such a source, so `key()` falls
// back to evaluating.
TEST(KeyPlan, ASourceWithoutBytesIsEvaluated) {
    TestTree dir;
    const std::string path = dir.path("d.dbf");
    dir.file("d.dbf", dbf_bytes(kFields, records(12)));
    std::unique_ptr<Table> t = open_table(path, fs::ShareMode::shared);
    ASSERT_NE(t, nullptr);
    const TableRecordSource source(*t);
    const NoBytes plain(source);
    const KeyExprResult compiled_plain = KeyExpr::compile("rd+nrd", plain);
    ASSERT_TRUE(compiled_plain.ok());
    EXPECT_FALSE(compiled_plain->planned());
    const KeyExprResult planned = KeyExpr::compile("DTOS(data)+rd+nrd", source);
    ASSERT_TRUE(planned.ok());
    for (std::uint32_t r = 1; r <= 12; ++r) {
        ASSERT_TRUE(t->go_to(r).ok());
        EXPECT_EQ(planned->key(plain), planned->evaluated_key(source)) << "record " << r;
    }
}

}  // namespace
}  // namespace vq5::table::testing
