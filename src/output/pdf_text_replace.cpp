/*
 * Both replacements share replace_all. ZMIEN_CIAG compares and consumes the whole pattern.
 * ZMIEN_XXX compares only its first two bytes but consumes as many bytes as the pattern is long.
 */
#include "output/pdf_text_replace.h"

#include <algorithm>

namespace vq5::output {

namespace {

// Replaces every match of the first `compared` bytes of pattern, `taken` bytes long.
std::string replace_all(std::string_view text, std::string_view compared, std::size_t taken,
                        std::string_view replacement) {
    // Only an empty comparison leaves the text unchanged. For ZMIEN_XXX that happens only with an
    // empty pattern.
    if (compared.empty()) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (;;) {
        const std::size_t at = text.find(compared, pos);
        // Any later match would lie nearer the end, so one that cannot take all its bytes ends the
        // scan. For example, ZMIEN_XXX on "ab" ESC "!" with a 3-byte pattern finds ESC at 2, but 2
        // + 3 > 4, so the text stays.
        if (at == std::string_view::npos || at + taken > text.size()) break;
        out.append(text.substr(pos, at - pos));
        out.append(replacement);
        // The scan resumes after the taken bytes. A parameter byte that would begin another match
        // is consumed with the match before it.
        pos = at + taken;
    }
    out.append(text.substr(pos));
    return out;
}

}  // namespace

std::string ZMIEN_CIAG(std::string_view text, std::string_view pattern,
                       std::string_view replacement) {
    return replace_all(text, pattern, pattern.size(), replacement);
}

std::string ZMIEN_XXX(std::string_view text, std::string_view pattern,
                      std::string_view replacement) {
    // A one-byte pattern is compared whole.
    return replace_all(text, pattern.substr(0, std::min<std::size_t>(2, pattern.size())),
                       pattern.size(), replacement);
}

}  // namespace vq5::output
