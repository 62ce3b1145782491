// Raw jobs through libcups against a scheduler of the test's own: a private cupsd on a loopback
// port with its own configuration and spool, a queue whose device is a file, so the bytes the
// printer would get can be read back. The queue names, the default printer and the readiness
// of a stopped queue are asked of the same scheduler. Skipped where cupsd cannot be started.
#include <gtest/gtest.h>

#include <string>

#include "platform/print/print_system.h"
#include "platform/print/private_cupsd.h"

namespace vq5::print {
namespace {

using testing::kQueue;
using testing::kStopped;

class CupsQueueTest : public print::testing::CupsdSuite {
  protected:
    static std::string received(std::size_t expected) { return cupsd()->received(expected); }
};

TEST_F(CupsQueueTest, RawJobArrivesByteForByte) {
    PrintSystem ps = PrintSystem::standard();
    fs::PathResolver paths(cupsd()->dir(), cupsd()->dir() + "/local");
    // Queue names are the scheduler's, in any letter case.
    fs::Result<PrinterTarget> target = ps.device("vq5raw", paths);
    ASSERT_TRUE(target.ok()) << target.error().message;
    ASSERT_EQ(target.value().kind, TargetKind::queue);
    EXPECT_TRUE(ps.ready(target.value()));

    std::string bytes = "\r\nPOZYCJA 1\r\n\x1B(s20H\x1B&l0O\x0C";
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    bytes += std::string(150000, '\xB3');  // a report larger than one write
    fs::Result<RawPrinter> printer = ps.open(target.value(), "rob\\wydruk01.prn");
    ASSERT_TRUE(printer.ok()) << printer.error().message;
    ASSERT_TRUE(printer.value().write(bytes).ok());
    const fs::Status closed = printer.value().close();
    ASSERT_TRUE(closed.ok()) << closed.error().message;
    EXPECT_EQ(received(bytes.size()), bytes);
}

TEST_F(CupsQueueTest, DefaultPrinterAndQueueStates) {
    PrintSystem ps = PrintSystem::standard();
    EXPECT_EQ(ps.default_printer(), kQueue);
    fs::Result<PrinterTarget> stopped = ps.printer(kStopped);
    ASSERT_TRUE(stopped.ok());
    EXPECT_FALSE(ps.ready(stopped.value()));
    fs::Result<PrinterTarget> missing = ps.printer("VQ5NIEMA");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, fs::ErrorKind::not_found);
    EXPECT_FALSE(ps.ready({TargetKind::queue, "VQ5NIEMA"}));
}

}  // namespace
}  // namespace vq5::print
