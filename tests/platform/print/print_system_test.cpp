// Printer names and where they lead: ports and their variables, shared printers, queues, files
// of the data directory; raw output that arrives byte for byte, never creates a missing
// device, and cancels a queued job that was not finished; the readiness test.
#include "platform/print/print_system.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/fs/fs_test_tree.h"
#include "platform/print/device_state.h"
#include "platform/print/printer_ports.h"

namespace vq5::print {
namespace {

using fs::testing::TestTree;

// What a fake spooler saw of one job.
struct JobLog {
    // Name of the queue that start_raw_job was given for this job.
    std::string queue;
    // Every byte passed to write, appended in call order, so a split write such as "ab" then "c"
    // reads back as "abc".
    std::string bytes;
    // Set only by finish(); the destructor reads it to tell a completed job from an abandoned one.
    bool finished = false;
    bool cancelled = false;
};

// Stands in for a spooler job: a job destroyed before finish() counts as cancelled, which is how
// the queue test sees a RawPrinter dropped without close().
class FakeJob final : public RawJob {
  public:
    explicit FakeJob(JobLog& log) : log_(log) {}
    ~FakeJob() override {
        if (!log_.finished) log_.cancelled = true;
    }
    fs::Status write(std::string_view bytes) override {
        log_.bytes.append(bytes);
        return {};
    }
    fs::Status finish() override {
        log_.finished = true;
        return {};
    }

  private:
    // Points into the fixture's jobs vector, so that vector must not reallocate while a job is
    // alive.
    JobLog& log_;
};

// A spooler with a fixed list of queues (the ready ones named separately).
class FakeQueues final : public PrintQueues {
  public:
    FakeQueues(std::set<std::string> queues, std::set<std::string> ready, std::string default_q,
               std::vector<JobLog>& jobs)
        : queues_(std::move(queues)),
          ready_(std::move(ready)),
          default_(std::move(default_q)),
          jobs_(jobs) {}
    // A queue exists only if it was listed at construction; no other name is accepted.
    bool exists(std::string_view q) override { return queues_.count(std::string(q)) > 0; }
    std::string default_queue() override { return default_; }
    // Readiness is a separate set, so a queue can exist and still not be ready, as HP does in the
    // fixture.
    bool ready(std::string_view q) override { return ready_.count(std::string(q)) > 0; }
    fs::Result<std::unique_ptr<RawJob>> start_raw_job(std::string_view q,
                                                      std::string_view) override {
        JobLog log;
        log.queue = std::string(q);
        // The log lives in the vector, not in the job, so it survives the job's destruction and
        // the test can read it afterwards.
        jobs_.push_back(log);
        // Holds a reference to jobs_.back(); a later push_back that reallocates would leave
        // earlier jobs pointing at freed memory, hence the reserve in the fixture.
        return std::unique_ptr<RawJob>(std::make_unique<FakeJob>(jobs_.back()));
    }

  private:
    std::set<std::string> queues_;
    std::set<std::string> ready_;
    std::string default_;
    std::vector<JobLog>& jobs_;
};

struct PrintSystemTest : ::testing::Test {
    TestTree tree;
    std::map<std::string, std::string> env;
    std::vector<JobLog> jobs;
    // Built from the tree's root and its "local" path; device() resolves file names such as
    // "rob\\druk.prn" through it.
    fs::PathResolver paths{tree.root(), tree.path("local")};

    // Keeps the references held by FakeJob valid for up to eight jobs; the tests here start at
    // most two.
    PrintSystemTest() { jobs.reserve(8); }

