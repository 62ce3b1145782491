// Index key expressions ("rd+nrd+lp", "DTOS(data)+STR(RECNO(),6)", "DESCEND(kod13)"):
// compiled once against a table's fields into a small tree, then evaluated per record into
// the fixed-size key bytes the NTX file holds. The key's type and size are known when it is
// compiled, from the widths of the fields it names.
//
// The language: field names and alias->field, text literals ('x', "x", [x]) and numbers,
// + and - , the comparisons = == <> # != < > <= >= $, .AND. .OR. .NOT. !, .T. .F., and the
// functions DTOS, DESCEND, STR, RECNO, UPPER, SUBSTR, IIF (also IF). Names and functions in
// any letter case; functions also by their first four letters or more. Text = is the
// system's prefix test (equal or begins with the right side; an empty right side matches).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/runtime/value.h"

namespace vq5::table {

// One work area's current record, as a key expression reads it. The work area implements it.
class RecordSource {
  public:
    virtual ~RecordSource() = default;
    virtual std::optional<int> field_index(std::string_view name) const = 0;  // any case
    virtual vq5::Value field_value(int index) const = 0;                      // decoded value
    virtual char field_type(int index) const = 0;                             // 'C' 'N' 'D' 'L' 'M'
    virtual int field_width(int index) const = 0;
    virtual int field_decimals(int index) const = 0;
    virtual std::uint32_t recno() const = 0;
    // The area with that alias for alias->field: a related area, or this area itself when
    // the alias is its own (keys such as "fa_nx->zap" name their own table); nullptr when
    // there is none.
    virtual const RecordSource* related(std::string_view alias) const = 0;
    // The record as the file holds it (deletion flag first) and where a field begins in it:
    // what a key plan copies keys from. A source without the bytes gives an empty view, and
    // its keys are evaluated.
    virtual std::string_view record_bytes() const { return {}; }
    virtual int field_offset(int index) const {
        (void)index;  // a source without bytes places no field
        return -1;
    }
};

class KeyPlan;

struct KeyExprError {
    std::string expression;
    std::size_t position = 0;  // where in the expression text, counted from 0
    std::string name;          // the unknown function, field or alias, when that is the fault
    std::string what;
    std::string message() const;
};

class KeyExprResult;

class KeyExpr {
  public:
    enum class Type { text, number, date, logical };

    // Compiles against the fields of `layout` (its current record is not read). Never
    // throws: an expression outside the language comes back as the error.
    static KeyExprResult compile(std::string_view text, const RecordSource& layout);

    const std::string& text() const { return text_; }
    // The type of the expression's value; the key itself is always bytes.
    Type type() const { return nodes_[root_].type; }
    int key_size() const { return key_size_; }
    int key_decimals() const { return key_decimals_; }

    // The key of the record: exactly key_size() bytes. Text keys as they are (space-padded,
    // no case folding); a number as STR(value, width, decimals); a date as DTOS; a logical as
    // "T" or "F".
    // The bytes come from the compiled plan of byte copies (key_plan.h) wherever the record
    // source gives its bytes, and from the evaluator for the rest.
    std::string key(const RecordSource& record) const;
    // The same key_size() bytes into `out`, without a string made for each record.
    void key_into(const RecordSource& record, char* out) const;
    // The key as the evaluator alone gives it: what the plan's keys are held against.
    std::string evaluated_key(const RecordSource& record) const;
    // Whether a plan takes any of the key from the record bytes.
    bool planned() const { return plan_ != nullptr; }
    // Whether the key names a field through an alias (alias->field), its own table's included:
    // such a key is read through the work area, never from record bytes alone.
    bool names_areas() const { return names_areas_; }
    // The value of the expression for the record.
    vq5::Value evaluate(const RecordSource& record) const;
    // A sought value as key bytes, the way key() turns this expression's values into bytes;
    // a text stays as it is (a shorter text seeks every key that begins with it).
    std::string key_of(const vq5::Value& value) const;

    // ---- below: the compiled form, which the key plan reads ----
    enum class Op {
        field,
        text_lit,
        number_lit,
        logical_lit,
        recno,
        plus,
        minus,
        negate,
        dtos,
        descend,
        str,
        upper,
        substr,
        iif,
        eq,
        exact_eq,
        ne,
        lt,
        gt,
        le,
        ge,
        contains,
        and_,
        or_,
        not_,
    };
    struct Node {
        Op op = Op::text_lit;
        Type type = Type::text;
        int width = 0;               // bytes of a text, digits of a number's STR
        int decimals = 0;            // of a number
        int a = -1, b = -1, c = -1;  // operands
        vq5::Value literal;
        int field = -1;
        std::string alias;  // alias->field: the area asked through related()
        int start = 0;      // SUBSTR: first byte (from 0)
    };

    const std::vector<Node>& nodes() const { return nodes_; }
    int root() const { return root_; }
    // One part of the expression: its value, and its bytes as the key would hold them.
    vq5::Value evaluate_node(int node, const RecordSource& record) const {
        return eval(node, record);
    }
    std::string node_bytes(int node, const RecordSource& record) const;

  private:
    friend class KeyExprCompiler;
    vq5::Value eval(int node, const RecordSource& record) const;
    std::string bytes_of(const vq5::Value& v, const Node& shape) const;

    std::string text_;
    std::vector<Node> nodes_;
    int root_ = 0;
    int key_size_ = 0;
    int key_decimals_ = 0;
    bool names_areas_ = false;
    std::shared_ptr<const KeyPlan> plan_;  // shared by the copies of the expression
};

class KeyExprResult {
  public:
    KeyExprResult(KeyExpr expr) : v_(std::move(expr)) {}         // NOLINT
    KeyExprResult(KeyExprError error) : v_(std::move(error)) {}  // NOLINT
    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    const KeyExpr& value() const { return std::get<0>(v_); }
    KeyExpr& value() { return std::get<0>(v_); }
    const KeyExpr& operator*() const { return value(); }
    const KeyExpr* operator->() const { return &value(); }
    const KeyExprError& error() const { return std::get<1>(v_); }

  private:
    std::variant<KeyExpr, KeyExprError> v_;
};

}  // namespace vq5::table
