// What an INI file such as vat.ini holds once read: key lines and comment lines, before the
// first section and in each section, in file order; and the look-up by section and key.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vq5::ui {

// One line of a list: a key with its value, or a comment kept as its whole line.
struct IniEntry {
    std::optional<std::string> key;  // none for a comment
    std::string value;               // the value, or the comment line with its ';'

    friend bool operator==(const IniEntry&, const IniEntry&) = default;
};

struct IniSection {
    std::string name;  // as written between the brackets
    std::vector<IniEntry> entries;

    friend bool operator==(const IniSection&, const IniSection&) = default;
};

// The system's Contents: the entries before the first section header, then the sections.
// Nothing after the first header belongs to the top level, so these two lists keep the
// whole file order.
struct IniContents {
    std::vector<IniEntry> top;
    std::vector<IniSection> sections;

    friend bool operator==(const IniContents&, const IniContents&) = default;

    // The value of the first key entry matching key; with an empty section among the entries
    // before the first header, otherwise in the first section of that name only (a later
    // section of the same name is never looked at). Names and keys match whole, without
    // trimming, with A-Z taken as a-z. Comments never match.
    std::optional<std::string_view> find(std::string_view section, std::string_view key) const;
};

// Reads the lines of a file's bytes. A line ends at CR or LF, so CR LF files from the DOS and
// Windows stations and LF files edited on Linux read alike, and so does a last line without
// its end. Blank lines are skipped; "[" opens a section (named up to the first "]", or to the
// end of the line without one); ";" makes a comment; otherwise the text before the first "="
// is the key and the rest the value, untrimmed ("PrinterName = X" has the key "PrinterName ");
// a line without "=" is a key with an empty value.
IniContents parse_ini(std::string_view bytes);

}  // namespace vq5::ui
