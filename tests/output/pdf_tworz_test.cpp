// TWORZ_PDF in a data directory: the PDF in the folder PDF under the name given, the
// preparation copy of Epson reports kept in ROB\ and the message naming it, the logo, and
// nothing written anywhere else, whatever the name typed.
#include "output/pdf_tworz.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/db_session.h"
#include "output/pdf_document.h"
#include "output/pdf_printer_codes.h"
#include "output/pdf_register.h"
#include "pdf_test_tools.h"

namespace vq5::output {
namespace {

using db::testing::DbSession;
using testing::report_of;

// The attribute the message row shows in mode 2, which waits up to two seconds; the cell at 15, 30
// is compared against it, and against kBlackOnGrey for mode 1.
constexpr Attr kRedFrame = make_attr(kGrey + kBright, kRed);

struct TworzPdf : ::testing::Test {
    // Members are initialised in declaration order, so d must stay above s, which refers into it.
    DbSession d;
    Session& s = d.s();

    // An Epson report in rob with station 3: the case that goes through a preparation copy, named
    // PDF03.TXT after the station number.
    void SetUp() override {
        s.vars().set("PLIK", Value::text("rob\\wydruk03.prn"));
        s.vars().set("STACJA", Value::number(3));
        s.vars().set("M_DRUKARKA", Value::text("EPSON"));
    }
    // Every file in the data directory, with its folder, sorted.
    std::vector<std::string> files() const {
        // Reads only one level deep: a top-level file is listed by its own name, and a folder by
        // each name inside it.
        std::vector<std::string> all;
        for (const std::string& folder : d.tree().names_in()) {
            if (!std::filesystem::is_directory(d.path(folder))) {
                all.push_back(folder);
                continue;
            }
            for (const std::string& name : d.tree().names_in(folder)) {
                all.push_back(folder + "/" + name);
            }
        }
        return all;
    }
};

// The set-up lines of the egg report (ESC 3 with a blank, then ESC ! 05 on its own line) followed
// by two text lines. The tests below share it.
const std::string kEpsonReport =
    report_of({std::string(kEpsonSpacing) + " ", std::string(kEpsonSelect05), "Firma", "wiersz"});

TEST_F(TworzPdf, EpsonReportInRobIsConvertedFromItsPreparationCopy) {
    d.tree().file("rob/wydruk03.prn", kEpsonReport);
    // Collects each message shown on the message row, in order, so the test can check the exact
    // wording.
    std::vector<std::string>& seen = d.watch_message_row();

    EXPECT_EQ(TWORZ_PDF(s, "marzec"), "PDF\\marzec.PDF");

    EXPECT_EQ(seen, (std::vector<std::string>{"Tworze PDF\\marzec.PDF z ROB\\PDF03.TXT"}));
    EXPECT_EQ(d.keys().shown().attr(15, 30), kRedFrame);  // mode 2: up to two seconds
    EXPECT_EQ(d.keys().elapsed_ms(), 2000);
    // The blank after ESC 3 is kept, and the ESC ! 05 line becomes the PCL small header.
    EXPECT_EQ(d.tree().read("rob/PDF03.TXT"),
              report_of({" ", std::string(kPclSmallHeader), "Firma", "wiersz"}));
    EXPECT_EQ(d.tree().read("PDF/marzec.PDF").substr(0, 8), "%PDF-1.4");
    // Exactly three files: the report, its copy and the PDF, with nothing written anywhere else.
    EXPECT_EQ(files(),
              (std::vector<std::string>{"PDF/marzec.PDF", "rob/PDF03.TXT", "rob/wydruk03.prn"}));
}

TEST_F(TworzPdf, OtherReportsAreConvertedAsTheyAre) {
    struct Case {
        const char* name;
        const char* printer;
        const char* plik;
    };
    const Case cases[] = {
        {"PCL printer", "PACKARD 4", "rob\\wydruk03.prn"},
        {"file outside ROB", "EPSON", "txt\\zest.txt"},
    };
    // A fresh session per case keeps one case's files out of the next. Both files hold Epson
    // sequences, so a missing PDF03.TXT shows that no preparation copy was made.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DbSession d2;
        d2.s().vars().set("PLIK", Value::text(c.plik));
        d2.s().vars().set("STACJA", Value::number(3));
        d2.s().vars().set("M_DRUKARKA", Value::text(c.printer));
        d2.tree().file("rob/wydruk03.prn", kEpsonReport);
        d2.tree().file("txt/zest.txt", kEpsonReport);
        std::vector<std::string>& seen = d2.watch_message_row();

        EXPECT_EQ(TWORZ_PDF(d2.s(), "x"), "PDF\\x.PDF");
        EXPECT_EQ(seen, (std::vector<std::string>{"Tworze PDF\\x.PDF"}));
        EXPECT_EQ(d2.keys().shown().attr(15, 30), kBlackOnGrey);  // mode 1
        EXPECT_FALSE(d2.tree().exists("rob/PDF03.TXT"));
        EXPECT_TRUE(d2.tree().exists("PDF/x.PDF"));
    }
}

// The existing ROB and pdf folders are written into instead of new ones being made. The returned
// name still reads PDF\x.PDF.
TEST_F(TworzPdf, ExistingFoldersAreReusedInTheirLetterCase) {
    d.tree().file("ROB/wydruk03.prn", kEpsonReport);
    d.tree().file("pdf/stary.PDF", "old");
    d.tree().file("pdf/x.pdf", "old");
    EXPECT_EQ(TWORZ_PDF(s, "x"), "PDF\\x.PDF");
    EXPECT_EQ(files(), (std::vector<std::string>{"ROB/PDF03.TXT", "ROB/wydruk03.prn",
                                                 "pdf/stary.PDF", "pdf/x.pdf"}));
    EXPECT_EQ(d.tree().read("pdf/x.pdf").substr(0, 8), "%PDF-1.4");  // the old one replaced
}

// Only separators and the tab become underscores, and the dots stay. For example, "c:\rob\a" loses
// a colon and two backslashes to give "c__rob_a". The four names give four files, all inside PDF.
TEST_F(TworzPdf, TypedNamesCannotLeaveTheFolderPdf) {
    d.tree().file("rob/wydruk03.prn", kEpsonReport);
    struct Case {
        const char* typed;
        const char* written;
    };
    const Case cases[] = {
        {"..\\..\\wynik", "PDF\\.._.._wynik.PDF"},
        {"../wynik", "PDF\\.._wynik.PDF"},
        {"c:\\rob\\a", "PDF\\c__rob_a.PDF"},
        {"a\tb", "PDF\\a_b.PDF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TWORZ_PDF(s, c.typed), c.written);
    }
    EXPECT_EQ(d.tree().names_in(), (std::vector<std::string>{"PDF", "rob"}));
    EXPECT_EQ(d.tree().names_in("PDF").size(), 4u);
}

// With no file at PLIK, the result is empty, no message is shown and no folder is made.
TEST_F(TworzPdf, UnreadableReportWritesNothing) {
    std::vector<std::string>& seen = d.watch_message_row();
    EXPECT_EQ(TWORZ_PDF(s, "x"), "");
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(files().empty());
}

// A plain file named PDF stands where the folder would go. The second message reports the failure,
// and the result is empty.
TEST_F(TworzPdf, PdfThatCannotBeWrittenIsSaid) {
    d.tree().file("rob/wydruk03.prn", kEpsonReport);
    d.tree().file("PDF", "a file where the folder should be");
    std::vector<std::string>& seen = d.watch_message_row();
    EXPECT_EQ(TWORZ_PDF(s, "x"), "");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "Nie mozna zapisac PDF\\x.PDF");
}

// The same PDF is rewritten on each pass. The logo is drawn and embedded only at exactly
// kLogoBytes; three bytes short, neither the image nor its draw appears.
TEST_F(TworzPdf, LogoOfTheRightSizeGoesOnPageOne) {
    d.tree().file("rob/wydruk03.prn", kEpsonReport);
    for (const auto& [size, used] :
         {std::pair{kLogoBytes, true}, std::pair{kLogoBytes - 3, false}}) {
        d.tree().file("logo.DATA", std::string(size, '\x55'));
        ASSERT_EQ(TWORZ_PDF(s, "x"), "PDF\\x.PDF");
        const std::string pdf = d.tree().read("PDF/x.PDF");
        EXPECT_EQ(pdf.find("/X2 Do") != std::string::npos, used) << size;
        EXPECT_EQ(pdf.find("/Subtype /Image") != std::string::npos, used) << size;
    }
}

// The creation date comes from the session's clock rather than the host's, in PDF date form with
// its offset.
TEST_F(TworzPdf, CreationDateIsTheSessionClock) {
    d.tree().file("rob/wydruk03.prn", kEpsonReport);
    ASSERT_EQ(TWORZ_PDF(s, "x"), "PDF\\x.PDF");
    EXPECT_NE(d.tree().read("PDF/x.PDF").find("/CreationDate (D:20260315120037+01'00')"),
              std::string::npos);
}

// Registration makes the procedures callable by name, including "tworz_pdf" in lower case. Called
// with a report path that does not exist, PDF_KELVAN gives empty text.
TEST_F(TworzPdf, ProceduresByName) {
    register_pdf_procedures(s.procedures());
    d.tree().file("rob/wydruk03.prn", kEpsonReport);
    Args args{Value::text("x")};
    EXPECT_EQ(s.call("tworz_pdf", args), Value::text("PDF\\x.PDF"));
    Args replace{Value::text("a-b-c"), Value::text("-"), Value::text("+")};
    EXPECT_EQ(s.call("ZMIEN_CIAG", replace), Value::text("a+b+c"));
    Args command{Value::text("a\x1B!\x05z"), Value::text("\x1B!?"), Value::text("#")};
    EXPECT_EQ(s.call("ZMIEN_XXX", command), Value::text("a#z"));
    Args missing{Value::text("rob\\brak.prn")};
    EXPECT_EQ(s.call("PDF_KELVAN", missing), Value::text(""));
}

}  // namespace
}  // namespace vq5::output
