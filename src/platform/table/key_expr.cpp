/*
 * Compiles a key expression into a flat vector of typed nodes and evaluates it against records to
 * produce fixed-size index keys. tokenize splits the text, and KeyExprCompiler parses it by
 * recursive descent, with .OR. lowest. It fixes each node's type, width and decimals, so the key
 * size is known before any record is read. KeyExpr::compile turns every compile failure into a
 * KeyExprError and attaches a KeyPlan. Keys come from that plan when the record's raw bytes have
 * its record length; otherwise eval walks the nodes and bytes_of formats the result.
 */
#include "platform/table/key_expr.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>

#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "platform/table/key_plan.h"
#include "platform/table/ntx_format.h"

namespace vq5::table {

std::string KeyExprError::message() const {
    // The stored position is zero-based and is shown counting from 1, so a fault at the first
    // character reads "(at 1)".
    return "key expression \"" + expression + "\": " + what + " (at " +
           std::to_string(position + 1) + ")";
}

namespace {

using Type = KeyExpr::Type;
using Op = KeyExpr::Op;
using Node = KeyExpr::Node;

// Width of a number whose width nothing fixes (RECNO(), a date difference): the system's
// default display width of numbers.
constexpr int kDefaultNumberWidth = 10;
// Nesting deeper than this is no key anyone writes; it only guards the stack.
constexpr int kMaxNesting = 200;

// Thrown anywhere in tokenizing or parsing and caught in KeyExpr::compile, which turns it into the
// KeyExprError returned to the caller. position is a zero-based offset into the expression text.
struct CompileFault {
    std::size_t position;
    std::string name;
    std::string what;
};

struct Token {
    enum class Kind { end, ident, number, text, symbol, dotword };
    Kind kind = Kind::end;
    std::string text;  // identifiers and dot-words upper-cased; text literals without quotes
    std::size_t pos = 0;
};

bool is_ident_start(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool is_ident_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Gives the tokens in order with their offsets, ending with an end token placed at the text's
// length. The parser can therefore peek past the last real token without a bounds check.
std::vector<Token> tokenize(std::string_view s) {
    std::vector<Token> out;
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (c == ' ' || c == '\t') {
            ++i;
            continue;
        }
        Token t;
        t.pos = i;
        if (is_ident_start(c)) {
            std::size_t j = i;
            while (j < s.size() && is_ident_char(s[j])) ++j;
            t.kind = Token::Kind::ident;
            t.text = upper_az(s.substr(i, j - i));
            i = j;
        } else if (is_digit(c) || (c == '.' && i + 1 < s.size() && is_digit(s[i + 1]))) {
            std::size_t j = i;
            while (j < s.size() && is_digit(s[j])) ++j;
            // The point joins the number only when a digit comes after it. In "X=1.AND.Y" the
            // number stays "1", and ".AND." is read as the next token.
            if (j < s.size() && s[j] == '.' && j + 1 < s.size() && is_digit(s[j + 1])) {
                ++j;
                while (j < s.size() && is_digit(s[j])) ++j;
            }
            t.kind = Token::Kind::number;
            t.text = std::string(s.substr(i, j - i));
            i = j;
        } else if (c == '\'' || c == '"' || c == '[') {
            // A text literal runs to the first matching closing character, with no escape, so its
            // own quote cannot appear inside it; '[' closes with ']'.
            const char close = c == '[' ? ']' : c;
            const std::size_t end = s.find(close, i + 1);
            if (end == std::string_view::npos) throw CompileFault{i, "", "text not closed"};
            t.kind = Token::Kind::text;
            t.text = std::string(s.substr(i + 1, end - i - 1));
            i = end + 1;
        } else if (c == '.') {
            // A dot that does not start a number opens a dot-word that runs to the next dot, e.g.
            // ".and." upper-cased to ".AND."; only the seven listed words are accepted.
            const std::size_t end = s.find('.', i + 1);
            if (end == std::string_view::npos) throw CompileFault{i, "", "unexpected '.'"};
            t.kind = Token::Kind::dotword;
            t.text = upper_az(s.substr(i, end - i + 1));
            if (t.text != ".AND." && t.text != ".OR." && t.text != ".NOT." && t.text != ".T." &&
                t.text != ".F." && t.text != ".Y." && t.text != ".N.") {
                throw CompileFault{i, t.text, "unknown operator " + t.text};
            }
            i = end + 1;
        } else {
            static const char* const two[] = {"->", "==", "<>", "!=", "<=", ">="};
            t.kind = Token::Kind::symbol;
            // Each two-character operator is tried at this position. At most one can match, and it
            // takes the place of its one-character prefix such as '-' or '<'.
            for (const char* op : two) {
                if (s.substr(i, 2) == op) t.text = op;
            }
            if (t.text.empty()) {
                // The explicit '\0' test is needed because strchr also finds the string's
                // terminating null, which would otherwise let a null byte through as a symbol.
                if (std::strchr("+-=<>#()!,$", c) == nullptr || c == '\0') {
                    throw CompileFault{i, "", std::string("unexpected character '") + c + "'"};
                }
                t.text = std::string(1, c);
            }
            i += t.text.size();
        }
        out.push_back(std::move(t));
    }
    Token end;
    end.pos = s.size();
    out.push_back(end);
    return out;
}

const char* type_name(Type t) {
    switch (t) {
        case Type::text:
            return "text";
        case Type::number:
            return "number";
        case Type::date:
            return "date";
        case Type::logical:
            return "logical";
    }
    return "?";
}

// Known functions by full name; a name of four letters or more may stand for a longer one.
enum class Fn { dtos, descend, str, recno, upper, substr, iif };

// Example: "DESC" and "SUBS" stand for DESCEND and SUBSTR, while "STR" and "IF" match only as
// written, being under four letters, and "DTO" matches nothing. The first matching entry in the
// table wins.
std::optional<Fn> function_named(const std::string& name) {
    static const struct {
        const char* name;
        Fn fn;
    } known[] = {{"DTOS", Fn::dtos},   {"DESCEND", Fn::descend}, {"STR", Fn::str},
                 {"RECNO", Fn::recno}, {"UPPER", Fn::upper},     {"SUBSTR", Fn::substr},
                 {"IIF", Fn::iif},     {"IF", Fn::iif}};
    for (const auto& k : known) {
        const std::string_view full(k.name);
        if (name == full || (name.size() >= 4 && full.size() > name.size() &&
                             full.substr(0, name.size()) == name)) {
            return k.fn;
        }
    }
    return std::nullopt;
}

}  // namespace

class KeyExprCompiler {
  public:
    KeyExprCompiler(std::string_view text, const RecordSource& layout, KeyExpr& out)
        : tokens_(tokenize(text)), layout_(layout), out_(out) {}

