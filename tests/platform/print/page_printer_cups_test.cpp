// The page printer's document as a job on a CUPS queue: a private cupsd of the test on a
// loopback port, with a queue whose printer takes PDF as it is and whose device is a file, so
// the PDF the printer would get can be read back (pages and text through poppler). Skipped
// where cupsd or poppler is missing.
#include <gtest/gtest.h>
#include <stdio.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/print/page_printer.h"
#include "platform/print/page_printer_output.h"
#include "platform/print/print_system.h"
#include "platform/print/private_cupsd.h"
#include "support/shell.h"

namespace vq5::print {
namespace {

namespace stdfs = std::filesystem;
using namespace std::chrono_literals;
using testing::PrivateCupsd;
using testing::cups_detail::find_tool;
using testing::cups_detail::read_file;
using testing::cups_detail::spawn;
using testing::cups_detail::wait_for;
using testing::cups_detail::write_file;
using vq5::testing::run;

constexpr const char* kQueue = "VQ5PDF";

// A printer that takes PDF itself: its one filter passes the document through unchanged (with
// no program at all the scheduler writes nothing to a file: device), so the device's file is
// the PDF as the page printer sent it.
constexpr const char* kPdfPrinterPpd =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"VQ5PDF.PPD\"\n"
    "*Manufacturer: \"vq5\"\n"
    "*Product: \"(pdf)\"\n"
    "*ModelName: \"vq5 pdf\"\n"
    "*ShortNickName: \"vq5 pdf\"\n"
    "*NickName: \"vq5 pdf\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*cupsFilter: \"application/pdf 0 gziptoany\"\n"
    // A printer of documents must name its paper, or the scheduler refuses the queue.
    "*OpenUI *PageSize: PickOne\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"\"\n"
    "*CloseUI: *PageSize\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"12 12 583 830\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n";

// The queue of the PDF printer on the test's scheduler; its device file is returned, or ""
// when lpadmin refused.
std::string add_pdf_queue(const PrivateCupsd& cupsd) {
    const std::string ppd = cupsd.dir() + "/pdf.ppd";
    const std::string device = cupsd.dir() + "/out.pdf";
    write_file(ppd, kPdfPrinterPpd);
    const pid_t admin =
        spawn({find_tool("lpadmin"), "-p", kQueue, "-E", "-v", "file://" + device, "-P", ppd},
              cupsd.dir() + "/log/lpadmin-pdf.out");
    return wait_for(admin, 10s) == 0 ? device : std::string();
}

TEST(PagePrinterCups, DocumentArrivesAsAPdfJob) {
    if (run("command -v pdftotext").empty()) GTEST_SKIP() << "pdftotext is not installed";
    ::unsetenv("LPDEST");
    ::unsetenv("PRINTER");
    PrivateCupsd cupsd;
    if (const std::string why = cupsd.start(); !why.empty()) GTEST_SKIP() << why;
    ::setenv("HOME", cupsd.dir().c_str(), 1);  // no lpoptions of whoever runs the tests
    const std::string device = add_pdf_queue(cupsd);
    ASSERT_FALSE(device.empty()) << read_file(cupsd.dir() + "/log/lpadmin-pdf.out");

    // The spool file goes to the temporary folder: one of the test's own, to see it emptied.
    const std::string spool_folder = cupsd.dir() + "/spool-of-page-printer";
    stdfs::create_directories(spool_folder);
    ::setenv("TMPDIR", spool_folder.c_str(), 1);

    PrintSystem system = PrintSystem::standard();
    const fs::PathResolver paths(cupsd.dir(), cupsd.dir() + "/local");
    fs::Result<PrinterTarget> target = page_printer_target(system, "vq5pdf", paths);
    ASSERT_TRUE(target.ok()) << target.error().message;
    EXPECT_EQ(target.value().kind, TargetKind::queue);

    fs::Result<PagePrinter> printer = PagePrinter::create(target.value());
    ASSERT_TRUE(printer.ok()) << printer.error().message;
    PagePrinter& p = printer.value();
    ASSERT_TRUE(p.start_doc("Win32Prn(Doc name in Printer Properties)").ok());
    p.text("Wydruk przez kolejke");
    p.new_page();
    p.text("Strona druga");
    const fs::Status ended = p.end_doc();
    ASSERT_TRUE(ended.ok()) << ended.error().message;

    // The scheduler writes the device's file once the job has gone through.
    std::string pdf;
    const auto until = std::chrono::steady_clock::now() + 20s;
    while (std::chrono::steady_clock::now() < until) {
        pdf = read_file(device);
        if (pdf.find("%%EOF") != std::string::npos) break;
        std::this_thread::sleep_for(50ms);
    }
    ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u) << read_file(cupsd.dir() + "/log/error_log");
    const std::string text = run("pdftotext -layout '" + device + "' -");
    EXPECT_NE(text.find("Wydruk przez kolejke\n\f"), std::string::npos) << text;
    EXPECT_NE(text.find("Strona druga"), std::string::npos) << text;
    EXPECT_TRUE(stdfs::is_empty(spool_folder));
}

}  // namespace
}  // namespace vq5::print
