/*
 * Each typed getter looks up its own variant alternative and otherwise throws a RuntimeError
 * naming the held type's letter and the wanted type; equality and the type letters switch on
 * type().
 */
#include "platform/runtime/value.h"

#include "platform/runtime/errors.h"

namespace vq5 {

namespace {

// The message uses type_letter, for example "value of type C used as number".
[[noreturn]] void wrong_type(const Value& v, std::string_view wanted) {
    throw RuntimeError("value of type " + std::string(type_letter(v)) + " used as " +
                       std::string(wanted));
}

}  // namespace

const std::string& Value::as_text() const {
    if (auto* s = std::get_if<std::string>(&v_)) return *s;
    // wrong_type never returns, so no return statement is needed after it.
    wrong_type(*this, "text");
}

double Value::as_number() const {
    if (auto* n = std::get_if<Number>(&v_)) return n->value;
    wrong_type(*this, "number");
}

int Value::decimals() const {
    if (auto* n = std::get_if<Number>(&v_)) return n->decimals;
    wrong_type(*this, "number");
}

std::int32_t Value::as_date() const {
    if (auto* d = std::get_if<Date>(&v_)) return d->julian;
    wrong_type(*this, "date");
}

bool Value::as_logical() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    wrong_type(*this, "logical");
}

bool operator==(const Value& a, const Value& b) {
    // Types are compared first, so the accessors inside the switch never throw.
    if (a.type() != b.type()) return false;
    switch (a.type()) {
        case Value::Type::nil:
            return true;
        case Value::Type::text:
            return a.as_text() == b.as_text();
        case Value::Type::number:
            return a.as_number() == b.as_number();
        case Value::Type::date:
            return a.as_date() == b.as_date();
        case Value::Type::logical:
            return a.as_logical() == b.as_logical();
    }
    // Reached only for a Type outside the enumerators.
    return false;
}

std::string_view type_letter(const Value& v) {
    switch (v.type()) {
        case Value::Type::text:
            return "C";
        case Value::Type::number:
            return "N";
        case Value::Type::date:
            return "D";
        case Value::Type::logical:
            return "L";
        case Value::Type::nil:
            break;
    }
    // Nil, and any value outside the enumerators, gives "U".
    return "U";
}

}  // namespace vq5