    // Parses the whole token list into out_, then fixes the key size from the root node. Text and
    // number take the root's width (numbers also its decimals), dates 8 bytes and logicals 1.
    // Tokens left over after a full expression are refused, as in "A = B = C", where the second
    // '=' remains.
    void run() {
        const int root = parse_or();
        if (peek().kind != Token::Kind::end)
            throw CompileFault{peek().pos, "", "unexpected '" + peek().text + "'"};
        out_.root_ = root;
        const Node& n = out_.nodes_[static_cast<std::size_t>(root)];
        switch (n.type) {
            case Type::text:
                out_.key_size_ = n.width;
                break;
            case Type::number:
                out_.key_size_ = n.width;
                out_.key_decimals_ = n.decimals;
                break;
            case Type::date:
                out_.key_size_ = 8;
                break;
            case Type::logical:
                out_.key_size_ = 1;
                break;
        }
        // An empty text literal as the whole key, or a SUBSTR starting past the end of its text,
        // gives width 0 and is refused here.
        if (out_.key_size_ < 1) throw CompileFault{0, "", "empty key"};
        if (out_.key_size_ > kNtxMaxKeySize) {
            throw CompileFault{0, "",
                               "key of " + std::to_string(out_.key_size_) + " bytes is too long"};
        }
    }

  private:
    const Token& peek() const { return tokens_[at_]; }
    const Token& take() { return tokens_[at_++]; }
    bool accept_symbol(std::string_view s) {
        if (peek().kind == Token::Kind::symbol && peek().text == s) {
            ++at_;
            return true;
        }
        return false;
    }
    bool accept_dotword(std::string_view s) {
        if (peek().kind == Token::Kind::dotword && peek().text == s) {
            ++at_;
            return true;
        }
        return false;
    }
    void expect_symbol(std::string_view s) {
        if (!accept_symbol(s)) {
            throw CompileFault{
                peek().pos, "",
                "expected '" + std::string(s) + "'" +
                    (peek().kind == Token::Kind::end ? "" : " before '" + peek().text + "'")};
        }
    }

    // Nodes refer to each other by their index in out_.nodes_, so every child is added before the
    // parent that names it.
    int add(Node n) {
        out_.nodes_.push_back(std::move(n));
        return static_cast<int>(out_.nodes_.size()) - 1;
    }
    const Node& node(int i) const { return out_.nodes_[static_cast<std::size_t>(i)]; }

    // Counts the nesting of the recursive parse calls while in scope. parse_and and parse_relation
    // go without it because they are reached only through guarded calls.
    struct Depth {
        explicit Depth(KeyExprCompiler& c) : c_(c) {
            if (++c_.depth_ > kMaxNesting)
                throw CompileFault{c_.peek().pos, "", "expression nested too deeply"};
        }
        ~Depth() { --c_.depth_; }
        KeyExprCompiler& c_;
    };