    PrintSystem system() {
        // Captures this and searches env at each call, so a variable set on the fixture is seen
        // for as long as the fixture lives.
        Environment lookup = [this](std::string_view name) -> std::optional<std::string> {
            auto it = env.find(std::string(name));
            if (it == env.end()) return std::nullopt;
            return it->second;
        };
        // Three queues, only KYOCERA ready and KYOCERA the default: HP exists but is not ready,
        // and any other name, such as NIEMA, is unknown.
        return PrintSystem(lookup, std::make_unique<FakeQueues>(
                                       std::set<std::string>{"KYOCERA", "HP", "ELTRON"},
                                       std::set<std::string>{"KYOCERA"}, "KYOCERA", jobs));
    }
};

TEST(PrinterPorts, NamesOfThePorts) {
    struct Case {
        const char* name;
        std::optional<std::string> port;
    };
    // port_name ignores case, blanks and a trailing colon, maps PRN to LPT1 and AUX to COM1, and
    // accepts only numbers 1 to 9 with nothing after them, so LPT0, LPT10, bare LPT and LPT1.TXT
    // give no port.
    const Case cases[] = {
        {"LPT1", "LPT1"},          {"lpt2", "LPT2"},           {" LPT3: ", "LPT3"},
        {"PRN", "LPT1"},           {"prn:", "LPT1"},           {"AUX", "COM1"},
        {"com9", "COM9"},          {"LPT0", std::nullopt},     {"LPT10", std::nullopt},
        {"LPT", std::nullopt},     {"LPT1.TXT", std::nullopt}, {"", std::nullopt},
        {"KYOCERA", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(port_name(c.name), c.port) << c.name;
}

TEST(PrinterPorts, DefaultDevicesPreferTheUsbPrinter) {
    // The predicate says whether a device path exists; these two give default_port_device a host
    // with no USB printer and one with only /dev/usb/lp1.
    const auto none = [](const std::string&) { return false; };
    const auto usb = [](const std::string& p) { return p == "/dev/usb/lp1"; };
    EXPECT_EQ(default_port_device("LPT1", none), "/dev/lp0");
    EXPECT_EQ(default_port_device("LPT2", none), "/dev/lp1");
    // LPT2 maps to index 1; /dev/usb/lp1 passes the predicate, so it wins over /dev/lp1.
    EXPECT_EQ(default_port_device("LPT2", usb), "/dev/usb/lp1");
    // LPT1 asks about /dev/usb/lp0, which the predicate rejects, so it falls back to /dev/lp0.
    EXPECT_EQ(default_port_device("LPT1", usb), "/dev/lp0");
    // COM ports ignore the USB check: COM2 maps to index 1 and gives /dev/ttyS1.
    EXPECT_EQ(default_port_device("COM2", usb), "/dev/ttyS1");
    EXPECT_EQ(port_variable("LPT2"), "VQ5_LPT2");
    EXPECT_EQ(printer_variable("Eltron"), "VQ5_PRINTER_ELTRON");
    // Letters are upper-cased and every other character, backslashes and the blank included,
    // becomes an underscore: the two leading backslashes give the two underscores after PRINTER_.
    EXPECT_EQ(printer_variable("\\\\SERWER\\HP 4"), "VQ5_PRINTER___SERWER_HP_4");
}

TEST_F(PrintSystemTest, DeviceNamesLeadWhereTheRulesSay) {
    tree.file("Rob/Druk.prn", "old");
    env["VQ5_LPT1"] = tree.path("lpt1.out");
    env["VQ5_LPT2"] = "HP";
    env["VQ5_COM1"] = "/dev/null";
    env["VQ5_PRINTER_ZEBRA"] = tree.path("zebra.out");
    struct Case {
        const char* name;
        TargetKind kind;
        std::string where;
    };
    // Each case hits a different rule: a port variable, a VQ5_PRINTER_ variable, a known queue, a
    // shared printer, an existing file, and the fallback to a file.
    const Case cases[] = {
        {"LPT1", TargetKind::file, tree.path("lpt1.out")},  // a variable with a path
        {"prn", TargetKind::file, tree.path("lpt1.out")},   // PRN is LPT1
        {"LPT2:", TargetKind::queue, "HP"},                 // a variable with a queue
        {"AUX", TargetKind::device, "/dev/null"},           // an existing device
        {"zebra", TargetKind::file, tree.path("zebra.out")},
        {"KYOCERA", TargetKind::queue, "KYOCERA"},                       // CUPS knows it
        {"  HP  ", TargetKind::queue, "HP"},                             // blanks around the name
        {"\\\\SERWER\\HP", TargetKind::queue, "HP"},                     // a shared printer
        {"rob\\druk.prn", TargetKind::file, tree.path("Rob/Druk.prn")},  // found in any case
        {"CANON", TargetKind::file, tree.path("CANON")},                 // DOS: a file of that name
    };
    PrintSystem ps = system();
    for (const Case& c : cases) {
        fs::Result<PrinterTarget> t = ps.device(c.name, paths);
        ASSERT_TRUE(t.ok()) << c.name;
        EXPECT_EQ(t.value(), (PrinterTarget{c.kind, c.where})) << c.name;
    }
    // A port without a variable is its device.
    fs::Result<PrinterTarget> lpt3 = ps.device("LPT3", paths);
    ASSERT_TRUE(lpt3.ok());
    EXPECT_EQ(lpt3.value().kind, TargetKind::device);
    // Either device is accepted because the answer depends on whether the host running the test
    // has /dev/usb/lp2.
    EXPECT_TRUE(lpt3.value().where == "/dev/lp2" || lpt3.value().where == "/dev/usb/lp2");

    // A blank name, and a shared printer whose queue the spooler does not know, both fail as
    // not_found rather than turning into files.
    for (const char* bad : {"", "   ", "\\\\SERWER\\NIEMA"}) {
        fs::Result<PrinterTarget> t = ps.device(bad, paths);
        ASSERT_FALSE(t.ok()) << bad;
        EXPECT_EQ(t.error().kind, fs::ErrorKind::not_found) << bad;
    }
}

TEST_F(PrintSystemTest, NamedPrintersAreNeverFiles) {
    env["VQ5_PRINTER_ETYKIETY"] = tree.path("etykiety.out");
    PrintSystem ps = system();
    EXPECT_EQ(ps.printer("ELTRON").value(), (PrinterTarget{TargetKind::queue, "ELTRON"}));
    EXPECT_EQ(ps.printer("Etykiety").value(),
              (PrinterTarget{TargetKind::file, tree.path("etykiety.out")}));
    // printer() never falls back to a file, unlike device(), so these fail with ENOENT.
    for (const char* unknown : {"CANON", "rob\\druk.prn", ""}) {
        fs::Result<PrinterTarget> t = ps.printer(unknown);
        ASSERT_FALSE(t.ok()) << unknown;
        EXPECT_EQ(t.error().sys_errno, ENOENT) << unknown;
    }
    // Asking for CANON by printer name must not create a file as a side effect.
    EXPECT_FALSE(tree.exists("CANON"));
    EXPECT_EQ(ps.default_printer(), "KYOCERA");
}

TEST_F(PrintSystemTest, FileReceivesExactlyTheBytesOfEachPrint) {
    PrintSystem ps = system();
    const PrinterTarget target{TargetKind::file, tree.path("out.prn")};
    std::string bytes = "\r\nLINE 1\r\n\x1B(s20H\x0C";
    // Built with an explicit length, since a string literal would stop at the NUL byte.
    bytes += std::string("\0\x1A\xFF", 3);
    bytes += std::string(200000, 'x');  // more than one flush of the buffer
    {
        fs::Result<RawPrinter> p = ps.open(target, "job");
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(p.value().write(bytes).ok());
        ASSERT_TRUE(p.value().close().ok());
    }
    EXPECT_EQ(tree.read("out.prn"), bytes);
    {
        fs::Result<RawPrinter> p = ps.open(target, "job");
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(p.value().write("second").ok());
        ASSERT_TRUE(p.value().close().ok());
    }
    EXPECT_EQ(tree.read("out.prn"), "second");  // each print replaces the file
}

TEST_F(PrintSystemTest, MissingDeviceIsAnErrorAndNeverBecomesAFile) {
    PrintSystem ps = system();
    // A device path that does not exist: open() must fail and leave no file behind, so the test
    // does not create one.
    const PrinterTarget device{TargetKind::device, tree.path("lp9")};
    fs::Result<RawPrinter> p = ps.open(device, "job");
    ASSERT_FALSE(p.ok());
    EXPECT_EQ(p.error().sys_errno, ENOENT);
    EXPECT_FALSE(tree.exists("lp9"));
    EXPECT_FALSE(ps.ready(device));

    const PrinterTarget null_device{TargetKind::device, "/dev/null"};
    EXPECT_TRUE(ps.ready(null_device));  // no printer status: it opens, so it is ready
    fs::Result<RawPrinter> n = ps.open(null_device, "job");
    ASSERT_TRUE(n.ok());
    EXPECT_TRUE(n.value().write("x").ok());
    EXPECT_TRUE(n.value().close().ok());
}

TEST_F(PrintSystemTest, QueueJobsEndOrAreCancelled) {
    PrintSystem ps = system();
    const PrinterTarget q{TargetKind::queue, "HP"};
    {
        fs::Result<RawPrinter> p = ps.open(q, "rob\\wydruk01.prn");
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(p.value().write("ab").ok());
        ASSERT_TRUE(p.value().write("c").ok());
        ASSERT_TRUE(p.value().close().ok());
    }
    {
        // Dropped without close(): the job is destroyed unfinished, so FakeJob marks it cancelled.
        fs::Result<RawPrinter> p = ps.open(q, "cut short");
        ASSERT_TRUE(p.ok());
        ASSERT_TRUE(p.value().write("half").ok());
    }
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[0].bytes, "abc");
    EXPECT_TRUE(jobs[0].finished);
    EXPECT_FALSE(jobs[0].cancelled);
    EXPECT_FALSE(jobs[1].finished);
    EXPECT_TRUE(jobs[1].cancelled);
}

TEST_F(PrintSystemTest, SendFileCopiesItUnchanged) {
    std::string content;
    // 70000 bytes run through every byte value more than 273 times, and the file is longer than
    // 65536 bytes.
    for (int i = 0; i < 70000; ++i) content += static_cast<char>(i % 256);
    tree.file("label.txt", content);
    PrintSystem ps = system();
    ASSERT_TRUE(ps.send_file({TargetKind::queue, "ELTRON"}, tree.path("label.txt"), "t").ok());
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].bytes, content);
    EXPECT_TRUE(jobs[0].finished);

