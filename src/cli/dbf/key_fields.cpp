/*
 * Scans a key expression once, left to right, skipping quoted text, dotted words such as .AND.,
 * and numbers, and collecting the remaining words that are not function names. A word followed by
 * -> becomes the pending alias instead. The next word is kept only when no alias precedes it, or
 * when that alias is FIELD or _FIELD. Any other token clears nothing and is stepped over one
 * character at a time.
 */
#include "cli/dbf/key_fields.h"

#include <algorithm>

#include "platform/runtime/text.h"

namespace vq5::dbf_tool {

namespace {

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

std::vector<std::string> key_field_names(std::string_view text) {
    std::vector<std::string> names;
    auto add = [&](std::string name) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(std::move(name));
    };
    std::string pending_alias;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skip_blanks = [&](std::size_t at) {
        while (at < n && text[at] == ' ') ++at;
        return at;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\'' || c == '"' || c == '[') {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = text.find(close, i + 1);
            // A quote that never closes takes the rest of the text with it.
            i = end == std::string_view::npos ? n : end + 1;
        } else if (c == '.' && i + 1 < n && is_letter(text[i + 1])) {
            // .AND. .T. and their kind
            const std::size_t end = text.find('.', i + 1);
            i = end == std::string_view::npos ? n : end + 1;
        } else if (is_digit(c) || c == '.') {
            while (i < n && (is_digit(text[i]) || text[i] == '.')) ++i;
        } else if (is_letter(c)) {
            std::size_t end = i;
            while (end < n && (is_letter(text[end]) || is_digit(text[end]))) ++end;
            std::string word = upper_az(text.substr(i, end - i));
            const std::size_t next = skip_blanks(end);
            i = end;
            // Blanks between a name and its parenthesis are allowed, so "UPPER (name)" is still a
            // call. The pending alias is dropped, so it does not reach a later word.
            if (next < n && text[next] == '(') {
                pending_alias.clear();
                continue;  // a function
            }
            if (next + 1 < n && text[next] == '-' && text[next + 1] == '>') {
                pending_alias = word;
                i = next + 2;
                continue;
            }
            // For "a->x+FIELD->y+z" only Y and Z are kept, and add drops any name seen before.
            if (pending_alias.empty() || pending_alias == "FIELD" || pending_alias == "_FIELD")
                add(std::move(word));
            pending_alias.clear();
        } else {
            ++i;
        }
    }
    return names;
}

}  // namespace vq5::dbf_tool