    // Raises a type error at pos naming the operator or function and both types, e.g. ".AND. needs
    // a logical, not a text".
    void want(int n, Type t, std::size_t pos, const char* where) {
        if (node(n).type != t) {
            throw CompileFault{pos, "",
                               std::string(where) + " needs a " + type_name(t) + ", not a " +
                                   type_name(node(n).type)};
        }
    }

    int logical_node(Op op, int a, int b) {
        Node n;
        n.op = op;
        n.type = Type::logical;
        n.width = 1;
        n.a = a;
        n.b = b;
        return add(std::move(n));
    }

    // Lowest precedence: A .OR. B .AND. C groups as A .OR. (B .AND. C), because each side of .OR.
    // is parsed by parse_and. Chains are built left to right.
    int parse_or() {
        Depth d(*this);
        int left = parse_and();
        while (peek().kind == Token::Kind::dotword && peek().text == ".OR.") {
            const std::size_t pos = take().pos;
            const int right = parse_and();
            want(left, Type::logical, pos, ".OR.");
            want(right, Type::logical, pos, ".OR.");
            left = logical_node(Op::or_, left, right);
        }
        return left;
    }

    int parse_and() {
        int left = parse_not();
        while (peek().kind == Token::Kind::dotword && peek().text == ".AND.") {
            const std::size_t pos = take().pos;
            const int right = parse_not();
            want(left, Type::logical, pos, ".AND.");
            want(right, Type::logical, pos, ".AND.");
            left = logical_node(Op::and_, left, right);
        }
        return left;
    }

    // ! and .NOT. apply to a whole relation, so "!A = B" means .NOT. (A = B). They may repeat, as
    // in ".NOT. .NOT. X".
    int parse_not() {
        Depth d(*this);
        const std::size_t pos = peek().pos;
        if (accept_dotword(".NOT.") || accept_symbol("!")) {
            const int a = parse_not();
            want(a, Type::logical, pos, ".NOT.");
            return logical_node(Op::not_, a, -1);
        }
        return parse_relation();
    }

    // Only one relation is taken per level. After "A = B" returns, a further comparison symbol is
    // left over for run to refuse, so comparisons do not chain.
    int parse_relation() {
        const int left = parse_sum();
        static const struct {
            const char* sym;
            Op op;
        } rel[] = {{"=", Op::eq},  {"==", Op::exact_eq}, {"<>", Op::ne}, {"#", Op::ne},
                   {"!=", Op::ne}, {"<", Op::lt},        {">", Op::gt},  {"<=", Op::le},
                   {">=", Op::ge}, {"$", Op::contains}};
        if (peek().kind != Token::Kind::symbol) return left;
        for (const auto& r : rel) {
            if (peek().text != r.sym) continue;
            const std::size_t pos = take().pos;
            const int right = parse_sum();
            const Type lt = node(left).type;
            if (lt != node(right).type) {
                throw CompileFault{pos, "",
                                   std::string("cannot compare a ") + type_name(lt) + " with a " +
                                       type_name(node(right).type)};
            }
            if (r.op == Op::contains && lt != Type::text)
                throw CompileFault{pos, "", "$ needs texts"};
            // Logical operands compare only with =, == and the not-equal forms. Orderings are
            // refused here, and eval's logical comparison relies on that.
            if (lt == Type::logical && r.op != Op::eq && r.op != Op::exact_eq && r.op != Op::ne) {
                throw CompileFault{pos, "", "logical values only compare for equality"};
            }
            return logical_node(r.op, left, right);
        }
        return left;
    }

    // Widths follow the operand types. A 10-byte text plus a 5-byte text is 15 bytes, and numbers
    // of widths 8 and 10 with 2 and 0 decimals give width 10 with 2 decimals. A date plus or minus
    // a number stays a date, and so does a number plus a date. A date minus a date is a number of
    // the default width.
    int parse_sum() {
        Depth d(*this);
        int left = parse_unary();
        for (;;) {
            const bool plus = peek().kind == Token::Kind::symbol && peek().text == "+";
            const bool minus = peek().kind == Token::Kind::symbol && peek().text == "-";
            if (!plus && !minus) return left;
            const std::size_t pos = take().pos;
            const int right = parse_unary();
            const Node& a = node(left);
            const Node& b = node(right);
            Node n;
            n.op = plus ? Op::plus : Op::minus;
            n.a = left;
            n.b = right;
            if (a.type == Type::text && b.type == Type::text) {
                n.type = Type::text;
                n.width = a.width + b.width;
                if (n.width > 0xFFFF) throw CompileFault{pos, "", "text too long"};
            } else if (a.type == Type::number && b.type == Type::number) {
                n.type = Type::number;
                n.width = std::max(a.width, b.width);
                n.decimals = std::max(a.decimals, b.decimals);
            } else if (a.type == Type::date && b.type == Type::number) {
                n.type = Type::date;
                n.width = 8;
            } else if (plus && a.type == Type::number && b.type == Type::date) {
                n.type = Type::date;
                n.width = 8;
            } else if (!plus && a.type == Type::date && b.type == Type::date) {
                n.type = Type::number;
                n.width = kDefaultNumberWidth;
            } else {
                throw CompileFault{pos, "",
                                   std::string("cannot ") + (plus ? "add" : "subtract") + " a " +
                                       type_name(b.type) + (plus ? " to" : " from") + " a " +
                                       type_name(a.type)};
            }
            left = add(std::move(n));
        }
    }

