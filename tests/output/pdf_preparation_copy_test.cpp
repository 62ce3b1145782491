// The preparation copy of an Epson report: from the first line with ESC 3 on, Epson sequences
// become the PCL headers the PDF writer reads as fonts; lines before it and PCL reports are
// copied as they are, every line ended by CR LF.
#include "output/pdf_preparation_copy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/pdf_printer_codes.h"
#include "pdf_test_tools.h"

namespace vq5::output {
namespace {

using testing::report_of;

const std::string kSmall(kPclSmallHeader);
const std::string kLarge(kPclLargeHeader);
const std::string kSpacing(kEpsonSpacing);
const std::string kSelect(kEpsonSelect);

TEST(PdfPreparationCopy, EggReportSetUpBecomesTheSmallHeader) {
    // The listing's set-up: ESC 3 and a blank, then ESC ! 05 on a line of its own.
    const std::string report = report_of({kSpacing + " ", kSelect + "\x05", "Firma", "wiersz"});
    // The blank after ESC 3 stays, as the stations' copies have it.
    EXPECT_EQ(pdf_preparation_copy(report), report_of({" ", kSmall, "Firma", "wiersz"}));
}

TEST(PdfPreparationCopy, EpsonSequencesInEpsonMode) {
    struct Case {
        const char* name;
        std::string line;
        std::string copied;
    };
    const Case cases[] = {
        {"ESC 3 1E goes whole", kSpacing + "\x1E" + "ab", "ab"},
        {"ESC 3 n leaves n", kSpacing + "\x18" + "ab", std::string("\x18") + "ab"},
        {"ESC ! 21 large", kSelect + "!" + "ab", kLarge + "ab"},
        {"ESC ! 01 ESC ! 05 small once", kSelect + "\x01" + kSelect + "\x05" + "ab", kSmall + "ab"},
        {"ESC ! 05 small", "x" + kSelect + "\x05" + "y", "x" + kSmall + "y"},
        {"ESC ! 01 goes", "x" + kSelect + "\x01" + "y", "xy"},
        {"ESC ! n small", kSelect + "\x11" + "y", kSmall + "y"},
        {"ESC ! at the end stays", "x" + kSelect, "x" + kSelect},
        // A removal that joins a new ESC 3 is repeated until none is left.
        {"ESC 3 joined", "\x1B" + kSpacing + "3" + "ab", "ab"},
        {"PCL headers untouched", kSmall + "a" + kLarge, kSmall + "a" + kLarge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string report = report_of({kSpacing + " ", c.line});
        EXPECT_EQ(pdf_preparation_copy(report), report_of({" ", c.copied}));
    }
}

TEST(PdfPreparationCopy, LinesBeforeTheFirstEsc3StayAsTheyAre) {
    const std::string before = kSelect + "\x05" + "naglowek";
    const std::string report = report_of({before, kSpacing + "\x1E", kSelect + "\x05" + "x"});
    EXPECT_EQ(pdf_preparation_copy(report), report_of({before, "", kSmall + "x"}));
}

TEST(PdfPreparationCopy, ReportWithoutEpsonSequencesOnlyGetsItsLineEndsEvened) {
    const std::string pcl = kSmall + "Zestawienie\r\n" + "a\rb\r\n" + "c\r" + "ostatni";
    EXPECT_EQ(pdf_preparation_copy(pcl),
              report_of({kSmall + "Zestawienie", "a\rb", "c", "ostatni"}));
    EXPECT_EQ(pdf_preparation_copy(""), "");
}

}  // namespace
}  // namespace vq5::output
