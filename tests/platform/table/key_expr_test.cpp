// Key expressions turn a record into the key bytes other stations' programs would compute:
// fields padded to their width, numbers through STR, dates through DTOS, DESCEND inverting
// bytes, the prefix rule of text =, and a fixed key size known before any record is read.
// Expressions outside the language come back as errors naming what is unknown.
#include "platform/table/key_expr.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/runtime/date.h"
#include "platform/runtime/text.h"

namespace vq5::table {
namespace {

struct FakeField {
    std::string name;
    char type;
    int width;
    int decimals;
    Value value;
};

// A record of a table, with its fields and related areas, as a work area would present it.
class FakeRecord : public RecordSource {
  public:
    std::vector<FakeField> fields;
    std::uint32_t rec = 1;
    std::map<std::string, const RecordSource*> areas;  // alias (upper case) -> area

    std::optional<int> field_index(std::string_view name) const override {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            if (upper_az(fields[i].name) == upper_az(name)) return static_cast<int>(i);
        }
        return std::nullopt;
    }
    Value field_value(int i) const override { return fields.at(static_cast<std::size_t>(i)).value; }
    char field_type(int i) const override { return fields.at(static_cast<std::size_t>(i)).type; }
    int field_width(int i) const override { return fields.at(static_cast<std::size_t>(i)).width; }
    int field_decimals(int i) const override {
        return fields.at(static_cast<std::size_t>(i)).decimals;
    }
    std::uint32_t recno() const override { return rec; }
    const RecordSource* related(std::string_view alias) const override {
        auto it = areas.find(upper_az(alias));
        return it == areas.end() ? nullptr : it->second;
    }
    void set(const std::string& name, Value v) {
        fields.at(static_cast<std::size_t>(*field_index(name))).value = std::move(v);
    }
};

Value date(int y, int m, int d) {
    return Value::date(*make_date(y, m, d));
}

// A document line with a settlement-ledger area related to it.
struct Tables {
    FakeRecord ledger;
    FakeRecord line;
    Tables() {
        ledger.fields = {{"ZAP", 'C', 1, 0, Value::text("Z")}};
        line.fields = {
            {"RD", 'C', 3, 0, Value::text("FV ")},
            {"NRD", 'C', 8, 0, Value::text("00012345")},
            {"LP", 'C', 3, 0, Value::text("  1")},
            {"R_P", 'C', 1, 0, Value::text("P")},
            {"MAG", 'C', 1, 0, Value::text("0")},
            {"DATA", 'D', 8, 0, date(2024, 3, 5)},
            {"PUSTA", 'D', 8, 0, Value::empty_date()},
            {"CENA", 'N', 10, 2, Value::number(12.5, 2)},
            {"MINUS", 'N', 7, 2, Value::number(-3.25, 2)},
            {"ILOSC", 'N', 5, 0, Value::number(42)},
            {"OBWN", 'N', 14, 2, Value::number(100.1, 2)},
            {"OBMA", 'N', 14, 2, Value::number(0.2, 2)},
            // "Lka zolw" with its Polish letters in code page 852, shorter than the field
            {"NAZWA", 'C', 10, 0,
             Value::text("\x9D"
                         "ka \xBE\xA2\x88w")},
            {"TRESC", 'C', 17, 0, Value::text("Zaplata za fakt. ")},
            {"ZERO", 'C', 2, 0, Value::text(std::string("\0A", 2))},
            {"OK", 'L', 1, 0, Value::logical(true)},
            {"UWAGI", 'M', 10, 0, Value::text("")},
        };
        line.rec = 77;
        line.areas["FA_NX"] = &ledger;
    }
};

std::string inverted(std::string s) {
    for (char& c : s) c = static_cast<char>((256 - static_cast<unsigned char>(c)) & 0xFF);
    return s;
}

TEST(KeyExpr, KeysOfARecord) {
    const Tables t;
    struct Case {
        std::string expr;
        std::string key;
    };
    const Case cases[] = {
        {"rd+nrd+lp", "FV 00012345  1"},
        {"RD + Nrd", "FV 00012345"},
        {"field->rd", "FV "},
        // numbers used directly key as STR(field, width, decimals)
        {"cena", "     12.50"},
        {"minus", "  -3.25"},
        {"ilosc", "   42"},
        // dates used directly key as DTOS; the empty date as 8 blanks
        {"data", "20240305"},
        {"pusta", "        "},
        {"DTOS(data)+mag", "202403050"},
        {"dtos(pusta)+rd", "        FV "},
        {"STR(ilosc,6)", "    42"},
        {"STR(-ilosc,5)", "  -42"},
        {"STR(RECNO(),6)", "    77"},
        {"rd+nrd+STR(RECNO(),6)", "FV 00012345    77"},
        {"STR(obwn+obma,15,2)", "         100.30"},
        {"STR(cena)", "     12.50"},
        {"STR(cena,4)", "  13"},  // half away from zero
        {"STR(cena,3,2)", "***"},
        {"STR(minus,7,2)", "  -3.25"},
        {"DESCEND(rd)", inverted("FV ")},
        {"DESC(rd)", inverted("FV ")},
        {"DESCEND(DTOS(data))", inverted("20240305")},
        {"DESCEND(data)", inverted("20240305")},
        {"DESCEND(zero)", std::string("\0\xBF", 2)},  // a zero byte stays zero
        {"DESCEND(STR(RECNO(),5))", inverted("   77")},
        {"UPPER(nazwa)",
         "\x9D"
         "KA \xBE\xA2\x88W  "},
        {"SUBSTR(tresc,1,12)", "Zaplata za f"},
        {"SUBSTR(tresc,9)", "za fakt. "},
        {"SUBSTR(tresc,-5,3)", "akt"},
        {"substr(rd,2,1)", "V"},
        {"fa_nx->zap", "Z"},
        {"DTOS(data)+fa_nx->ZAP+STR(RECNO(),6)", "20240305Z    77"},
        {"ok", "T"},
        {"IIF(r_p=\"P\",\"A\",r_p)", "A"},
        {"IIF(mag<>\"0\",rd+\"-\"+nrd,SUBSTR(tresc,1,12))", "Zaplata za f"},
        {"IIF(cena>10 .AND. ilosc<50,'T','N')", "T"},
        {"IIF(cena>10 .and. ilosc>50,'T','N')", "N"},
        {"IIF(.NOT. (rd='FV'), 'x', 'y')", "y"},
        {"IIF(!(rd='FV') .OR. ok, 'x', 'y')", "x"},
        {"IIF(rd='', 'e', 'n')", "e"},      // an empty right side matches everything
        {"IIF(rd='FV 0', 'e', 'n')", "n"},  // a longer right side never matches
        {"IIF(rd=='FV', 'e', 'n')", "n"},   // == compares exactly
        {"IIF(rd#'FV', 'e', 'n')", "n"},
        {"IIF(rd<'FZ', 'l', 'g')", "l"},
        {"IIF(rd>'FV', 'l', 'g')", "g"},  // equal by the prefix rule, so not greater
        {"IIF(data>pusta,'1','0')", "1"},
        {"IIF('V'$rd,'1','0')", "1"},
        {"iif(r_p=[P],'AB',r_p)", "AB"},
        {"rd+'-'+nrd", "FV -00012345"},
        {"DTOS(data+27)", "20240401"},
        {"DTOS(data-1-365)", "20230305"},
        {"data-888+88888888888", "        "},  // beyond year 9999: no date
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        const KeyExprResult r = KeyExpr::compile(c.expr, t.line);
        ASSERT_TRUE(r.ok()) << r.error().message();
        EXPECT_EQ(r->key(t.line), c.key);
        EXPECT_EQ(r->key_size(), static_cast<int>(c.key.size())) << "size known when compiled";
    }
}

TEST(KeyExpr, CompiledOnceEvaluatedPerRecord) {
    Tables t;
    const KeyExprResult dow2 =
        KeyExpr::compile("DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+rd+nrd+lp", t.line);
    ASSERT_TRUE(dow2.ok());
    EXPECT_EQ(dow2->key(t.line), "20240305AFV 00012345  1");
    t.line.set("R_P", Value::text("R"));
    t.line.set("DATA", Value::empty_date());
    t.line.set("NRD", Value::text("7"));  // shorter than the field: padded
    EXPECT_EQ(dow2->key(t.line), "        RFV 7         1");

    // An IIF whose branches differ in width keys at the wider one.
    const KeyExprResult wide = KeyExpr::compile("iif(r_p=\"P\",\"AB\",r_p)", t.line);
    ASSERT_TRUE(wide.ok());
    EXPECT_EQ(wide->key(t.line), "R ");

    // A number too wide for its field keys as stars, never longer.
    t.line.set("CENA", Value::number(123456789.0, 2));
    const KeyExprResult cena = KeyExpr::compile("cena", t.line);
    ASSERT_TRUE(cena.ok());
    EXPECT_EQ(cena->key(t.line), "**********");
    EXPECT_EQ(cena->key_decimals(), 2);
    EXPECT_EQ(cena->type(), KeyExpr::Type::number);
}

TEST(KeyExpr, SoughtValuesBecomeKeyBytes) {
    const Tables t;
    const KeyExprResult cena = KeyExpr::compile("cena", t.line);
    const KeyExprResult data = KeyExpr::compile("data", t.line);
    const KeyExprResult rd = KeyExpr::compile("rd+nrd", t.line);
    ASSERT_TRUE(cena.ok() && data.ok() && rd.ok());
    EXPECT_EQ(cena->key_of(Value::number(-7.005, 2)), "     -7.01");
    EXPECT_EQ(data->key_of(date(1999, 12, 31)), "19991231");
    EXPECT_EQ(data->key_of(Value::empty_date()), "        ");
    EXPECT_EQ(rd->key_of(Value::text("FV")), "FV") << "a shorter text seeks by prefix";
    EXPECT_EQ(rd->key_of(Value::text("FV 0001234567890")), "FV 00012345");
}

TEST(KeyExpr, ExpressionsOutsideTheLanguageAreErrors) {
    const Tables t;
    struct Case {
        std::string expr;
        std::string name;  // what the error names, if anything
        std::string what;  // part of the message
    };
    const Case cases[] = {
        {"FOO(rd)", "FOO", "unknown function FOO"},
        {"rd+Trim(nrd)", "TRIM", "unknown function TRIM"},
        {"nieznane", "NIEZNANE", "unknown field NIEZNANE"},
        {"xx->zap", "XX", "unknown alias XX"},
        {"fa_nx->nrd", "NRD", "unknown field NRD"},
        {"rd+cena", "", "cannot add a number to a text"},
        {"STR(rd,5)", "", "STR needs a number"},
        {"DTOS(rd)", "", "DTOS needs a date"},
        {"SUBSTR(rd,ilosc)", "", "must be a number written in the key"},
        {"STR(cena,ilosc)", "", "must be a number written in the key"},
        {"IIF(rd,'a','b')", "", "IIF needs a logical"},
        {"IIF(ok,'a',1)", "", "IIF branches"},
        {"rd .AND. ok", "", ".AND. needs a logical"},
        {"rd=cena", "", "cannot compare"},
        {"ok<ok", "", "only compare for equality"},
        {"uwagi", "UWAGI", "cannot be part of a key"},
        {"'abc", "", "text not closed"},
        {"", "", "ends too early"},
        {"rd rd", "", "unexpected"},
        {"(rd", "", "expected ')'"},
        {"rd+", "", "ends too early"},
        {"rd.XOR.nrd", ".XOR.", "unknown operator"},
        {"rd*2", "", "unexpected character"},
        {"SUBSTR(rd,4,0)", "", "empty key"},
        {"STR(cena,300)", "", "out of range"},
        {"DTOS(data, data)", "DTOS", "2 arguments"},
        {std::string(100, '(') + "rd" + std::string(100, ')'), "", "nested too deeply"},
        {std::string(300, 'a'), "", "longer than 255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        const KeyExprResult r = KeyExpr::compile(c.expr, t.line);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().name, c.name);
        EXPECT_NE(r.error().message().find(c.what), std::string::npos) << r.error().message();
        EXPECT_EQ(r.error().expression, c.expr);
    }
}

TEST(KeyExpr, AliasWithoutARelatedAreaKeysBlank) {
    // Compiled while the area was related, evaluated after the relation went away.
    Tables t;
    const KeyExprResult r = KeyExpr::compile("fa_nx->zap+rd", t.line);
    ASSERT_TRUE(r.ok());
    t.line.areas.clear();
    EXPECT_EQ(r->key(t.line), " FV ");
}

}  // namespace
}  // namespace vq5::table