    fs::Status missing = ps.send_file({TargetKind::queue, "ELTRON"}, tree.path("nie.txt"), "t");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().kind, fs::ErrorKind::not_found);
    EXPECT_EQ(jobs.size(), 1u);  // no job is started for a file that is not there
}

TEST_F(PrintSystemTest, ReadinessOfFilesAndQueues) {
    PrintSystem ps = system();
    // new.prn does not exist yet; a file target is ready when its folder exists, as the second
    // case shows.
    EXPECT_TRUE(ps.ready({TargetKind::file, tree.path("new.prn")}));
    EXPECT_FALSE(ps.ready({TargetKind::file, tree.path("no/such/folder.prn")}));
    EXPECT_TRUE(ps.ready({TargetKind::queue, "KYOCERA"}));
    EXPECT_FALSE(ps.ready({TargetKind::queue, "HP"}));  // stopped or rejecting
    EXPECT_FALSE(ps.ready({TargetKind::queue, "NIEMA"}));
}

TEST(DeviceState, PrinterStatusLines) {
    struct Case {
        int status;
        bool ready;
    };
    // 0x98 differs from 0x18 only in bit 0x80 and is still ready, while 0x08 and 0x10 each have
    // only one of the two bits that 0x18 sets, and neither is ready.
    const Case cases[] = {
        {0x18, true},   // selected, no error
        {0x98, true},   // and not busy
        {0x08, false},  // off line
        {0x38, false},  // paper out
        {0x10, false},  // error line active
        {0x00, false},
    };
    for (const Case& c : cases) EXPECT_EQ(printer_status_ready(c.status), c.ready) << c.status;
}

}  // namespace
}  // namespace vq5::print
