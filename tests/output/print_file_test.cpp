// Printing a report file (FILETOPRINTER) on the printer vat.ini names for this computer: raw to
// LPT1 when there is no configuration file, the default printer for DEFAULT but not for
// "default", the page printer for the type WIN32 exactly, label files to the label printer
// whatever vat.ini says, ranges of line numbers, the margin asked after F5, nothing after Esc,
// and a printer that cannot be opened. The printers are files of the test.
#include "output/print_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "output/print_session.h"

namespace vq5::output {
namespace {

using testing::PrintSession;
using testing::report_lines;

struct FilePrintTest : ::testing::Test {
    PrintSession p;
    const std::string report = report_lines(10);

    void SetUp() override {
        p.fake_page_printer();
        p.tree().file("rob/wydruk01.prn", report);
    }
    Value print(Args args) { return p.call("FILETOPRINTER", std::move(args)); }
    Value print_report() { return print({Value::text("rob\\wydruk01.prn")}); }
    // The report as raw printing sends it: one CR LF first.
    std::string raw(const std::string& text) const { return "\r\n" + text; }
};

TEST_F(FilePrintTest, WithoutConfigurationRawToLpt1) {
    ASSERT_FALSE(p.tree().exists("vat.ini"));
    EXPECT_EQ(print_report(), Value::logical(true));
    EXPECT_EQ(p.printed(), raw(report));
    EXPECT_TRUE(p.page_prints.empty());
    ASSERT_TRUE(p.tree().exists("vat.ini"));  // made empty by the configuration lookup
    EXPECT_EQ(p.tree().read("vat.ini"), "");
}

TEST_F(FilePrintTest, PrinterNameAndTypeChooseThePrinter) {
    p.env.set("LPDEST", "KYOCERA");  // this computer's default printer
    p.env.set("VQ5_PRINTER_KYOCERA", p.path("printer/kyocera.out"));
    p.env.set("VQ5_LPT2", p.path("printer/lpt2.out"));
    struct Case {
        const char* name;
        const char* type;
        const char* page_printer;  // rendered on this page printer, or
        const char* raw_file;      // sent raw into this file of the data directory
    };
    const Case cases[] = {
        {"DEFAULT", "WIN32", "KYOCERA", nullptr},
        {"  DEFAULTOWA", "WIN32", "KYOCERA", nullptr},  // the first seven characters count
        {"default", "WIN32", "default", nullptr},       // a printer called "default"
        {"\\\\SERWER\\HP", "WIN32", "\\\\SERWER\\HP", nullptr},
        {"", "WIN32", "LPT1", nullptr},
        {"DEFAULT", "", nullptr, "printer/kyocera.out"},
        {"LPT2", "win32", nullptr, "printer/lpt2.out"},  // WIN32 exactly, or raw
        {"LPT2", "WIN32 ", nullptr, "printer/lpt2.out"},
        {"default", "RAW", nullptr, "default"},  // DOS: a file of that name
    };
    for (const Case& c : cases) {
        p.page_prints.clear();
        std::filesystem::remove_all(p.path("printer"));
        p.tree().folder("printer");
        p.configure(c.name, c.type);
        EXPECT_EQ(print_report(), Value::logical(true)) << c.name;
        if (c.page_printer) {
            ASSERT_EQ(p.page_prints.size(), 1u) << c.name;
            const Args& a = p.page_prints[0];
            ASSERT_EQ(a.size(), 5u);
            EXPECT_EQ(a[0], Value::text("rob\\wydruk01.prn"));
            EXPECT_EQ(a[1], Value::text(c.page_printer)) << c.name;
            EXPECT_EQ(a[2], Value::number(0));
            EXPECT_EQ(a[3], Value::number(0));
            EXPECT_EQ(a[4], Value::number(999999));
            EXPECT_FALSE(p.printer_touched("kyocera.out")) << c.name;
        } else {
            EXPECT_TRUE(p.page_prints.empty()) << c.name;
            EXPECT_EQ(p.tree().read(c.raw_file), raw(report)) << c.name;
        }
    }
}

TEST_F(FilePrintTest, LabelFilesGoToTheLabelPrinter) {
    p.configure("DEFAULT", "WIN32");
    p.env.set("VQ5_PRINTER_ELTRON", p.path("printer/eltron.out"));
    const std::string label = "^XA^FO50,50^FDPomidory\xA5^FS^XZ\r\n";
    for (const char* file :
         {"TXT\\ZEBRA1.TXT", "txt\\Zebra2.txt", "ELTRON.TXT", "rob\\eltron.prn"}) {
        std::string posix = file;
        std::replace(posix.begin(), posix.end(), '\\', '/');
        p.tree().file(posix, label);
        std::filesystem::remove(p.path("printer/eltron.out"));
        EXPECT_EQ(print({Value::text(file)}), Value::logical(true)) << file;
        EXPECT_EQ(p.printed("eltron.out"), label) << file;  // unchanged, no CR LF before
    }
    EXPECT_TRUE(p.page_prints.empty());

    // Only ELTRON and eltron: another spelling is an ordinary report.
    p.tree().file("Eltron.txt", label);
    EXPECT_EQ(print({Value::text("Eltron.txt")}), Value::logical(true));
    EXPECT_EQ(p.page_prints.size(), 1u);

    // No label printer on this computer: false, after a message.
    p.env.unset("VQ5_PRINTER_ELTRON");
    std::vector<std::string>& seen = p.watch_message_row();
    EXPECT_EQ(print({Value::text("TXT\\ZEBRA1.TXT")}), Value::logical(false));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Brak wydruku na drukarce ELTRON");
}

TEST_F(FilePrintTest, RangesOfLineNumbers) {
    struct Case {
        Value from;
        Value to;
        bool result;
        std::string printed;  // "" for no print at all
    };
    const Case cases[] = {
        {Value::text("     5"), Value::text("     8"), true, "\r\nline 5\r\nline 6\r\nline 7\r\n"},
        {Value::number(9), Value(), true, "\r\nline 9\r\nline 10\r\n"},
        {Value::text("2abc"), Value::text("4"), true, "\r\nline 2\r\nline 3\r\n"},
        {Value::text("  "), Value::text("2"), true, "\r\nline 1\r\n"},  // blank: not given
        {Value::text("5"), Value::text("5"), false, ""},
        {Value::text("8"), Value::text("5"), false, ""},
        {Value::text("abc"), Value::text("0"), false, ""},  // 0 and 0
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(p.path("printer"));
        p.tree().folder("printer");
        EXPECT_EQ(print({Value::text("rob\\wydruk01.prn"), c.from, c.to}),
                  Value::logical(c.result));
        EXPECT_EQ(p.printed(), c.printed);
        EXPECT_EQ(p.printer_touched(), !c.printed.empty());
    }
}

TEST_F(FilePrintTest, NothingAfterEsc) {
    p.s().console().set_last_key(key::kEsc);
    EXPECT_EQ(print_report(), Value::logical(false));
    EXPECT_FALSE(p.printer_touched());
    EXPECT_FALSE(p.tree().exists("vat.ini"));  // not even the configuration was read
}

TEST_F(FilePrintTest, MarginAskedAfterF5WhereTheInstallationWantsIt) {
    p.tree().file("KWENDA.EXE", "");
    p.s().console().set_last_key(key::kF5);
    p.keys().type("3");
    p.keys().press(key::kEnter);
    EXPECT_EQ(print_report(), Value::logical(true));
    EXPECT_EQ(p.printed().substr(0, 20), "\r\n   line 1\r\n   line");
    EXPECT_TRUE(p.keys().script_empty());

    // Another key before the print, or no such installation: no question.
    p.s().console().set_last_key(key::kEnter);
    EXPECT_EQ(print_report(), Value::logical(true));
    EXPECT_EQ(p.printed(), raw(report));
    std::filesystem::remove(p.path("KWENDA.EXE"));
    p.tree().file("oskivo.exe", "");
    p.s().console().set_last_key(key::kF5);
    p.keys().type("1");
    p.keys().press(key::kEnter);
    EXPECT_EQ(print_report(), Value::logical(true));
    EXPECT_EQ(p.printed().substr(0, 10), "\r\n line 1\r");
}

TEST_F(FilePrintTest, PrinterThatCannotBeOpenedIsReported) {
    p.env.set("VQ5_LPT1", p.path("no/folder/lpt1.out"));
    std::vector<std::string>& seen = p.watch_message_row();
    p.keys().press({key::kEnter, 'N'});
    EXPECT_EQ(print_report(), Value::logical(true));  // the print was handed on and given up
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], "Open Error: LPT1");
    EXPECT_EQ(seen[1], "Blad 2, proba 1. Ponowic ?");
    EXPECT_FALSE(p.tree().exists("no"));
}

TEST_F(FilePrintTest, RawPrintByNameGoesToTheConfiguredPrinter) {
    p.env.set("VQ5_LPT2", p.path("printer/lpt2.out"));
    p.configure("LPT2", "");
    EXPECT_EQ(p.call("PRNTYPEFILE", {Value::text("rob\\wydruk01.prn"), Value::text("  "),
                                     Value::text("2"), Value::text("4")}),
              Value::logical(true));
    EXPECT_EQ(p.printed("lpt2.out"), "\r\n  line 2\r\n  line 3\r\n");
    EXPECT_EQ(p.call("PRNTYPEFILE", {Value::text("rob\\wydruk01.prn"), Value::number(1)}),
              Value::logical(true));
    EXPECT_EQ(p.printed("lpt2.out"), raw(" line 1\r\n line 2\r\n line 3\r\n line 4\r\n line 5"
                                         "\r\n line 6\r\n line 7\r\n line 8\r\n line 9\r\n"
                                         " line 10\r\n"));
}

}  // namespace
}  // namespace vq5::output
