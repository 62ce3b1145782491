/*
 * Renders raw bytes for report lines. Printable ASCII other than backslash and double quote passes
 * through; every other byte becomes a four-character \xNN escape, and quoted_bytes wraps the
 * result in double quotes.
 */
#include "cli/dbf/shown_bytes.h"

namespace vq5::dbf_tool {

std::string shown_bytes(std::string_view bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size());
    for (const unsigned char c : bytes) {
        // Backslash and double quote are escaped too, so a quoted report value cannot be misread.
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '"') {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            // High nibble then low: byte 0xA5 gives kDigits[10] 'A' and kDigits[5] '5', written as
            // \xA5.
            out += kDigits[c >> 4];
            out += kDigits[c & 0xF];
        }
    }
    return out;
}

std::string quoted_bytes(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + 2);
    out += '"';
    out += shown_bytes(bytes);
    out += '"';
    return out;
}

}  // namespace vq5::dbf_tool