    int parse_unary() {
        Depth d(*this);
        const std::size_t pos = peek().pos;
        if (accept_symbol("-")) {
            const int a = parse_unary();
            want(a, Type::number, pos, "-");
            // The negation copies its operand's node to keep its type, width and decimals, then
            // points back at it. The alias copied from a field operand is cleared, so only the
            // field node itself counts as naming another area.
            Node n = node(a);
            n.op = Op::negate;
            n.a = a;
            n.b = n.c = -1;
            n.alias.clear();
            return add(std::move(n));
        }
        if (accept_symbol("+")) {
            const int a = parse_unary();
            want(a, Type::number, pos, "+");
            // Unary plus adds no node; it only checks that its operand is a number.
            return a;
        }
        return parse_primary();
    }

    int parse_primary() {
        const Token t = take();
        switch (t.kind) {
            case Token::Kind::number: {
                double v = 0;
                const auto r = std::from_chars(t.text.data(), t.text.data() + t.text.size(), v);
                if (r.ec != std::errc()) throw CompileFault{t.pos, "", "bad number " + t.text};
                const auto dot = t.text.find('.');
                Node n;
                n.op = Op::number_lit;
                n.type = Type::number;
                n.decimals =
                    dot == std::string::npos ? 0 : static_cast<int>(t.text.size() - dot - 1);
                // The width is the literal's own length, plus one when it starts with a point,
                // since it is then shown with a leading zero. ".5" has width 3 and 1 decimal, and
                // "12.50" has width 5 and 2 decimals.
                n.width = static_cast<int>(t.text.size()) + (dot == 0 ? 1 : 0);
                n.literal = Value::number(v, n.decimals);
                return add(std::move(n));
            }
            case Token::Kind::text: {
                Node n;
                n.op = Op::text_lit;
                n.type = Type::text;
                n.width = static_cast<int>(t.text.size());
                n.literal = Value::text(t.text);
                return add(std::move(n));
            }
            case Token::Kind::dotword: {
                // ".T." and ".Y." are true and ".F." and ".N." are false. The operator dot-words
                // fall through to the unexpected-token fault.
                if (t.text != ".T." && t.text != ".F." && t.text != ".Y." && t.text != ".N.") break;
                Node n;
                n.op = Op::logical_lit;
                n.type = Type::logical;
                n.width = 1;
                n.literal = Value::logical(t.text == ".T." || t.text == ".Y.");
                return add(std::move(n));
            }
            case Token::Kind::symbol:
                // Parentheses only group: the inner node is returned as is, with no node of its
                // own.
                if (t.text == "(") {
                    const int inner = parse_or();
                    expect_symbol(")");
                    return inner;
                }
                break;
            case Token::Kind::ident:
                // An identifier is a function call when "(" follows, an alias when "->" follows
                // (ALIAS->FIELD), and otherwise a field of this table.
                if (accept_symbol("(")) return parse_call(t);
                if (accept_symbol("->")) {
                    const Token field = take();
                    if (field.kind != Token::Kind::ident)
                        throw CompileFault{field.pos, "", "field name expected after ->"};
                    return field_node(field, t.text);
                }
                return field_node(t, "");
            case Token::Kind::end:
                throw CompileFault{t.pos, "", "expression ends too early"};
        }
        throw CompileFault{t.pos, "", "unexpected '" + t.text + "'"};
    }

