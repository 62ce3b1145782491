/*
 * Matches DOS file masks: glob_matches does the '*' and '?' work case-blind on ASCII, and
 * dos_mask_matches adds the DOS rules for a trailing ".*" or ".".
 */
#include "platform/fs/dos_mask.h"

#include "platform/fs/ascii_case.h"

namespace vq5::fs {

namespace {

// Glob match with one level of backtracking to the last '*', linear in practice.
bool glob_matches(std::string_view mask, std::string_view name) {
    std::size_t m = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && mask[m] == '*') {
            // A later mismatch comes back here: the star takes one more name character and
            // matching resumes after it.
            star = m++;
            resume = n;
        } else if (m < mask.size() &&
                   (mask[m] == '?' || ascii_upper(mask[m]) == ascii_upper(name[n]))) {
            ++m;
            ++n;
        } else if (star != std::string_view::npos) {
            // For "*.dbf" on "a.b.dbf", the first '.' fails at 'b', so the star grows until ".dbf"
            // lines up.
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*') ++m;
    return m == mask.size();
}

}  // namespace

bool dos_mask_matches(std::string_view mask, std::string_view name) {
    if (glob_matches(mask, name)) return true;
    // Tried only after the full mask failed, since a name with the dot already matched above.
    if (mask.size() >= 2 && mask.substr(mask.size() - 2) == ".*") {
        return glob_matches(mask.substr(0, mask.size() - 2), name);
    }
    if (!mask.empty() && mask.back() == '.') {
        std::string_view stem = mask.substr(0, mask.size() - 1);
        return name.find('.') == std::string_view::npos && glob_matches(stem, name);
    }
    return false;
}

}  // namespace vq5::fs
