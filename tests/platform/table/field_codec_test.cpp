// Field bytes as the table format prescribes them, written exactly and read leniently: numbers
// right-aligned with their decimals and '*' on overflow, dates yyyymmdd or blanks, logicals
// T/F (and what other writers put there), texts cut or padded, memo block numbers.

#include "platform/table/field_codec.h"

#include <gtest/gtest.h>

#include "dbf_test_util.h"

namespace vq5::table {
namespace {

using testing::ymd;

// Returns the bytes `encode_field` writes into a buffer of exactly the field's width. A failed
// encode is recorded as a test failure, but the buffer is still returned so the comparison shows
// what was written.
std::string encoded(const Field& f, const Value& v) {
    // The '?' fill makes any byte that `encode_field` leaves unwritten show up in the comparison.
    // Every position of a correct result is a blank, a digit or a star, never '?'.
    std::string out(static_cast<std::size_t>(f.width), '?');
    EXPECT_TRUE(encode_field(f, v, out.data()));
    return out;
}

// Worked numbers for N(7,2): 3.14159 becomes "3.14", right-aligned to "   3.14". -0.001 rounds to
// zero and loses its minus sign. 12345.0 needs "12345.00", eight bytes in seven, so the whole
// field is stars. For N(4,0), -1000 needs five bytes, so it gives "****".
TEST(FieldCodec, WritesEveryKindExactly) {
    const Field c5{"K", 'C', 5}, n72{"N", 'N', 7, 2}, n40{"N", 'N', 4, 0}, d{"D", 'D', 8},
        l{"L", 'L', 1};
    const struct {
        Field field;
        Value value;
        std::string bytes;
    } cases[] = {
        {c5, Value::text("ab"), "ab   "},
        {c5, Value::text("abcdefg"), "abcde"},
        {c5, Value::text("\xA5\x86\xA9"), "\xA5\x86\xA9  "},  // cp852 bytes stay as they are
        {n72, Value::number(3.14159), "   3.14"},
        {n72, Value::number(-12.5), " -12.50"},
        {n72, Value::number(2.675), "   2.68"},  // half away from zero on the decimal value
        {n72, Value::number(-0.001), "   0.00"},
        {n72, Value::number(12345.0), "*******"},
        {n72, Value::number(9999.99), "9999.99"},
        {n40, Value::number(-999), "-999"},
        {n40, Value::number(-1000), "****"},
        {d, Value::date(ymd(2026, 1, 31)), "20260131"},
        {d, Value::empty_date(), "        "},
        {l, Value::logical(true), "T"},
        {l, Value::logical(false), "F"},
    };
    // Streaming the expected bytes names the failing case, since the fixture has no case names.
    for (const auto& c : cases) EXPECT_EQ(encoded(c.field, c.value), c.bytes) << c.bytes;
}

TEST(FieldCodec, RefusesValuesOfAnotherKind) {
    // The buffer is pre-filled with 'x' so that the final check can prove refused encodes write
    // nothing at all.
    char out[8] = {'x', 'x', 'x', 'x', 'x', 'x', 'x', 'x'};
    EXPECT_FALSE(encode_field(Field{"N", 'N', 5, 0}, Value::text("12"), out));
    EXPECT_FALSE(encode_field(Field{"C", 'C', 5}, Value::number(1), out));
    // A default-constructed `Value` carries no kind, so even a date field refuses it.
    EXPECT_FALSE(encode_field(Field{"D", 'D', 8}, Value(), out));
    // A memo field is refused even with a text value.
    EXPECT_FALSE(encode_field(Field{"M", 'M', 10}, Value::text("x"), out));
    // All four refusals left every byte of the buffer untouched.
    EXPECT_EQ(std::string(out, 8), "xxxxxxxx");
}

// Decoding never fails. Blanks, stars and garbled digits read as zero. An impossible date (29
// February 2023, or all zeros) reads as the empty date. Only T, t, Y and y read as true. Text
// keeps its trailing blanks. The 20-wide case checks that sixteen significant digits come back.
TEST(FieldCodec, ReadsLeniently) {
    const Field n72{"N", 'N', 7, 2}, d{"D", 'D', 8}, l{"L", 'L', 1};
    const struct {
        Field field;
        std::string bytes;
        Value value;
    } cases[] = {
        {n72, "  -3.50", Value::number(-3.5, 2)},
        {n72, "-3.5   ", Value::number(-3.5, 2)},  // trailing blanks
        {n72, "       ", Value::number(0, 2)},
        {n72, "*******", Value::number(0, 2)},
        {n72, "  1x.00", Value::number(0, 2)},
        {n72, "   .25 ", Value::number(0.25, 2)},
        {Field{"N", 'N', 20, 2}, "   12345678901234.56", Value::number(12345678901234.56, 2)},
        {d, "20240229", Value::date(ymd(2024, 2, 29))},
        {d, "        ", Value::empty_date()},
        {d, "20230229", Value::empty_date()},
        {d, "00000000", Value::empty_date()},
        {l, "T", Value::logical(true)},
        {l, "t", Value::logical(true)},
        {l, "Y", Value::logical(true)},
        {l, "y", Value::logical(true)},
        {l, "F", Value::logical(false)},
        {l, "n", Value::logical(false)},
        {l, "?", Value::logical(false)},
        {l, " ", Value::logical(false)},
        {Field{"C", 'C', 4}, "ab  ", Value::text("ab  ")},
    };
    for (const auto& c : cases) {
        const Value v = decode_field(c.field, c.bytes);
        EXPECT_EQ(v, c.value) << "[" << c.bytes << "]";
        // Every decoded number, including zeros read from blank, starred or garbled bytes, carries
        // the field's decimal count.
        if (v.is_number()) {
            EXPECT_EQ(v.decimals(), c.field.decimals);
        }
    }
}

// An N(16,6) field: 999999999.999999 is nine digits, a point and six decimals, filling all 16
// bytes. EXPECT_DOUBLE_EQ allows a few ULPs, since decimal text read back need not give the
// literal's exact double.
TEST(FieldCodec, NumbersSurviveTheRoundTrip) {
    const Field f{"N", 'N', 16, 6};
    for (double x : {0.0, 1.0, -1.0, 0.1, 123.456789, -98765.4321, 999999999.999999}) {
        EXPECT_DOUBLE_EQ(decode_field(f, encoded(f, Value::number(x))).as_number(), x);
    }
}

// Memo block numbers are ten bytes. They are written right-aligned, and no block (nullopt) is
// written as ten blanks.
TEST(FieldCodec, MemoBlockNumbers) {
    char out[10];
    encode_memo_block(42, out);
    EXPECT_EQ(std::string(out, 10), "        42");
    encode_memo_block(std::nullopt, out);
    EXPECT_EQ(std::string(out, 10), std::string(10, ' '));
    EXPECT_EQ(decode_memo_block("        42"), 42u);
    EXPECT_EQ(decode_memo_block("0000000007"), 7u);  // zero-padded by some writers
    // Reading accepts left-aligned digits as well as right-aligned and zero-padded ones.
    EXPECT_EQ(decode_memo_block("42        "), 42u);
    EXPECT_EQ(decode_memo_block("          "), std::nullopt);
    EXPECT_EQ(decode_memo_block("         0"), std::nullopt);  // block 0 is the header
    // A blank inside the digits makes the whole field unreadable, not 4 or 42.
    EXPECT_EQ(decode_memo_block("   4 2    "), std::nullopt);
    // A ten-digit number of all nines is refused as well.
    EXPECT_EQ(decode_memo_block("9999999999"), std::nullopt);
}

}  // namespace
}  // namespace vq5::table
