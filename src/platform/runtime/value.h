// Value: what a variable, a field or a procedure argument holds in the program's dynamic
// run time: nil, text (code page 852 bytes), number (with the decimals it displays with),
// date (Julian day number, 0 = the empty date) or logical.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace vq5 {

class Value {
  public:
    enum class Type { nil, text, number, date, logical };

    Value() = default;
    static Value text(std::string bytes) { return Value(std::move(bytes)); }
    static Value number(double n, int decimals = 0) { return Value(Number{n, decimals}); }
    static Value date(std::int32_t julian_day) { return Value(Date{julian_day}); }
    static Value empty_date() { return Value(Date{0}); }
    static Value logical(bool b) { return Value(b); }

    Type type() const { return static_cast<Type>(v_.index()); }
    bool is_nil() const { return type() == Type::nil; }
    bool is_text() const { return type() == Type::text; }
    bool is_number() const { return type() == Type::number; }
    bool is_date() const { return type() == Type::date; }
    bool is_logical() const { return type() == Type::logical; }

    // Typed access; asking a value for a type it does not hold is a run-time error.
    const std::string& as_text() const;
    double as_number() const;
    int decimals() const;
    std::int32_t as_date() const;  // 0 for the empty date
    bool as_logical() const;

    // Same type and same content (numbers compare by value, not by decimals).
    friend bool operator==(const Value& a, const Value& b);

  private:
    struct Number {
        double value;
        int decimals;
    };
    struct Date {
        std::int32_t julian;
    };
    explicit Value(std::string s) : v_(std::move(s)) {}
    explicit Value(Number n) : v_(n) {}
    explicit Value(Date d) : v_(d) {}
    explicit Value(bool b) : v_(b) {}

    // Alternative order matches Type.
    std::variant<std::monostate, std::string, Number, Date, bool> v_;
};

// "C", "N", "D", "L" or "U" (nil), the letters the system uses for value types.
std::string_view type_letter(const Value& v);

}  // namespace vq5
