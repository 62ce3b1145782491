/*
 * Splits a key expression at top-level '+' and matches each term against three shapes: a text
 * field, DTOS of a date field, or an IIF choosing between a text field and a literal. make places
 * the parts end to end in the key. It merges text and date parts whose record bytes and key
 * positions both run on into single copies, and lists choices apart. key copies those ranges and
 * then fills each choice, after checking the date fields unless told they are sound. Any term of
 * another shape makes make return nullopt.
 */
#include "cli/dbf/key_plan.h"

#include <cstdint>
#include <cstring>

#include "cli/dbf/field_check.h"
#include "cli/dbf/same_bytes.h"
#include "cli/dbf/table_check.h"
#include "platform/runtime/text.h"

namespace vq5::dbf_tool {

namespace {

bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The field name of a term that is a bare name, else empty.
std::string bare_name(std::string_view term) {
    // An empty term, as a trailing '+' leaves, has no name either, so make fails on it.
    if (term.empty()) return {};
    for (char c : term)
        if (!is_name_char(c)) return {};
    return std::string(term);
}

char closing_quote(char c) {
    switch (c) {
        case '"':
        case '\'':
            return c;
        case '[':
            return ']';
        default:
            return 0;
    }
}

// The text of a term that is one quoted literal ("x", 'x' or [x]).
std::optional<std::string> literal_text(std::string_view term) {
    // Fewer than two characters cannot hold both quotes.
    if (term.size() < 2) return std::nullopt;
    const char close = closing_quote(term.front());
    if (close == 0 || term.back() != close) return std::nullopt;
    const std::string_view inner = term.substr(1, term.size() - 2);
    // A closing quote inside means the term is more than one literal: "a"+"b" begins and ends with
    // a quote but is two.
    if (inner.find(close) != std::string_view::npos) return std::nullopt;
    return std::string(inner);
}

// Splits at `separator` where it stands outside quotes and parentheses; nullopt when the
// quotes or parentheses do not close.
std::optional<std::vector<std::string>> split_outside(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Separators inside quotes are passed over by jumping to the closing quote; '[' counts as
        // a quote here, so bracketed text never changes the depth.
        if (const char close = closing_quote(c)) {
            const std::size_t end = text.find(close, i + 1);
            if (end == std::string_view::npos) return std::nullopt;
            i = end;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')') {
            // A ')' with nothing open, as in "a)+(b", fails at once even though the counts would
            // balance later.
            if (--depth < 0) return std::nullopt;
        } else if (c == separator && depth == 0) {
            // Pieces are trimmed, so "rd + nrd" gives "rd" and "nrd".
            pieces.push_back(trim(text.substr(start, i - start)));
            start = i + 1;
        }
    }
    if (depth != 0) return std::nullopt;
    pieces.push_back(trim(text.substr(start)));
    return pieces;
}

// The inside of NAME( ... ) when the term is a call of that function (any letter case).
std::optional<std::string> call_of(std::string_view term, std::string_view name) {
    // The name is matched on an upper-cased copy, but the inside is cut from the original term, so
    // literal case is kept; "dtos (data)" gives "data".
    const std::string upper = upper_az(term);
    if (upper.size() < name.size() + 2 || upper.compare(0, name.size(), name) != 0 ||
        upper.back() != ')')
        return std::nullopt;
    const std::string rest = trim(term.substr(name.size()));
    if (rest.size() < 2 || rest.front() != '(') return std::nullopt;
    return trim(std::string_view(rest).substr(1, rest.size() - 2));
}

// The field of that name and type, when the table has it.
const table::Field* field_of(std::string_view term, char type, const table::Table& table) {
    const std::string name = bare_name(term);
    if (name.empty()) return nullptr;
    const std::optional<int> index = table.field_index(name);
    if (!index) return nullptr;
    const table::Field& f = table.field(*index);
    // A field of another type gives nullptr too, so a numeric field used as a bare term makes the
    // plan fail instead of being copied as text.
    return f.type == type ? &f : nullptr;
}

// Copies a few bytes without a call: most key parts are a handful of bytes.
void copy_short(char* to, const char* from, std::size_t n) {
    // Two overlapping copies of a fixed size cover any length in the range: for n = 10, bytes 0 to
    // 7 and then bytes 2 to 9.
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

}  // namespace

std::optional<KeyPlan::Part> KeyPlan::make_part(std::string_view term, const table::Table& table) {
    auto field_bytes = [](const table::Field& f) {
        Bytes b;
        b.offset = static_cast<std::size_t>(f.offset);
        b.width = static_cast<std::size_t>(f.width);
        return b;
    };
    Part part;
    // A bare name is tried as a text field first; a term with any other character fails field_of
    // and falls through to the calls.
    if (const table::Field* f = field_of(term, 'C', table)) {
        part.kind = Part::Kind::text;
        part.bytes = field_bytes(*f);
        part.width = part.bytes.width;
        return part;
    }
    if (const std::optional<std::string> inner = call_of(term, "DTOS")) {
        const table::Field* f = field_of(*inner, 'D', table);
        if (f == nullptr) return std::nullopt;
        part.kind = Part::Kind::date;
        part.bytes = field_bytes(*f);
        part.width = part.bytes.width;
        return part;
    }
    const std::optional<std::string> inner = call_of(term, "IIF");
    if (!inner) return std::nullopt;
    const std::optional<std::vector<std::string>> args = split_outside(*inner, ',');
    if (!args || args->size() != 3) return std::nullopt;

    // The condition: a text field, '=' or '==', a literal.
    const std::string& condition = (*args)[0];
    const std::size_t eq = condition.find('=');
    if (eq == std::string::npos) return std::nullopt;
    // A second '=' right after the first marks the exact test, and the literal is then read after
    // both characters.
    part.exact = eq + 1 < condition.size() && condition[eq + 1] == '=';
    const table::Field* tested = field_of(trim(condition.substr(0, eq)), 'C', table);
    const std::optional<std::string> compared =
        literal_text(trim(condition.substr(eq + (part.exact ? 2 : 1))));
    if (tested == nullptr || !compared) return std::nullopt;
    part.kind = Part::Kind::choice;
    part.bytes = field_bytes(*tested);
    part.compared = *compared;

    // Each branch a text field or a literal.
    auto branch = [&](const std::string& text) -> std::optional<Bytes> {
        if (const table::Field* f = field_of(text, 'C', table)) return field_bytes(*f);
        std::optional<std::string> fixed = literal_text(text);
        if (!fixed) return std::nullopt;
        Bytes b;
        b.width = fixed->size();
        b.fixed = std::move(*fixed);
        b.literal = true;
        return b;
    };
    const std::optional<Bytes> yes = branch((*args)[1]);
    const std::optional<Bytes> no = branch((*args)[2]);
    if (!yes || !no) return std::nullopt;
    part.yes = *yes;
    part.no = *no;
    // The part is as wide as its wider branch: a one-byte "A" against a two-byte field gives a
    // two-byte part, and the shorter branch is padded when stored.
    part.width = std::max(yes->width, no->width);
    return part;
}

std::optional<KeyPlan> KeyPlan::make(std::string_view key_text, const table::Table& table) {
    const std::optional<std::vector<std::string>> terms = split_outside(key_text, '+');
    if (!terms) return std::nullopt;
    KeyPlan plan;
    for (const std::string& term : *terms) {
        std::optional<Part> part = make_part(term, table);
        if (!part) return std::nullopt;
        // DTOS gives the field's own bytes only for an eight-byte date field.
        if (part->kind == Part::Kind::date && part->width != 8) return std::nullopt;
        // Parts follow one another: widths 8, 3 and 6 start at 0, 8 and 11, and the key is 17
        // bytes.
        part->at = plan.key_size_;
        plan.key_size_ += part->width;
        plan.parts_.push_back(std::move(*part));
    }
    if (plan.parts_.empty()) return std::nullopt;
    for (std::size_t i = 0; i < plan.parts_.size(); ++i) {
        const Part& p = plan.parts_[i];
        if (p.kind == Part::Kind::choice) {
            plan.choices_.push_back(i);
            continue;
        }
        if (p.kind == Part::Kind::date) plan.dates_.push_back(p.bytes.offset);
        Copy* last = plan.copies_.empty() ? nullptr : &plan.copies_.back();
        // Copies merge only when both the record offsets and the key positions run on. Fields at
        // record offsets 1 and 4, of widths 3 and 5, placed at key positions 0 and 3, become one
        // 8-byte copy.
        if (last != nullptr && last->from + last->length == p.bytes.offset &&
            last->to + last->length == p.at) {
            last->length += p.width;
        } else {
            plan.copies_.push_back({p.bytes.offset, p.at, p.width});
        }
    }
    return plan;
}

bool KeyPlan::key(std::string_view record, char* out, bool dates_sound) const {
    const char* bytes = record.data();
    if (!dates_sound) {
        // DTOS gives the field's own bytes only for a real date or a blank field.
        for (std::size_t at : dates_)
            if (!is_date_text(std::string_view(bytes + at, 8))) return false;
    }
    for (const Copy& c : copies_) copy_short(out + c.to, bytes + c.from, c.length);
    // Choices are written after the copies, into key ranges that no copy touches.
    for (std::size_t i : choices_) {
        const Part& p = parts_[i];
        const std::size_t n = p.compared.size();
        const char* field = bytes + p.bytes.offset;
        // With '=' the field only has to be at least as wide as the text and begin with it; with
        // '==' its width must equal the text length. So r_p="P" on a one-byte field holding P
        // picks the yes branch.
        const bool chosen = (p.exact ? n == p.bytes.width : n <= p.bytes.width) &&
                            same_bytes(field, p.compared.data(), n);
        const Bytes& b = chosen ? p.yes : p.no;
        store_key(
            out + p.at,
            b.literal ? std::string_view(b.fixed) : std::string_view(bytes + b.offset, b.width),
            p.width);
    }
    return true;
}

}  // namespace vq5::dbf_tool