    int field_node(const Token& t, const std::string& alias) {
        const RecordSource* area = &layout_;
        std::string asked;
        // FIELD and _FIELD as aliases mean this table itself. Any other alias must be an area that
        // layout_ relates to, and it is kept on the node so that eval looks up the same area again
        // for each record.
        if (!alias.empty() && alias != "FIELD" && alias != "_FIELD") {
            area = layout_.related(alias);
            if (area == nullptr) throw CompileFault{t.pos, alias, "unknown alias " + alias};
            asked = alias;
        }
        const std::optional<int> index = area->field_index(t.text);
        if (!index) throw CompileFault{t.pos, t.text, "unknown field " + t.text};
        Node n;
        n.op = Op::field;
        n.field = *index;
        n.alias = asked;
        n.width = area->field_width(*index);
        // Only C, N, F, D and L fields can be keyed; any other type is refused.
        switch (area->field_type(*index)) {
            case 'C':
                n.type = Type::text;
                break;
            case 'N':
            case 'F':
                n.type = Type::number;
                n.decimals = area->field_decimals(*index);
                break;
            case 'D':
                n.type = Type::date;
                n.width = 8;
                break;
            case 'L':
                n.type = Type::logical;
                n.width = 1;
                break;
            default:
                throw CompileFault{t.pos, t.text, "field " + t.text + " cannot be part of a key"};
        }
        if (n.width < 0) throw CompileFault{t.pos, t.text, "field " + t.text + " has no width"};
        return add(std::move(n));
    }

    // A whole number written in the expression (STR widths, SUBSTR positions): keys have
    // a fixed size, so these cannot come from the record.
    int constant(int arg, std::size_t pos, const char* what) {
        const Node& n = node(arg);
        // Accepts a written number or a negated one such as -3. Anything read from the record is
        // refused, because the key's width would then depend on it.
        const bool literal =
            n.op == Op::number_lit || (n.op == Op::negate && node(n.a).op == Op::number_lit);
        if (!literal)
            throw CompileFault{pos, "", std::string(what) + " must be a number written in the key"};
        const double v =
            n.op == Op::negate ? -node(n.a).literal.as_number() : n.literal.as_number();
        // The bound keeps the cast to int in range; a fraction is cut toward zero.
        if (v < -1e6 || v > 1e6) throw CompileFault{pos, "", std::string(what) + " out of range"};
        return static_cast<int>(v);
    }

    int parse_call(const Token& name) {
        Depth d(*this);
        std::vector<int> args;
        std::vector<std::size_t> pos;
        // All arguments are parsed before the name is looked up, so a fault inside an argument is
        // reported ahead of an unknown function name.
        if (!accept_symbol(")")) {
            for (;;) {
                pos.push_back(peek().pos);
                args.push_back(parse_or());
                if (accept_symbol(")")) break;
                expect_symbol(",");
            }
        }
        const std::optional<Fn> fn = function_named(name.text);
        if (!fn) throw CompileFault{name.pos, name.text, "unknown function " + name.text};
        auto arity = [&](std::size_t lo, std::size_t hi) {
            if (args.size() < lo || args.size() > hi) {
                throw CompileFault{
                    name.pos, name.text,
                    name.text + " with " + std::to_string(args.size()) + " arguments"};
            }
        };
        Node n;
        switch (*fn) {
            case Fn::dtos:
                arity(1, 1);
                want(args[0], Type::date, pos[0], "DTOS");
                n.op = Op::dtos;
                n.type = Type::text;
                n.width = 8;
                break;
            case Fn::descend: {
                arity(1, 1);
                const Node& a = node(args[0]);
                n.op = Op::descend;
                n.type = Type::text;
                // DESCEND gives the byte form of its argument, so its width is that of the
                // argument's key bytes: 8 for a date and 1 for a logical.
                n.width = a.type == Type::date ? 8 : (a.type == Type::logical ? 1 : a.width);
                break;
            }
            case Fn::str: {
                arity(1, 3);
                want(args[0], Type::number, pos[0], "STR");
                n.op = Op::str;
                n.type = Type::text;
                const Node& a = node(args[0]);
                // STR(AMT) on an N field of width 8 with 2 decimals keeps width 8 and 2 decimals.
                // STR(AMT, 5) gives width 5 and 0 decimals, and STR(AMT, 5, 1) gives width 5 and 1
                // decimal. A negative decimals argument ends up as 0.
                n.width = args.size() > 1 ? constant(args[1], pos[1], "STR width") : a.width;
                n.decimals = args.size() > 2 ? constant(args[2], pos[2], "STR decimals")
                                             : (args.size() > 1 ? 0 : a.decimals);
                // The STR width must give a key between 1 byte and the longest index key; the
                // fault points at the width argument when there is one.
                if (n.width < 1 || n.width > kNtxMaxKeySize)
                    throw CompileFault{pos.size() > 1 ? pos[1] : name.pos, "",
                                       "STR width out of range"};
                n.decimals = std::max(n.decimals, 0);
                break;
            }
            case Fn::recno:
                arity(0, 0);
                n.op = Op::recno;
                n.type = Type::number;
                n.width = kDefaultNumberWidth;
                break;
            case Fn::upper:
                arity(1, 1);
                want(args[0], Type::text, pos[0], "UPPER");
                n.op = Op::upper;
                n.type = Type::text;
                n.width = node(args[0]).width;
                break;
            case Fn::substr: {
                arity(2, 3);
                want(args[0], Type::text, pos[0], "SUBSTR");
                const int width = node(args[0]).width;
                int start = constant(args[1], pos[1], "SUBSTR start");
                // From the end when negative; 0 counts as the first byte.
                start = start < 0 ? std::max(0, width + start) : std::max(0, start - 1);
                start = std::min(start, width);
                // Worked example for a 10-byte text: SUBSTR(X, 4) starts at offset 3 with length
                // 7, and SUBSTR(X, -3) starts at offset 7, the last 3 bytes. SUBSTR(X, 4, 20) is
                // clamped to length 7, and SUBSTR(X, 15) starts at offset 10 with length 0.
                int len =
                    args.size() > 2 ? constant(args[2], pos[2], "SUBSTR length") : width - start;
                len = std::clamp(len, 0, width - start);
                n.op = Op::substr;
                n.type = Type::text;
                n.start = start;
                n.width = len;
                break;
            }
            case Fn::iif: {
                arity(3, 3);
                want(args[0], Type::logical, pos[0], "IIF");
                const Node& a = node(args[1]);
                const Node& b = node(args[2]);
                if (a.type != b.type) {
                    throw CompileFault{pos[2], "",
                                       std::string("IIF branches of types ") + type_name(a.type) +
                                           " and " + type_name(b.type)};
                }
                n.op = Op::iif;
                n.type = a.type;
                // The result takes the wider branch's width, so the key has one size whichever
                // branch a record takes.
                n.width = std::max(a.width, b.width);
                n.decimals = std::max(a.decimals, b.decimals);
                break;
            }
        }
        // Argument slots that are not used hold -1.
        n.a = !args.empty() ? args[0] : -1;
        n.b = args.size() > 1 ? args[1] : -1;
        n.c = args.size() > 2 ? args[2] : -1;
        return add(std::move(n));
    }

