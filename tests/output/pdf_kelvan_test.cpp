// PDF_KELVAN: the name prompt (where and how it is drawn, the name typed, the default name
// on an empty field and on Esc), PLIK naming the converted file only meanwhile, and the screen
// and cursor put back; a missing file gives "" and shows nothing.
#include "output/pdf_kelvan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "db/db_session.h"
#include "pdf_test_tools.h"
#include "platform/console/key_codes.h"

namespace vq5::output {
namespace {

using db::testing::DbSession;
using db::testing::fill_pattern;
using db::testing::same_screen;
using testing::report_of;

constexpr Attr kLightRed = make_attr(kRed + kBright, kBlack);

struct PdfKelvan : ::testing::Test {
    DbSession d;
    Session& s = d.s();
    std::optional<Screen> prompt;  // the screen at the first key read

    void SetUp() override {
        s.vars().set("PLIK", Value::text("rob\\wydruk02.prn"));
        s.vars().set("STACJA", Value::number(2));
        s.vars().set("M_DRUKARKA", Value::text("EPSON"));
        d.tree().file("rob/wydruk02.prn", report_of({"raport stacji"}));
        d.tree().file("TXT/zestaw.txt", report_of({"tekst z edytora"}));
        d.keys().on_read([this](const Screen& shown) {
            if (!prompt) prompt = shown;
        });
        fill_pattern(s.console());
        s.console().set_cursor(5, 6);
    }
};

TEST_F(PdfKelvan, PromptOnAClearedScreen) {
    d.keys().press(key::kEnter);
    PDF_KELVAN(s, "rob\\wydruk02.prn");
    ASSERT_TRUE(prompt);
    const Screen& p = *prompt;
    EXPECT_EQ(p.at(9, 8).ch, 0xC9);  // double frame, rows 9-11, columns 8-70
    EXPECT_EQ(p.at(11, 70).ch, 0xBC);
    EXPECT_EQ(p.at(9, 40).ch, 0xCD);
    EXPECT_EQ(p.attr(9, 8), kLightRed);
    EXPECT_EQ(p.attr(10, 70), kLightRed);
    EXPECT_EQ(p.text(10, 10, 16), "nazwa pliku PDF:");
    EXPECT_EQ(p.attr(10, 10), kDefaultAttr);
    EXPECT_EQ(p.text(10, 27, 30), std::string(30, ' '));  // the field, blank
    EXPECT_EQ(p.attr(10, 27), kBlackOnGrey);
    EXPECT_EQ(p.cursor().row, 10);
    EXPECT_EQ(p.cursor().col, 27);
    EXPECT_TRUE(p.cursor().visible);
    EXPECT_EQ(p.row_text(0), std::string(80, ' '));
    EXPECT_EQ(p.row_text(24), std::string(80, ' '));
}

TEST_F(PdfKelvan, NameTypedOrTheDefault) {
    struct Case {
        const char* name;
        std::string typed;
        int ending;
        const char* file;
        const char* pdf;
    };
    const Case cases[] = {
        {"typed", "  faktura 12", key::kEnter, "rob\\wydruk02.prn", "PDF\\faktura 12.PDF"},
        {"empty field", "", key::kEnter, "rob\\wydruk02.prn", "PDF\\wydruk02.PDF"},
        // Esc cannot cancel: the field keeps nothing typed and the default name is taken.
        {"escape", "abc", key::kEsc, "rob\\wydruk02.prn", "PDF\\wydruk02.PDF"},
        {"editor's file", "", key::kEnter, "TXT\\zestaw.txt", "PDF\\zestaw.PDF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DbSession d2;
        d2.s().vars().set("PLIK", Value::text("rob\\wydruk02.prn"));
        d2.s().vars().set("STACJA", Value::number(2));
        d2.tree().file("rob/wydruk02.prn", report_of({"raport stacji"}));
        d2.tree().file("TXT/zestaw.txt", report_of({"tekst z edytora"}));
        d2.keys().type(c.typed);
        d2.keys().press(c.ending);
        EXPECT_EQ(PDF_KELVAN(d2.s(), c.file), c.pdf);
    }
}

TEST_F(PdfKelvan, PlikNamesTheFileOnlyWhileThePdfIsWritten) {
    d.keys().press(key::kEnter);
    ASSERT_EQ(PDF_KELVAN(s, "TXT\\zestaw.txt"), "PDF\\zestaw.PDF");
    // The editor's file was converted, not the station's report.
    const std::string pdf = d.tree().read("PDF/zestaw.PDF");
    EXPECT_NE(pdf.find("(tekst z edytora)"), std::string::npos);
    EXPECT_EQ(pdf.find("(raport stacji)"), std::string::npos);
    EXPECT_EQ(s.vars().get("PLIK"), Value::text("rob\\wydruk02.prn"));
}

TEST_F(PdfKelvan, ScreenCursorAndColoursAsBefore) {
    s.console().set_colour("GR/B");
    const Screen before = s.console().screen();
    const ColourSet colours = s.console().colours();
    d.keys().type("x");
    d.keys().press(key::kEnter);
    EXPECT_EQ(PDF_KELVAN(s, "rob\\wydruk02.prn"), "PDF\\x.PDF");
    EXPECT_TRUE(same_screen(s.console().screen(), before));
    EXPECT_EQ(s.console().screen().cursor(), before.cursor());
    EXPECT_EQ(s.console().colours(), colours);
}

TEST_F(PdfKelvan, MissingFileShowsNothingAndWritesNothing) {
    const Screen before = s.console().screen();
    EXPECT_EQ(PDF_KELVAN(s, "rob\\wydruk09.prn"), "");
    EXPECT_FALSE(prompt);  // no key was read
    EXPECT_TRUE(same_screen(s.console().screen(), before));
    EXPECT_FALSE(d.tree().exists("PDF"));
}

TEST(PdfKelvanDefaultName, FileNameWithoutItsFirstAndLastFourCharacters) {
    EXPECT_EQ(default_pdf_name("rob\\wydruk01.prn"), "wydruk01");
    EXPECT_EQ(default_pdf_name("rob\\wydruk51.prn"), "wydruk51");
    EXPECT_EQ(default_pdf_name("TXT\\ABC.TXT"), "ABC");
    // Too short to lose eight characters: its own name.
    EXPECT_EQ(default_pdf_name("a\\bc.txt"), "bc");
    EXPECT_EQ(default_pdf_name("x.prn"), "x");
}

}  // namespace
}  // namespace vq5::output
