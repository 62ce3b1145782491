/*
 * Turns report lines into PDF string content. LineEncoder carries the font size from one KODUJ
 * call to the next in font_nas_. KODUJ first strips set-up prefixes at the head of the line to
 * choose its font. It then walks the rest byte by byte, dropping printer sequences, splitting
 * accented letters into base letters plus per-column accent flags, and escaping what a PDF string
 * needs. drawn_columns measures the result for the page layout.
 */
#include "output/pdf_line_encoding.h"

#include "output/pdf_printer_codes.h"
#include "platform/runtime/text.h"

namespace vq5::output {

namespace {

// ESC, CR, backspace and the other control bytes are kept in the text but take no column.
bool takes_column(unsigned char byte) {
    return byte >= 0x20;
}

// Removes prefix from the head of text when it is there.
bool strip_prefix(std::string_view& text, std::string_view prefix) {
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

// True when text[at + offset] exists and is byte.
bool byte_at(std::string_view text, std::size_t at, std::size_t offset, char byte) {
    return at + offset < text.size() && text[at + offset] == byte;
}

}  // namespace

EncodedLine LineEncoder::KODUJ(std::string_view line) {
    EncodedLine out;
    const std::string trimmed = rtrim(line);
    std::string_view rest = trimmed;

    // Any carried size other than 16 starts the line small.
    int size = font_nas_ == kLargeSize ? kLargeSize : kSmallSize;
    // Each prefix is stripped at most once, in this order, and the last one found wins: a large
    // PCL header followed by ESC ! 05 leaves the line small.
    if (strip_prefix(rest, kPclLargeHeader)) size = kLargeSize;
    if (strip_prefix(rest, kPclSmallHeader)) size = kSmallSize;
    for (std::string_view prefix : kEpsonLargePrefixes) {
        if (strip_prefix(rest, prefix)) size = kLargeSize;
    }
    if (strip_prefix(rest, kEpsonSelect05)) size = kSmallSize;
    out.font = size == kLargeSize ? PdfFont::large : PdfFont::small;

    std::string& text = out.text;
    text.reserve(rest.size() + 8);
    // The column the next character is drawn in; the part after a CR overprints from the
    // line's start.
    std::size_t column = 0;
    bool split = false;
    auto put = [&](char byte) {
        text += byte;
        if (takes_column(static_cast<unsigned char>(byte))) ++column;
    };

    std::size_t i = 0;
    while (i < rest.size()) {
        const char c = rest[i];
        const auto u = static_cast<unsigned char>(c);
        // PCL headers anywhere in the line: 50 bytes (small) or 49 (large) ending in Q.
        if (c == kEsc && byte_at(rest, i, 49, 'Q')) {
            // The 50-byte small header is tested before the 49-byte large one. Both turn the size
            // small, and since out.font is already fixed, only the size carried to the next line
            // changes.
            i += 50;
            size = kSmallSize;
        } else if (c == kEsc && byte_at(rest, i, 48, 'Q')) {
            i += 49;
            size = kSmallSize;
        } else if (c == kBackspace && byte_at(rest, i, 1, '\'')) {
            i += 2;
        } else if (c == kBackspace && byte_at(rest, i, 1, ',') && byte_at(rest, i, 2, kFormFeed)) {
            i += 3;
        } else if (c == kBackspace && byte_at(rest, i, 1, ',')) {
            i += 2;
        } else if (rest.substr(i, kEpsonSelect05.size()) == kEpsonSelect05) {
            i += kEpsonSelect05.size();
            size = kSmallSize;
        } else if (const auto letter = split_accented(u)) {
            // A letter past kAccentColumns keeps its base letter but loses its accent flag.
            if (column < kAccentColumns) {
                out.accents[static_cast<std::size_t>(letter->accent)].set(column);
            }
            put(letter->base);
            ++i;
        } else if (c == 'L' && byte_at(rest, i, 1, kBackspace) && byte_at(rest, i, 2, '/')) {
            put(kGlyphLslash);
            i += 3;
        } else if (u == 0x9D) {
            put(kGlyphLslash);
            ++i;
        } else if (c == 'l' && byte_at(rest, i, 1, kBackspace) && byte_at(rest, i, 2, '/')) {
            put(kGlyphlslash);
            i += 3;
        } else if (u == 0x88) {
            put(kGlyphlslash);
            ++i;
        } else if (u == 0xC4) {  // the box line of the listings' rules
            put(kGlyphEmdash);
            ++i;
        } else if (u == 0xAE || u == 0xAF || c == kFormFeed) {
            ++i;
        } else if (c == '(' || c == ')') {
            // Parentheses become braces, so the text can go between the Tj string's parentheses
            // without escapes.
            put(c == '(' ? '{' : '}');
            ++i;
        } else if (c == '\\') {
            // The doubled backslash still counts as one column.
            text += "\\\\";
            ++column;
            ++i;
        } else {
            put(c);
            // Only the first CR starts the overprint from column 0. Later CRs stay as bytes that
            // take no column.
            if (c == kCr && !split) {
                split = true;
                column = 0;
            }
            ++i;
        }
    }

    // The size reached at the end of the line, including a small size set by an inner header, is
    // the size the next line starts in.
    font_nas_ = size;
    return out;
}

// Counts the backslash pair "\\\\" once, because the index skips to its second byte. For example,
// a, backslash, backslash, b gives 3 columns, and a CR adds nothing.
std::size_t drawn_columns(std::string_view encoded) {
    std::size_t columns = 0;
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '\\' && i + 1 < encoded.size()) ++i;
        if (takes_column(static_cast<unsigned char>(encoded[i]))) ++columns;
    }
    return columns;
}

}  // namespace vq5::output
