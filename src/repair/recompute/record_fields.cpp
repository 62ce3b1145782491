/*
 * field() finds a field's position in the table once and marks it keyed when any open index key
 * names it. Reads return the raw stored value, or the kind's empty value when the field is absent
 * or the stored value has another kind. Writes first compare with the current value. A keyed field
 * is written through the area, any other straight to the table. The shared WriteFault keeps only
 * the first failure. Text writes pad or cut to the field width, using a stack buffer up to
 * kStackField bytes.
 */
#include "repair/recompute/record_fields.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/runtime/text.h"

namespace vq5::repair::recompute {

namespace {

// Whether the key text names the field as one of its words (any letter case).
bool key_reads(std::string_view key, std::string_view field) {
    // Splits the key into runs of letters, digits and underscores; for example "MAG+UPPER(INDEKS)"
    // gives MAG, UPPER and INDEKS, so "indeks" matches.
    std::size_t i = 0;
    while (i < key.size()) {
        const auto word = [](char c) {
            return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_';
        };
        if (!word(key[i])) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < key.size() && word(key[j])) ++j;
        const std::string_view w = key.substr(i, j - i);
        // The length test makes the whole word count, so a key word INDEKS2 does not match field
        // INDEKS.
        if (w.size() == field.size() &&
            std::equal(w.begin(), w.end(), field.begin(), [](char a, char b) {
                return std::toupper(static_cast<unsigned char>(a)) ==
                       std::toupper(static_cast<unsigned char>(b));
            })) {
            return true;
        }
        i = j;
    }
    return false;
}

// Field texts longer than this are written through a text of their own (headers and items
// created now and then, never per line).
constexpr std::size_t kStackField = 256;

}  // namespace

FieldRef RecordFields::field(std::string_view name) const {
    FieldRef f;
    if (!area_ || !area_->in_use()) return f;
    const std::optional<int> i = area_->table().field_index(name);
    // An unknown name leaves index -1, which makes the reference false and every read and write a
    // no-op.
    if (!i) return f;
    f.index = *i;
    // Index numbers run from 1 through index_count().
    for (int k = 1; k <= area_->index_count(); ++k) {
        if (key_reads(area_->index_key(k), name)) f.keyed = true;
    }
    return f;
}

double RecordFields::num(FieldRef f) const {
    if (!f || !area_->in_use()) return 0;
    const Value v = area_->table().get(f.index);
    // A stored value that is not a number reads as 0.
    return v.is_number() ? v.as_number() : 0;
}

std::string_view RecordFields::text(FieldRef f) const {
    if (!f || !area_->in_use()) return {};
    return area_->table().raw_field(f.index);
}

JulianDay RecordFields::date(FieldRef f) const {
    if (!f || !area_->in_use()) return kEmptyDate;
    const Value v = area_->table().get(f.index);
    return v.is_date() ? v.as_date() : kEmptyDate;
}

bool RecordFields::blank(FieldRef f) const {
    return is_blank(text(f));
}

void RecordFields::note(const table::Status& s) {
    // Later failures are dropped, so the message names the first failed write of the run.
    if (s.ok() || !fault_ || fault_->failed) return;
    fault_->failed = true;
    fault_->message = s.error().message();
}

// A write that changes nothing is left out: an unchanged key costs no index work, and a
// field keeps the bytes another program wrote.
void RecordFields::put_num(FieldRef f, double v) {
    if (!writable(f) || num(f) == v) return;
    const Value value = Value::number(v);
    note(f.keyed ? area_->set(f.index, value) : area_->table().set(f.index, value));
}

void RecordFields::put_date(FieldRef f, JulianDay d) {
    if (!writable(f) || date(f) == d) return;
    const Value value = Value::date(d);
    note(f.keyed ? area_->set(f.index, value) : area_->table().set(f.index, value));
}

void RecordFields::put_text(FieldRef f, std::string_view v) {
    if (!writable(f)) return;
    const table::Field& field = area_->table().field(f.index);
    const std::size_t width = static_cast<std::size_t>(field.width);
    // Only character fields take text; a write to any other type is ignored.
    if (field.type != 'C') return;
    if (width > kStackField) {
        const std::string padded = pad_right(v, width);
        copy_raw(f, padded);
        return;
    }
    char bytes[kStackField];
    // Too long a text is cut and a short one is padded with blanks; for width 10 and "ABC", 3
    // bytes are copied and 7 blanks follow.
    const std::size_t n = std::min(width, v.size());
    std::memcpy(bytes, v.data(), n);
    std::memset(bytes + n, ' ', width - n);
    copy_raw(f, std::string_view(bytes, width));
}

void RecordFields::copy_raw(FieldRef f, std::string_view bytes) {
    if (!writable(f) || text(f) == bytes) return;
    note(f.keyed ? area_->set_raw(f.index, bytes) : area_->table().set_raw(f.index, bytes));
}

bool is_blank(std::string_view t) {
    return t.find_first_not_of(' ') == std::string_view::npos;
}

bool has_text(std::string_view text, std::string_view part) {
    // An empty part counts as absent here, although std::string_view::find would find it at 0.
    return !part.empty() && text.find(part) != std::string_view::npos;
}

std::string_view rtrimmed(std::string_view t) {
    const std::size_t end = t.find_last_not_of(' ');
    // A text of blanks gives an empty view; "AB  " gives "AB".
    return end == std::string_view::npos ? std::string_view() : t.substr(0, end + 1);
}

}  // namespace vq5::repair::recompute
