// A report printed from the viewer on a queue of the print scheduler: vat.ini names the queue
// as the printer, F5 in the viewer and a key at the printer prompt send the report, and the
// queue's device receives the report's bytes unchanged (code page 852 letters, printer control
// sequences, a form feed without line end, more than one read block) after the one CR LF that
// every raw print starts with. Skipped where the private cupsd cannot be started.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>

#include "output/viewer.h"
#include "platform/print/private_cupsd.h"
#include "viewer_session.h"

namespace vq5::output {
namespace {

using namespace testing;

constexpr const char* kReport = "rob\\wydruk01.prn";

// A long report as the tasks write it: a set-up sequence, Polish letters, lines of a table,
// and a form feed after the last line.
std::string report() {
    std::string text = "\x1B@\x1B\x33\x20\x1B!\x05 ZESTAWIENIE SPRZEDA\xBDY\r\n";
    for (int i = 1; i <= 700; ++i) {
        text += " " + std::to_string(i) + "  M\xA4KA \xBDYTNIA  \xB3 12,50 \xB3 z\x88\r\n";
    }
    return text + "\x1B\x45 RAZEM\x1B\x46\r\n\x0C";
}

class PrintCupsViewer : public print::testing::CupsdSuite {};

TEST_F(PrintCupsViewer, F5SendsTheReportToTheQueueUnchanged) {
    ViewerSession v;
    v.tree().file("vat.ini", std::string("[System]\r\nPrinterName=") + print::testing::kQueue +
                                 "\r\nPrinterType=\r\n");
    const std::string bytes = report();
    ASSERT_GT(bytes.size(), 20480u) << "the print reads the file in blocks of that size";
    v.tree().file("rob/wydruk01.prn", bytes);

    // F5, then any key at the printer prompt; Esc leaves the viewer.
    v.keys_then_esc({key::kF5, key::kEnter});
    EXPECT_EQ(READTEXT(v.s(), kReport), 0);
    EXPECT_TRUE(v.keys().script_empty());

    const std::string sent = "\r\n" + bytes;
    const std::string received = cupsd()->received(sent.size());
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent) << "the queue's file differs from the report";
}

}  // namespace
}  // namespace vq5::output
