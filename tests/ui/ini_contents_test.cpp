// How the lines of vat.ini are read (line ends of every kind, blanks kept, sections, comments)
// and how a look-up picks its section and key.
#include "ui/ini_contents.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vq5::ui {

// gtest prints a failing IniEntry through this overload. An entry with a key prints as
// "key"="value". An entry without a key prints as a comment holding its whole line, so a comment
// line and a key-less line like "=x" never look alike in a failure message.
void PrintTo(const IniEntry& e, std::ostream* os) {
    // An empty key, as parsed from "=x", still holds a value in the optional, so it prints as a
    // key with empty quotes rather than as a comment.
    if (e.key) {
        *os << '"' << *e.key << "\"=\"" << e.value << '"';
    } else {
        *os << "comment \"" << e.value << '"';
    }
}

// Prints the entries before the first header as top{...} and then each section in file order as
// [name]{...}. Two sections with the same name, which the parser keeps apart, therefore show up as
// two separate groups.
void PrintTo(const IniContents& c, std::ostream* os) {
    *os << "top{";
    for (const IniEntry& e : c.top) {
        PrintTo(e, os);
        *os << ' ';
    }
    *os << '}';
    for (const IniSection& s : c.sections) {
        *os << " [" << s.name << "]{";
        for (const IniEntry& e : s.entries) {
            PrintTo(e, os);
            *os << ' ';
        }
        *os << '}';
    }
}

namespace {

using namespace std::string_literals;

// Builds an entry that has a key; the value defaults to empty, which is what a line without any =
// sign yields.
IniEntry key(std::string k, std::string v = "") {
    return {std::move(k), std::move(v)};
}
// Builds a comment entry: no key, and the whole line, leading semicolon included, as its value.
IniEntry comment(std::string line) {
    return {std::nullopt, std::move(line)};
}

// Each case feeds raw bytes to parse_ini and compares the whole result, top entries and every
// section, against the expected contents.
TEST(IniContents, ReadsLines) {
    struct Case {
        const char* name;
        std::string bytes;
        IniContents expected;
    };
    // The result shared by all the line-end cases: one System section with PrinterType and Mode,
    // so every mix of CR, LF and CR LF must yield exactly this.
    const IniContents printer{{}, {{"System", {key("PrinterType", "WIN32"), key("Mode", "A")}}}};
    // A header's name runs from after [ up to the first ], or to the line's end when there is no
    // ]. So "[a]b]x" gives "a", "[open" gives "open", and "[]" gives an empty name. The NUL case
    // needs the s suffix so the byte is not cut off as a C string's end.
    const Case cases[] = {
        {"CR LF from a Windows station", "[System]\r\nPrinterType=WIN32\r\nMode=A\r\n", printer},
        {"LF alone, edited on Linux", "[System]\nPrinterType=WIN32\nMode=A\n", printer},
        {"CR alone still ends a line", "[System]\rPrinterType=WIN32\rMode=A\r", printer},
        {"last line without its end", "[System]\r\nPrinterType=WIN32\r\nMode=A", printer},
        {"line ends mixed, LF CR too", "[System]\n\rPrinterType=WIN32\r\nMode=A", printer},
        {"blank lines skipped", "\r\n\r\n[System]\r\n\r\nPrinterType=WIN32\n\nMode=A\r\n\r\n",
         printer},
        {"empty file", "", {}},
        {"only line ends", "\r\n\n\r", {}},
        {"blanks around = are kept",
         "[S]\r\nPrinterName = LPT1\r\n",
         {{}, {{"S", {key("PrinterName ", " LPT1")}}}}},
        {"value holds further =", "[S]\r\na=b=c\r\n", {{}, {{"S", {key("a", "b=c")}}}}},
        {"empty key", "[S]\r\n=x\r\n", {{}, {{"S", {key("", "x")}}}}},
        {"line without = is a key", "[S]\r\nFlag\r\n", {{}, {{"S", {key("Flag")}}}}},
        {"line of blanks is a key, not skipped", "[S]\r\n   \r\n", {{}, {{"S", {key("   ")}}}}},
        {"tab kept in key and value", "[S]\r\n\tK=\tV\t\r\n", {{}, {{"S", {key("\tK", "\tV\t")}}}}},
        {"comment kept whole, = in it",
         "[S]\r\n;PrinterName=LPT2\r\nK=V\r\n",
         {{}, {{"S", {comment(";PrinterName=LPT2"), key("K", "V")}}}}},
        {"; not first: a key", "[S]\r\n ;x\r\n", {{}, {{"S", {key(" ;x")}}}}},
        {"entries before the first section",
         "; vat.ini\r\nTop=1\r\n[S]\r\nK=V\r\n",
         {{comment("; vat.ini"), key("Top", "1")}, {{"S", {key("K", "V")}}}}},
        {"section names as written",
         "[]\r\n[a]b]x\r\n[System] ; domyslne\r\n[open\r\n[ Kasa1 ]\r\n",
         {{}, {{"", {}}, {"a", {}}, {"System", {}}, {"open", {}}, {" Kasa1 ", {}}}}},
        {"duplicate sections stay apart",
         "[S]\r\nK=1\r\n[s]\r\nK=2\r\n",
         {{}, {{"S", {key("K", "1")}}, {"s", {key("K", "2")}}}}},
        {"code page 852 and NUL bytes pass",
         "[Kasa\xA5]\r\nK=a\0b\r\n"s,
         {{}, {{"Kasa\xA5", {key("K", "a\0b"s)}}}}},
    };
    // All cases share one EXPECT_EQ, so SCOPED_TRACE adds the case name to any failure to show
    // which input broke.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_ini(c.bytes), c.expected);
    }
}