    std::vector<Token> tokens_;
    std::size_t at_ = 0;
    int depth_ = 0;
    const RecordSource& layout_;
    KeyExpr& out_;
};

// Compiles into a fresh KeyExpr and records the text before anything can fail. A CompileFault
// becomes a KeyExprError with its position and name. Any other standard exception, including one
// from KeyPlan::make, becomes one at position 0.
KeyExprResult KeyExpr::compile(std::string_view text, const RecordSource& layout) {
    KeyExpr expr;
    expr.text_ = std::string(text);
    try {
        // The length limit is checked before tokenizing; the fault points just past the allowed
        // length.
        if (text.size() > kNtxMaxKeyText) {
            throw CompileFault{kNtxMaxKeyText, "",
                               "longer than " + std::to_string(kNtxMaxKeyText) + " characters"};
        }
        KeyExprCompiler(text, layout, expr).run();
        // names_areas_ becomes true when any node carries an alias other than this table's own.
        for (const Node& n : expr.nodes_) expr.names_areas_ = expr.names_areas_ || !n.alias.empty();
        // key and key_into check plan_ for null and then evaluate the node tree instead.
        expr.plan_ = KeyPlan::make(expr, layout);
    } catch (const CompileFault& f) {
        return KeyExprError{std::string(text), f.position, f.name, f.what};
    } catch (const std::exception& e) {
        return KeyExprError{std::string(text), 0, "", e.what()};
    }
    return expr;
}

namespace {

// Pads with blanks or cuts to exactly width bytes; a negative width gives an empty string.
std::string fit(std::string s, int width) {
    s.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
    return s;
}

// Compares bytes as unsigned, so bytes above 127 order after plain ASCII letters.
bool text_less(const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return static_cast<unsigned char>(x) < static_cast<unsigned char>(y);
    });
}

// -1, 0, 1 in the system's text order: equal when a begins with b.
int compare_text(const std::string& a, const std::string& b) {
    // This makes "=" a prefix test: "ABCD" = "AB" is true, but "AB" = "ABCD" is false, since "AB"
    // orders before "ABCD". Only "==" compares whole strings.
    if (begins_with(a, b)) return 0;
    return text_less(a, b) ? -1 : 1;
}

}  // namespace

// Gives a value its key bytes in the shape of the node that produced it. Text is fitted to the
// node width, numbers become right-aligned text of its width and decimals, dates become yyyymmdd
// and logicals T or F. A nil value becomes blanks of the node's width.
std::string KeyExpr::bytes_of(const Value& v, const Node& shape) const {
    switch (v.type()) {
        case Value::Type::text:
            return fit(v.as_text(), shape.width);
        case Value::Type::number:
            return number_text(v.as_number(), shape.width, shape.decimals);
        case Value::Type::date:
            return format_yyyymmdd(v.as_date());
        case Value::Type::logical:
            return v.as_logical() ? "T" : "F";
        case Value::Type::nil:
            break;
    }
    return std::string(static_cast<std::size_t>(std::max(shape.width, 0)), ' ');
}

