// The copies partial prints are made from and the range lookup: the range copy from the line
// found by one text to the line found by another, headed by the Epson set-up; the blank-lines
// copy headed by the Epson or the PCL set-up; the line numbers of a range (CZYT_TXT_) as the
// viewer reads them. All called by name, as the viewer calls them.
#include "output/print_copies.h"

#include <gtest/gtest.h>

#include "output/print_session.h"

namespace vq5::output {
namespace {

using testing::PrintSession;

constexpr std::string_view kEpson = "\x1B\x33\x20\x1B!\x05";
constexpr std::string_view kPcl =
    "\x1B&l0O\x1B(10U\x1B(s0P\x1B(s20H\x1B(s10V\x1B(s0S\x1B(s0B\x1B(s4101T\x1B(s2Q";

const std::string kReport =
    "FAKTURY ZA MARZEC\r\n"
    "   abc 1\r\n"
    "Pozycja 2\r\n"
    "  suma czesciowa\r\n"
    "Pozycja 4\r\n"
    "SUMA   \r\n"
    "koniec";  // no line end

struct CopiesTest : ::testing::Test {
    PrintSession p;
    void SetUp() override { p.tree().file("rob/wydruk01.prn", kReport); }

    std::string range_copy(const std::string& from, const std::string& to) {
        EXPECT_EQ(
            p.call("COPY_TXT", {Value::text("rob\\wydruk01.prn"), Value::text("rob\\wydruk01.pr"),
                                Value::text(from), Value::text(to)}),
            Value::logical(true));
        return p.tree().read("rob/wydruk01.pr");
    }
    std::string lookup(const std::string& from, const std::string& to,
                       const std::string& file = "rob\\wydruk01.prn") {
        const Value v =
            p.call("CZYT_TXT_", {Value::text(file), Value::text(from), Value::text(to)});
        return v.is_text() ? v.as_text() : "(not a text)";
    }
};

TEST_F(CopiesTest, RangeCopyFromLineToLine) {
    const std::string e(kEpson);
    struct Case {
        const char* from;
        const char* to;
        std::string copy;
    };
    const Case cases[] = {
        // Leading blanks and letter case do not count; an empty to text copies to the end.
        {"A", "",
         e + "   abc 1\r\nPozycja 2\r\n  suma czesciowa\r\nPozycja 4\r\nSUMA   \r\n"
             "koniec\r\n\r\n"},
        // Up to and including the first line after the start that begins with the to text.
        {"POZYCJA", "SUMA", e + "Pozycja 2\r\n  suma czesciowa\r\n\r\n"},
        {"  pozycja 4", "  S", e + "Pozycja 4\r\nSUMA   \r\n\r\n"},
        // The start line itself is not tested against the to text.
        {"POZYCJA 4", "POZYCJA", e + "Pozycja 4\r\nSUMA   \r\nkoniec\r\n\r\n"},
        // A blank after the from text counts: "SUMA " is the start of "SUMA CZESCIOWA".
        {"SUMA ", "SUMA", e + "  suma czesciowa\r\nPozycja 4\r\nSUMA   \r\n\r\n"},
        {"", "ABC", e + "FAKTURY ZA MARZEC\r\n   abc 1\r\n\r\n"},
        // A to text that no line begins with: to the end.
        {"KONIEC", "NIC", e + "koniec\r\n\r\n"},
        // A from text that no line begins with: nothing of the report, no set-up.
        {"BRAK", "", "\r\n"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(range_copy(c.from, c.to), c.copy) << c.from << " / " << c.to;
    }
}

TEST_F(CopiesTest, BlankLinesCopyWithItsSetUp) {
    const std::string body =
        "FAKTURY ZA MARZEC\r\n   abc 1\r\nPozycja 2\r\n  suma czesciowa\r\nPozycja 4\r\n"
        "SUMA   \r\nkoniec\r\n\r\n";
    struct Case {
        const char* printer;
        double blank_lines;
        std::string copy;
    };
    const Case cases[] = {
        {"EPSON", 0, std::string(kEpson) + body},  // the set-up directly before the first line
        {"EPSON", 2, std::string(kEpson) + "\r\n\r\n" + body},
        {"PACKARD 4", 1, std::string(kPcl) + "\r\n" + body},
        {"HP", 1, std::string(kEpson) + "\r\n" + body},
    };
    for (const Case& c : cases) {
        p.s().vars().set("M_DRUKARKA", Value::text(c.printer));
        EXPECT_EQ(
            p.call("COPY_TXT", {Value::text("rob\\wydruk01.prn"), Value::text("rob\\wydruk01.pr"),
                                Value::number(c.blank_lines)}),
            Value::logical(true));
        EXPECT_EQ(p.tree().read("rob/wydruk01.pr"), c.copy) << c.printer;
    }
}

TEST_F(CopiesTest, MissingSourceLeavesTheCopyEmpty) {
    p.tree().file("rob/wydruk01.pr", "old copy");
    EXPECT_EQ(p.call("COPY_TXT", {Value::text("rob\\brak.prn"), Value::text("rob\\wydruk01.pr"),
                                  Value::text("A"), Value::text("")}),
              Value::logical(true));
    EXPECT_EQ(p.tree().read("rob/wydruk01.pr"), "");
    p.tree().file("rob/wydruk01.pr", "old copy");
    EXPECT_EQ(p.call("COPY_TXT", {Value::text("rob\\brak.prn"), Value::text("rob\\wydruk01.pr"),
                                  Value::number(3)}),
              Value::logical(true));
    EXPECT_EQ(p.tree().read("rob/wydruk01.pr"), "");
}

TEST_F(CopiesTest, RangeLookupGivesTwoSixDigitNumbers) {
    struct Case {
        const char* from;
        const char* to;
        const char* numbers;
    };
    const Case cases[] = {
        {"SUMA", "", "     4999999"},     // trimmed, any letter case: "  suma czesciowa"
        {"ABC", "suma", "     2     4"},  // the texts are taken in upper case too
        {"POZYCJA", "SUMA", "     3     4"},
        {"POZYCJA 4", "POZYCJA", "     5     5"},  // the from line counts for the to text
        {"", "ABC", "     1     2"},               // an empty from text: the first line
        {"BRAK", "", "     1999999"},              // a from text found nowhere: 1
        {"POZYCJA", "BRAK", "     3999999"},       // a to text found nowhere: 999999
        {"BRAK", "POZYCJA", "     1999999"},       // the to line is looked for after the from line
        {"koniec", "", "     7999999"},            // the last line without line end
    };
    for (const Case& c : cases) EXPECT_EQ(lookup(c.from, c.to), c.numbers) << c.from << "/" << c.to;
    EXPECT_EQ(lookup("A", "B", "rob\\brak.prn"), "     1999999");
}

}  // namespace
}  // namespace vq5::output
