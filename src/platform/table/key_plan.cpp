/*
 * Builds, from a compiled key expression and a table's record layout, a list of steps that write
 * an index key straight from the record's bytes, and runs those steps for each record. Planner
 * walks the expression tree from its root. For each node it picks a byte step (field copy,
 * literal, date, number, record number, case fold, descend, choice) or an evaluate step that asks
 * the expression for that node's bytes, and it merges copies that follow on from each other. make
 * gives no plan when the source has no record bytes, when the root is neither text nor a plain
 * date field, or when no step reads bytes. At run time, date and number steps check the field's
 * bytes against what the evaluator would write and evaluate instead when they differ; upper and
 * descend steps rewrite bytes that earlier steps have already written, so step order matters.
 */
#include "platform/table/key_plan.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "platform/runtime/date.h"
#include "platform/table/key_expr.h"

namespace vq5::table {

namespace {

using Op = KeyExpr::Op;
using Node = KeyExpr::Node;
using Step = KeyPlan::Step;
using Kind = Step::Kind;

// Digits a number's text carries through the evaluator unchanged: it works with 15.
constexpr int kExactDigits = 15;

// Copies a few bytes without a call: most key parts are a handful of bytes.
void copy_short(char* to, const char* from, std::size_t n) {
    // For 8 to 16 bytes, two 8-byte loads cover the span from both ends and may overlap: with n =
    // 11 they cover bytes 0–7 and 3–10. Both loads happen before either store.
    if (n >= 8 && n <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(to, &head, 8);
        std::memcpy(to + n - 8, &tail, 8);
    } else if (n >= 4 && n < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(to, &head, 4);
        std::memcpy(to + n - 4, &tail, 4);
    } else if (n < 4) {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    } else {
        std::memcpy(to, from, n);
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// A date field DTOS gives back as it is: eight blanks, or the digits of a real day.
bool date_as_written(const char* b) {
    // Eight blanks are an empty date, which DTOS gives back unchanged.
    static const char kBlank[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
    if (std::memcmp(b, kBlank, 8) == 0) return true;
    for (int i = 0; i < 8; ++i)
        if (!is_digit(b[i])) return false;
    auto number = [&](int from, int length) {
        int value = 0;
        for (int i = from; i < from + length; ++i) value = value * 10 + (b[i] - '0');
        return value;
    };
    // The digits are read as a four-digit year, a two-digit month and a two-digit day, and only a
    // real calendar day passes.
    return is_valid_date(number(0, 4), number(4, 2), number(6, 2));
}

// The text of a number field when it is just what STR(field, any width, its decimals)
// writes (blanks, a '-' for a value below zero, the digits without leading zeros, the
// decimals): where it begins in the field; nullopt for anything else.
std::optional<std::size_t> number_as_written(const char* b, std::size_t width, int decimals) {
    // Example: width 7, decimals 2, " -12.50". The leading blank is skipped, so start is 1; the
    // sign is seen, the whole digits are "12", then '.' and exactly two decimals follow, and the
    // end is reached at 7, so the function returns 1.
    std::size_t i = 0;
    while (i < width && b[i] == ' ') ++i;
    const std::size_t start = i;
    bool negative = false;
    if (i < width && b[i] == '-') {
        negative = true;
        ++i;
    }
    const std::size_t first_digit = i;
    while (i < width && is_digit(b[i])) ++i;
    const std::size_t whole_digits = i - first_digit;
    if (whole_digits == 0) return std::nullopt;
    // A whole part such as "012" is refused because STR writes no leading zeros; a lone "0" (as in
    // "0.50") is accepted.
    if (whole_digits > 1 && b[first_digit] == '0') return std::nullopt;
    std::size_t fraction = 0;
    if (decimals > 0) {
        if (i >= width || b[i] != '.') return std::nullopt;
        ++i;
        const std::size_t first = i;
        while (i < width && is_digit(b[i])) ++i;
        fraction = i - first;
        if (fraction != static_cast<std::size_t>(decimals)) return std::nullopt;
    }
    // Any byte left after the digits, such as a trailing blank, means the text is not STR's.
    if (i != width) return std::nullopt;
    // Significant digits: from the first one that is not 0.
    std::size_t significant = 0;
    bool seen = false;
    for (std::size_t j = first_digit; j < width; ++j) {
        if (b[j] == '.') continue;
        seen = seen || b[j] != '0';
        if (seen) ++significant;
    }
    // A value with more significant digits than the evaluator keeps could come back from it with
    // different text, so it is evaluated.
    if (significant > static_cast<std::size_t>(kExactDigits)) return std::nullopt;
    if (negative && !seen) return std::nullopt;  // "-0.00": STR writes no sign for nought
    return start;
}

class Planner {
  public:
    Planner(const KeyExpr& expr, const RecordSource& layout, std::size_t record_length)
        : expr_(expr), layout_(layout), record_length_(record_length) {}

    // Steps that write node i's bytes (its width) at key offset `at`.
    void plan(int i, std::size_t at, std::vector<Step>& out) {
        // Every branch that does not return falls through to a single evaluate step for the whole
        // node.
        const Node& n = node(i);
        const auto w = static_cast<std::size_t>(n.width);
        switch (n.op) {
            case Op::field:
                if (n.type == KeyExpr::Type::date) {
                    if (plan_date(n, i, at, out)) return;
                } else if (const std::optional<std::size_t> from = own_field(n, 'C')) {
                    add_copy(*from, at, w, out);
                    return;
                }
                break;
            case Op::text_lit: {
                Step s;
                s.kind = Kind::literal;
                s.to = at;
                s.width = w;
                s.text = n.literal.as_text();
                // The literal is padded with blanks to the node's width, or cut to that width if
                // it is longer.
                s.text.resize(w, ' ');
                out.push_back(std::move(s));
                ++byte_steps_;
                return;
            }
            case Op::dtos:
                if (plan_date(node(n.a), i, at, out)) return;
                break;
            case Op::str:
                if (plan_str(n, i, at, out)) return;
                break;
            case Op::upper:
            case Op::descend: {
                const Node& inner = node(n.a);
                // A fold or descend is planned only over an inner text of exactly the same width,
                // or a descended date, so the inner steps fill exactly the span that the following
                // step then rewrites.
                const bool text = inner.type == KeyExpr::Type::text && inner.width == n.width;
                const bool date = n.op == Op::descend && inner.type == KeyExpr::Type::date;
                if (!text && !date) break;
                // The inner steps go first: the upper or descend step works on the bytes they have
                // already written.
                plan(n.a, at, out);
                Step s;
                s.kind = n.op == Op::upper ? Kind::upper : Kind::descend;
                s.to = at;
                s.width = w;
                out.push_back(std::move(s));
                return;
            }
            case Op::substr: {
                const Node& inner = node(n.a);
                if (inner.type != KeyExpr::Type::text) break;
                const std::optional<std::size_t> from = own_field(inner, 'C');
                if (!from) break;
                // The copy starts start bytes into the field and takes the SUBSTR node's width.
                add_copy(*from + static_cast<std::size_t>(n.start), at, w, out);
                return;
            }
            case Op::plus: {
                if (n.type != KeyExpr::Type::text) break;
                const Node& a = node(n.a);
                // The two parts are planned side by side only when their widths add up to the sum:
                // a 3-byte part and a 5-byte part of an 8-byte sum are written at 0 and at 3.
                if (a.width + node(n.b).width != n.width) break;
                plan(n.a, at, out);
                plan(n.b, at + static_cast<std::size_t>(a.width), out);
                return;
            }
            case Op::iif:
                if (n.type != KeyExpr::Type::text) break;
                out.push_back(plan_choice(n, at));
                return;
            default:
                break;
        }
        out.push_back(evaluated(i, at, w));
    }

    int byte_steps() const { return byte_steps_; }
    bool bytes_only() const { return bytes_only_; }

  private:
    const Node& node(int i) const { return expr_.nodes()[static_cast<std::size_t>(i)]; }

    // Where a field of this table of that type begins in the record; another area's field,
    // or one the layout cannot place, has none.
    std::optional<std::size_t> own_field(const Node& n, char type) const {
        // A field through an alias is used only when the alias resolves to this same layout.
        if (n.op != Op::field) return std::nullopt;
        if (!n.alias.empty() && layout_.related(n.alias) != &layout_) return std::nullopt;
        if (layout_.field_type(n.field) != type) return std::nullopt;
        const int offset = layout_.field_offset(n.field);
        const int width = layout_.field_width(n.field);
        // Offset 0 holds the deletion flag, so a field must start at 1 or later and lie wholly
        // inside the record.
        if (offset < 1 || width < 0) return std::nullopt;
        if (static_cast<std::size_t>(offset) + static_cast<std::size_t>(width) > record_length_)
            return std::nullopt;
        return static_cast<std::size_t>(offset);
    }

    void add_copy(std::size_t from, std::size_t to, std::size_t width, std::vector<Step>& out) {
        // The counter grows even when the copy is merged, so make still sees that bytes were used.
        ++byte_steps_;
        if (!out.empty()) {
            Step& last = out.back();
            // Example: a field at offset 10 (width 4) written to key 0, followed by a field at 14
            // (width 6) written to key 4, becomes one copy of 10 bytes from 10 to 0.
            if (last.kind == Kind::copy && last.from + last.width == from &&
                last.to + last.width == to) {
                last.width += width;
                return;
            }
        }
        Step s;
        s.kind = Kind::copy;
        s.from = from;
        s.to = to;
        s.width = width;
        out.push_back(std::move(s));
    }

    // DTOS of `date` (or the date itself as a key) written by node `i`.
    bool plan_date(const Node& date, int i, std::size_t at, std::vector<Step>& out) {
        // Only an 8-byte date field of this table is planned; node i is kept so that a date whose
        // bytes fail the check can be evaluated in its place.
        const std::optional<std::size_t> from = own_field(date, 'D');
        if (!from || layout_.field_width(date.field) != 8) return false;
        Step s;
        s.kind = Kind::date;
        s.from = *from;
        s.to = at;
        s.width = 8;
        s.node = i;
        out.push_back(std::move(s));
        ++byte_steps_;
        return true;
    }

    bool plan_str(const Node& n, int i, std::size_t at, std::vector<Step>& out) {
        const Node& inner = node(n.a);
        Step s;
        s.to = at;
        s.width = static_cast<std::size_t>(n.width);
        s.node = i;
        // RECNO needs no field: the step writes the record number itself.
        if (inner.op == Op::recno) {
            s.kind = Kind::recno;
        } else {
            const std::optional<std::size_t> from = own_field(inner, 'N');
            // The field's decimals must equal STR's, but the widths may differ: run checks at run
            // time whether the field's text fits the STR width.
            if (!from || layout_.field_decimals(inner.field) != n.decimals) return false;
            s.kind = Kind::number;
            s.from = *from;
            s.field_width = static_cast<std::size_t>(layout_.field_width(inner.field));
            s.decimals = n.decimals;
        }
        out.push_back(std::move(s));
        ++byte_steps_;
        return true;
    }

    Step plan_choice(const Node& n, std::size_t at) {
        Step s;
        s.kind = Kind::choice;
        s.to = at;
        s.width = static_cast<std::size_t>(n.width);
        const Node& test = node(n.a);
        std::optional<std::size_t> field;
        // A test comparing this table's character field with a text literal is decided from the
        // record bytes: '=' as begins, '!=' as not_begins, '==' as same.
        if ((test.op == Op::eq || test.op == Op::exact_eq || test.op == Op::ne) &&
            node(test.b).op == Op::text_lit) {
            field = own_field(node(test.a), 'C');
        }
        if (field) {
            s.from = *field;
            s.field_width = static_cast<std::size_t>(node(test.a).width);
            s.text = node(test.b).literal.as_text();
            s.test = test.op == Op::eq   ? Step::Test::begins
                     : test.op == Op::ne ? Step::Test::not_begins
                                         : Step::Test::same;
        } else {
            // Any other test is evaluated per record, so the plan no longer works from bytes
            // alone.
            s.test = Step::Test::evaluated;
            s.node = n.a;
            bytes_only_ = false;
        }
        // Both branches are planned into their own step lists at the same key offset; run follows
        // only the chosen one.
        plan(n.b, at, s.yes);
        plan(n.c, at, s.no);
        return s;
    }

    Step evaluated(int i, std::size_t at, std::size_t width) {
        bytes_only_ = false;
        Step s;
        s.kind = Kind::evaluate;
        s.to = at;
        s.width = width;
        s.node = i;
        return s;
    }

    const KeyExpr& expr_;
    const RecordSource& layout_;
    std::size_t record_length_;
    int byte_steps_ = 0;
    bool bytes_only_ = true;
};

// Digits are collected least significant first, then written right-aligned after blanks: recno 42
// at width 6 gives "    42".
void write_recno(std::uint32_t recno, char* out, std::size_t width) {
    char digits[16];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + recno % 10);
        recno /= 10;
    } while (recno != 0);
    // A number with more digits than the width fills the span with '*'.
    if (n > width) {
        std::memset(out, '*', width);
        return;
    }
    std::memset(out, ' ', width - n);
    for (std::size_t i = 0; i < n; ++i) out[width - 1 - i] = digits[i];
}

void write_evaluated(const KeyExpr& expr, int node, const RecordSource& record, char* out,
                     std::size_t width) {
    // The evaluator's bytes are cut to the span's width or padded with blanks to fill it.
    const std::string bytes = expr.node_bytes(node, record);
    const std::size_t n = std::min(bytes.size(), width);
    std::memcpy(out, bytes.data(), n);
    std::memset(out + n, ' ', width - n);
}

// Whether the field's bytes pass the choice's test, as the evaluator compares a text field
// with a text: '=' asks the field to begin with it, '==' to be it.
bool passes(const Step& s, const char* field) {
    // The test text must be no longer than the field. An empty text begins every field.
    const std::size_t n = s.text.size();
    const bool begins = n <= s.field_width && std::memcmp(field, s.text.data(), n) == 0;
    switch (s.test) {
        case Step::Test::begins:
            return begins;
        case Step::Test::not_begins:
            return !begins;
        case Step::Test::same:
            // same needs the text to be as long as the field: with a 3-byte field and text "AB" it
            // is false whatever the field holds.
            return n == s.field_width && begins;
        case Step::Test::evaluated:
            break;
    }
    return false;
}

}  // namespace

std::shared_ptr<const KeyPlan> KeyPlan::make(const KeyExpr& expr, const RecordSource& layout) {
    // A source that gives no record bytes gets no plan, and its keys come from the evaluator.
    const std::size_t length = layout.record_bytes().size();
    if (length == 0) return nullptr;
    const Node& root = expr.nodes()[static_cast<std::size_t>(expr.root())];
    const bool text = root.type == KeyExpr::Type::text;
    const bool date = root.type == KeyExpr::Type::date && root.op == Op::field;
    // The root's width must equal the key size, so the steps fill exactly the key.
    if ((!text && !date) || root.width != expr.key_size()) return nullptr;
    Planner planner(expr, layout, length);
    auto plan = std::make_shared<KeyPlan>();
    planner.plan(expr.root(), 0, plan->steps_);
    // A plan with no byte steps would only call the evaluator, so none is kept.
    if (planner.byte_steps() == 0) return nullptr;
    plan->record_length_ = length;
    plan->bytes_only_ = planner.bytes_only();
    return plan;
}

void KeyPlan::key(const KeyExpr& expr, std::string_view bytes, const RecordSource& record,
                  char* out) const {
    // out must hold key_size() bytes; bytes is the record as the source gives it.
    run(steps_, expr, bytes.data(), record, out);
}

void KeyPlan::run(const std::vector<Step>& steps, const KeyExpr& expr, const char* bytes,
                  const RecordSource& record, char* out) const {
    for (const Step& s : steps) {
        char* to = out + s.to;
        switch (s.kind) {
            case Kind::copy:
                copy_short(to, bytes + s.from, s.width);
                break;
            case Kind::literal:
                std::memcpy(to, s.text.data(), s.width);
                break;
            case Kind::date:
                if (date_as_written(bytes + s.from)) {
                    copy_short(to, bytes + s.from, 8);
                } else {
                    write_evaluated(expr, s.node, record, to, s.width);
                }
                break;
            case Kind::recno:
                write_recno(record.recno(), to, s.width);
                break;
            case Kind::number: {
                const char* field = bytes + s.from;
                const std::optional<std::size_t> start =
                    number_as_written(field, s.field_width, s.decimals);
                // The field's text from its first non-blank byte is used only when it fits the STR
                // width, right-aligned after blanks; otherwise the evaluator writes it.
                const std::size_t length = start ? s.field_width - *start : 0;
                if (start && length <= s.width) {
                    std::memset(to, ' ', s.width - length);
                    std::memcpy(to + s.width - length, field + *start, length);
                } else {
                    write_evaluated(expr, s.node, record, to, s.width);
                }
                break;
            }
            case Kind::upper:
                for (std::size_t i = 0; i < s.width; ++i)
                    if (to[i] >= 'a' && to[i] <= 'z') to[i] = static_cast<char>(to[i] - 'a' + 'A');
                break;
            case Kind::descend:
                for (std::size_t i = 0; i < s.width; ++i)
                    to[i] = static_cast<char>((256 - static_cast<unsigned char>(to[i])) & 0xFF);
                break;
            case Kind::choice: {
                const bool yes = s.test == Step::Test::evaluated
                                     ? expr.evaluate_node(s.node, record).as_logical()
                                     : passes(s, bytes + s.from);
                // The span is blanked before the chosen branch writes, so any byte the branch does
                // not write is a blank.
                std::memset(to, ' ', s.width);
                // Branch steps hold offsets from the start of the key, so they are run with out
                // rather than with to.
                run(yes ? s.yes : s.no, expr, bytes, record, out);
                break;
            }
            case Kind::evaluate:
                write_evaluated(expr, s.node, record, to, s.width);
                break;
        }
    }
}

}  // namespace vq5::table