// Walks the node tree from index for one record, recursing into the children as each operator
// needs them.
Value KeyExpr::eval(int index, const RecordSource& rec) const {
    const Node& n = nodes_[static_cast<std::size_t>(index)];
    auto text = [&](int i) { return eval(i, rec).as_text(); };
    auto number = [&](int i) { return eval(i, rec).as_number(); };
    auto truth = [&](int i) { return eval(i, rec).as_logical(); };
    switch (n.op) {
        case Op::field: {
            const RecordSource* area = n.alias.empty() ? &rec : rec.related(n.alias);
            // When the related area cannot be found for this record the value is nil, and the
            // fallbacks below give blanks, zero, an empty date or false instead.
            Value v = area != nullptr ? area->field_value(n.field) : Value();
            switch (n.type) {
                case Type::text:
                    // Text fields are fitted to the node width, so every record gives values of
                    // one length.
                    return Value::text(fit(v.is_text() ? v.as_text() : std::string(), n.width));
                case Type::number:
                    return v.is_number() ? v : Value::number(0, n.decimals);
                case Type::date:
                    return v.is_date() ? v : Value::empty_date();
                case Type::logical:
                    return v.is_logical() ? v : Value::logical(false);
            }
            return v;
        }
        case Op::text_lit:
        case Op::number_lit:
        case Op::logical_lit:
            return n.literal;
        case Op::recno:
            // The record number has 0 decimals and is formatted at the default width the compiler
            // gave RECNO().
            return Value::number(rec.recno(), 0);
        case Op::plus:
        case Op::minus: {
            const Value a = eval(n.a, rec);
            const Value b = eval(n.b, rec);
            if (n.type == Type::text) {
                if (n.op == Op::plus) return Value::text(a.as_text() + b.as_text());
                // Text minus text moves the left side's trailing blanks to the end.
                std::string s = rtrim(a.as_text()) + b.as_text();
                // Example: "AB  " minus "CD" gives "ABCD  ", still 6 bytes wide.
                return Value::text(fit(std::move(s), n.width));
            }
            if (n.type == Type::date) {
                // The date may stand on either side, since a number plus a date is also allowed; k
                // is the number of days added or taken away.
                const bool date_left = a.is_date();
                const std::int32_t d = date_left ? a.as_date() : b.as_date();
                const double k = date_left ? b.as_number() : a.as_number();
                const double r = d + (n.op == Op::plus ? k : -k);
                // Days before year 1 or after 9999 are no date a field can hold.
                if (d == kEmptyDate || !(r >= kFirstDate && r <= kLastDate))
                    return Value::empty_date();
                return Value::date(static_cast<std::int32_t>(r));
            }
            if (a.is_date()) {
                // A difference involving an empty date is 0 rather than a large count of days.
                const bool empty = a.as_date() == kEmptyDate || b.as_date() == kEmptyDate;
                return Value::number(empty ? 0 : a.as_date() - b.as_date(), 0);
            }
            const double r =
                n.op == Op::plus ? a.as_number() + b.as_number() : a.as_number() - b.as_number();
            // Sums and differences carry the node's decimals, the larger of the two operands'.
            return Value::number(r, n.decimals);
        }
        case Op::negate:
            return Value::number(-number(n.a), n.decimals);
        case Op::dtos:
            return Value::text(format_yyyymmdd(eval(n.a, rec).as_date()));
        case Op::descend: {
            std::string s = bytes_of(eval(n.a, rec), nodes_[static_cast<std::size_t>(n.a)]);
            // Each byte c becomes (256 - c) mod 256, which reverses the order of nonzero bytes.
            // 'A' (65) becomes 191 and 'B' (66) becomes 190, so keys sort in reverse; a zero byte
            // stays zero.
            for (char& c : s) c = static_cast<char>((256 - static_cast<unsigned char>(c)) & 0xFF);
            return Value::text(std::move(s));
        }
        case Op::str:
            // STR formats with the width and decimals fixed at compile time, whatever the
            // operand's own.
            return Value::text(number_text(number(n.a), n.width, n.decimals));
        case Op::upper:
            return Value::text(upper_az(text(n.a)));
        case Op::substr: {
            const std::string s = text(n.a);
            // start is clamped to the text's size so substr cannot throw, and fit pads a short
            // remainder with blanks to the node width.
            return Value::text(
                fit(s.substr(std::min<std::size_t>(static_cast<std::size_t>(n.start), s.size())),
                    n.width));
        }
        case Op::iif: {
            Value v = eval(truth(n.a) ? n.b : n.c, rec);
            // A text branch shorter than the other is padded to the node width.
            if (n.type == Type::text) return Value::text(fit(v.as_text(), n.width));
            return v;
        }
        case Op::eq:
        case Op::exact_eq:
        case Op::ne:
        case Op::lt:
        case Op::gt:
        case Op::le:
        case Op::ge:
        case Op::contains: {
            const Value a = eval(n.a, rec);
            const Value b = eval(n.b, rec);
            int c = 0;
            switch (a.type()) {
                case Value::Type::text:
                    // For $, contains is called with the right operand first and the left operand
                    // second.
                    if (n.op == Op::contains)
                        return Value::logical(contains(b.as_text(), a.as_text()));
                    if (n.op == Op::exact_eq) return Value::logical(a.as_text() == b.as_text());
                    // Plain = and the orderings use compare_text, so equality here is the prefix
                    // test described above.
                    c = compare_text(a.as_text(), b.as_text());
                    break;
                case Value::Type::number:
                    c = a.as_number() < b.as_number() ? -1
                                                      : (a.as_number() > b.as_number() ? 1 : 0);
                    break;
                case Value::Type::date:
                    c = a.as_date() < b.as_date() ? -1 : (a.as_date() > b.as_date() ? 1 : 0);
                    break;
                case Value::Type::logical:
                    // Logicals give only 0 or 1, which is enough because the compiler allows only
                    // equality tests on them.
                    c = a.as_logical() == b.as_logical() ? 0 : 1;
                    break;
                // A nil operand compares as equal.
                case Value::Type::nil:
                    break;
            }
            switch (n.op) {
                case Op::eq:
                case Op::exact_eq:
                    return Value::logical(c == 0);
                case Op::ne:
                    return Value::logical(c != 0);
                case Op::lt:
                    return Value::logical(c < 0);
                case Op::gt:
                    return Value::logical(c > 0);
                case Op::le:
                    return Value::logical(c <= 0);
                case Op::ge:
                    return Value::logical(c >= 0);
                default:
                    break;
            }
            return Value::logical(false);
        }
        case Op::and_:
            // The right side is evaluated only when needed, as with C++ && and ||.
            return Value::logical(truth(n.a) && truth(n.b));
        case Op::or_:
            return Value::logical(truth(n.a) || truth(n.b));
        case Op::not_:
            return Value::logical(!truth(n.a));
    }
    return Value();
}

