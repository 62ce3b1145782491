// Values carry their type; asking for another type is a run-time error, never a silent
// conversion.
#include "platform/runtime/value.h"

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"

namespace vq5 {
namespace {

// Each type has a one-letter name. The empty date is still of type date, not nil.
TEST(Value, TypesAndLetters) {
    struct Case {
        Value v;
        Value::Type type;
        const char* letter;
    };
    const Case cases[] = {
        {Value(), Value::Type::nil, "U"},
        {Value::text("\xA5"), Value::Type::text, "C"},
        {Value::number(1.5, 2), Value::Type::number, "N"},
        {Value::empty_date(), Value::Type::date, "D"},
        {Value::logical(false), Value::Type::logical, "L"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.type(), c.type);
        EXPECT_EQ(type_letter(c.v), c.letter);
    }
}

// Each accessor throws RuntimeError for another type. The text "1" is not read as a number, and
// nil is not read as false.
TEST(Value, WrongTypeAccessThrows) {
    EXPECT_THROW(Value::text("1").as_number(), RuntimeError);
    EXPECT_THROW(Value::number(1).as_text(), RuntimeError);
    EXPECT_THROW(Value().as_logical(), RuntimeError);
    EXPECT_THROW(Value::logical(true).as_date(), RuntimeError);
}

TEST(Value, EqualityComparesTypeAndContent) {
    EXPECT_EQ(Value::number(2, 0), Value::number(2, 2));  // decimals only shape the display
    EXPECT_NE(Value::number(2), Value::text("2"));
    EXPECT_EQ(Value::date(2451545), Value::date(2451545));
    // Both values are dates, but the empty date differs from a real day, so equality compares the
    // day number as well as the type.
    EXPECT_NE(Value::empty_date(), Value::date(2451545));
    EXPECT_EQ(Value(), Value());
}

}  // namespace
}  // namespace vq5
