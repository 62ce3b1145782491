/*
 * Implements the byte-level text helpers declared with it. Every helper treats only the space byte
 * as a blank and only ASCII A-Z/a-z as letters, and each returns a new string without touching its
 * input.
 */
#include "platform/runtime/text.h"

#include <algorithm>
#include <iterator>

namespace vq5 {

bool begins_with(std::string_view text, std::string_view literal) {
    // substr clamps to the text length, so a literal longer than the text is compared with a
    // shorter piece and fails. An empty literal is compared empty to empty and matches.
    return text.substr(0, literal.size()) == literal;
}

bool contains(std::string_view text, std::string_view literal) {
    // Checked first because find with an empty view reports position 0.
    return !literal.empty() && text.find(literal) != std::string_view::npos;
}

std::string upper_az(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

std::string lower_az(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string ltrim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    // A text that is empty or holds only blanks gives the empty string.
    return first == std::string_view::npos ? std::string() : std::string(text.substr(first));
}

std::string rtrim(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    return last == std::string_view::npos ? std::string() : std::string(text.substr(0, last + 1));
}

std::string trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::string();
    const std::size_t last = text.find_last_not_of(' ');
    return std::string(text.substr(first, last - first + 1));
}

std::string pad_right(std::string_view text, std::size_t width) {
    // Cutting first keeps at most width bytes, and resize then only adds spaces: pad_right("ab",
    // 4) is "ab  ".
    std::string out(text.substr(0, width));
    out.resize(width, ' ');
    return out;
}

std::string pad_left(std::string_view text, std::size_t width) {
    // A long text is cut on the right, as in pad_right. Otherwise blanks go in front:
    // pad_left("42", 5) is "   42".
    if (text.size() >= width) return std::string(text.substr(0, width));
    std::string out(width - text.size(), ' ');
    out.append(text);
    return out;
}

std::string remove_blanks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(out),
                 [](char c) { return c != ' '; });
    return out;
}

}  // namespace vq5