Value KeyExpr::evaluate(const RecordSource& record) const {
    return eval(root_, record);
}

std::string KeyExpr::key(const RecordSource& record) const {
    // With a plan, a blank buffer of the key size is filled by key_into; otherwise the key comes
    // from evaluating the tree.
    if (plan_ != nullptr) {
        std::string k(static_cast<std::size_t>(key_size_), ' ');
        key_into(record, k.data());
        return k;
    }
    return evaluated_key(record);
}

// The evaluated path writes key_size_ bytes, as evaluated_key resizes to that.
void KeyExpr::key_into(const RecordSource& record, char* out) const {
    if (plan_ != nullptr) {
        const std::string_view bytes = record.record_bytes();
        // The plan reads fields straight from the raw record bytes, so it is used only when their
        // length matches the record length it was made for; any other record goes through
        // evaluation.
        if (bytes.size() == plan_->record_length()) {
            plan_->key(*this, bytes, record, out);
            return;
        }
    }
    const std::string k = evaluated_key(record);
    std::memcpy(out, k.data(), k.size());
}

std::string KeyExpr::evaluated_key(const RecordSource& record) const {
    const Node& shape = nodes_[static_cast<std::size_t>(root_)];
    std::string k = bytes_of(eval(root_, record), shape);
    // Pads or cuts the formatted root value to the key size fixed at compile time.
    k.resize(static_cast<std::size_t>(key_size_), ' ');
    return k;
}

std::string KeyExpr::node_bytes(int node, const RecordSource& record) const {
    return bytes_of(eval(node, record), nodes_[static_cast<std::size_t>(node)]);
}

// Builds key bytes from a given value rather than from a record. A text is only cut to the key
// size, never padded, so a shorter text gives a shorter key. Other values are formatted in the
// root's shape, using the key's own size and decimals.
std::string KeyExpr::key_of(const Value& value) const {
    if (value.is_text()) {
        const std::string& s = value.as_text();
        return s.substr(0, static_cast<std::size_t>(key_size_));
    }
    Node shape = nodes_[static_cast<std::size_t>(root_)];
    shape.width = key_size_;
    shape.decimals = key_decimals_;
    return bytes_of(value, shape);
}

}  // namespace vq5::table