// Section and key are matched ignoring the case of A-Z only, with no blanks trimmed. Only the
// first section of a given name is searched, and within it the first matching key wins, so Mode
// gives "first" and Extra, found only in the later [system], is not found.
TEST(IniContents, FindsFirstMatchInFirstSectionOfTheName) {
    const IniContents ini = parse_ini(
        "; vat.ini of the shop\r\n"
        "TopKey=top\r\n"
        "[System]\r\n"
        "PrinterType=WIN32\r\n"
        "PrinterName = LPT1\r\n"
        "Mode=first\r\n"
        "MODE=second\r\n"
        "=no key\r\n"
        ";Comment=x\r\n"
        "[KASA\xA5]\r\n"
        "PrinterName=\\\\SERWER\\HP\r\n"
        "[system]\r\n"
        "Extra=in a later System\r\n");
    struct Case {
        const char* section;
        const char* key;
        // nullopt means no key matched; a match always gives a view of the value, even when that
        // value is empty.
        std::optional<std::string_view> expected;
    };
    const Case cases[] = {
        {"System", "PrinterType", "WIN32"},
        {"system", "printertype", "WIN32"},
        {"SYSTEM", "PRINTERTYPE", "WIN32"},
        {"System", "PrinterName", std::nullopt},  // the key is "PrinterName "
        {"System", "PrinterName ", " LPT1"},
        {"System", "Mode", "first"},               // a duplicate key: the first one
        {"System", "Extra", std::nullopt},         // only the first System is looked at
        {" System", "PrinterType", std::nullopt},  // nothing trimmed
        {"System", "", "no key"},
        {"System", ";Comment", std::nullopt},  // comments never match
        {"", "TopKey", "top"},                 // empty section: before the first header
        {"", "PrinterType", std::nullopt},
        {"System", "TopKey", std::nullopt},
        {"kasa\xA5", "printername", "\\\\SERWER\\HP"},
        {"KASA\xA4", "PrinterName", std::nullopt},  // only A-Z have a case
        {"Nowhere", "PrinterType", std::nullopt},
    };
    // find takes the section first, then the key. An empty section name reaches the entries before
    // the first header, as the TopKey case shows.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " / " + c.key);
        EXPECT_EQ(ini.find(c.section, c.key), c.expected);
    }
}

}  // namespace
}  // namespace vq5::ui
