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
using testing::PrivateCupsd;

class CupsQueueTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The default printer must come from the scheduler, not from the person running this.
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
        cupsd_ = new PrivateCupsd();
        why_not_ = new std::string(cupsd_->start());
        // No lpoptions of the user running the tests either.
        if (why_not_->empty()) ::setenv("HOME", cupsd_->dir().c_str(), 1);
    }
    static void TearDownTestSuite() {
        delete cupsd_;
        delete why_not_;
        cupsd_ = nullptr;
        why_not_ = nullptr;
    }
    void SetUp() override {
        if (!why_not_->empty()) GTEST_SKIP() << *why_not_;
    }

    static std::string received(std::size_t expected) { return cupsd_->received(expected); }

    static PrivateCupsd* cupsd_;
    static std::string* why_not_;
};

PrivateCupsd* CupsQueueTest::cupsd_ = nullptr;
std::string* CupsQueueTest::why_not_ = nullptr;

TEST_F(CupsQueueTest, RawJobArrivesByteForByte) {
    PrintSystem ps = PrintSystem::standard();
    fs::PathResolver paths(cupsd_->dir(), cupsd_->dir() + "/local");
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
