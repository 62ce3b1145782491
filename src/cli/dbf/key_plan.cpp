#include "cli/dbf/key_plan.h"

#include <cstring>

#include "platform/runtime/date.h"
#include "platform/runtime/text.h"

namespace vq5::dbf_tool {

namespace {

bool is_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The field name of a term that is a bare name, else empty.
std::string bare_name(std::string_view term) {
    if (term.empty()) return {};
    for (char c : term)
        if (!is_name_char(c)) return {};
    return std::string(term);
}

}  // namespace

std::optional<KeyPlan> KeyPlan::make(std::string_view key_text, const table::Table& table) {
    KeyPlan plan;
    std::size_t start = 0;
    while (start <= key_text.size()) {
        std::size_t plus = key_text.find('+', start);
        if (plus == std::string_view::npos) plus = key_text.size();
        const std::string term = trim(key_text.substr(start, plus - start));
        start = plus + 1;

        bool date = false;
        std::string name = bare_name(term);
        const std::string upper = upper_az(term);
        if (name.empty() && upper.size() > 6 && upper.compare(0, 4, "DTOS") == 0 &&
            upper.back() == ')') {
            const std::string inner = trim(std::string_view(term).substr(4));
            if (inner.size() > 2 && inner.front() == '(') {
                name = bare_name(trim(std::string_view(inner).substr(1, inner.size() - 2)));
                date = true;
            }
        }
        if (name.empty()) return std::nullopt;
        const std::optional<int> index = table.field_index(name);
        if (!index) return std::nullopt;
        const table::Field& f = table.field(*index);
        if (f.type != (date ? 'D' : 'C')) return std::nullopt;
        plan.parts_.push_back(
            {static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width), date});
        plan.key_size_ += static_cast<std::size_t>(f.width);
    }
    if (plan.parts_.empty()) return std::nullopt;
    return plan;
}

bool KeyPlan::key(std::string_view record, char* out) const {
    for (const Part& p : parts_) {
        const char* bytes = record.data() + p.offset;
        if (p.date) {
            // DTOS gives the field's own bytes only for a real date or a blank field.
            const std::string_view d(bytes, p.width);
            const std::optional<JulianDay> day = parse_yyyymmdd(d);
            if (!day || (*day == kEmptyDate && d != "        ")) return false;
        }
        std::memcpy(out, bytes, p.width);
        out += p.width;
    }
    return true;
}

}  // namespace vq5::dbf_tool
