/*
 * Reads a small file as one word by dropping blanks and line breaks, after checking that it is a
 * regular file.
 */
#include "state/small_text_file.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>

namespace vq5::state {

std::string CZYT_TXT(const fs::PathResolver& paths, std::string_view file) {
    fs::Result<std::string> path = paths.resolve(file);
    if (!path) return {};
    struct stat st {};
    // Only a regular file is read. A directory, a device or a failed stat gives the empty text, as
    // a missing file does.
    if (::stat(path.value().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
    std::ifstream in(path.value(), std::ios::binary);
    if (!in) return {};
    std::string word;
    for (auto it = std::istreambuf_iterator<char>(in); it != std::istreambuf_iterator<char>();
         ++it) {
        const char c = *it;
        // Tabs, zero bytes and every other character are kept; only these four characters are
        // removed.
        if (c != ' ' && c != '\r' && c != '\n' && c != '\f') word.push_back(c);
    }
    return word;
}

}  // namespace vq5::state
