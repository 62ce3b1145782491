// A print scheduler of the tests' own: a private cupsd on a loopback port with its own
// configuration and spool, and a queue whose device is a file, so the bytes a printer would get
// can be read back (plus a second queue that is stopped). libcups is pointed at it through
// CUPS_SERVER. Tests skip when it cannot be started (no cupsd, no lpadmin).
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace vq5::print::testing {

// The queue whose device is the file output() (also the default printer), and a stopped one.
inline constexpr const char* kQueue = "VQ5RAW";
inline constexpr const char* kStopped = "VQ5STOP";

namespace cups_detail {
namespace stdfs = std::filesystem;
using namespace std::chrono_literals;

// A queue without a driver makes the scheduler run no program at all, and then nothing writes
// a file: device. The queue therefore gets a description whose one filter passes the bytes
// through unchanged, which is what a raw queue does for a real device.
constexpr const char* kPassThroughPpd =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"VQ5RAW.PPD\"\n"
    "*Manufacturer: \"vq5\"\n"
    "*Product: \"(raw)\"\n"
    "*ModelName: \"vq5 raw\"\n"
    "*ShortNickName: \"vq5 raw\"\n"
    "*NickName: \"vq5 raw\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*cupsFilter: \"application/vnd.cups-raw 0 gziptoany\"\n";

inline std::string find_tool(const std::string& name) {
    std::vector<std::string> dirs = {"/usr/sbin", "/sbin"};
    if (const char* path = std::getenv("PATH")) {
        std::string p = path;
        for (std::size_t start = 0; start <= p.size();) {
            const std::size_t end = p.find(':', start);
            dirs.push_back(p.substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos) break;
            start = end + 1;
        }
    }
    for (const std::string& d : dirs) {
        const std::string candidate = d + "/" + name;
        if (!d.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

inline void write_file(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A port nobody listens on just now.
inline int free_loopback_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
        port = ntohs(addr.sin_port);
    }
    ::close(fd);
    return port;
}

inline bool accepts_connections(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Starts a program with its output into log; the process id, or -1.
inline pid_t spawn(const std::vector<std::string>& argv, const std::string& log) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            ::dup2(out, 1);
            ::dup2(out, 2);
        }
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// Waits for a process up to the time given; kills it when it takes longer. Its exit code, or
// -1 when it did not end by itself.
inline int wait_for(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < until) {
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(20ms);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return -1;
}

// The scheduler of the test suite and its folder; everything goes when the suite ends.
class PrivateCupsd {
  public:
    // Empty when it runs; otherwise why it could not be started.
    std::string start() {
        const std::string cupsd = find_tool("cupsd");
        lpadmin_ = find_tool("lpadmin");
        if (cupsd.empty() || lpadmin_.empty()) return "cupsd or lpadmin is not installed";
        std::string pattern = (stdfs::temp_directory_path() / "vq5cups.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return "no temporary folder";
        dir_ = pattern;
        // The scheduler's filters run as its own user and must reach the spool below here.
        ::chmod(dir_.c_str(), 0755);
        for (const char* sub : {"etc", "spool", "cache", "state", "tmp", "log"}) {
            stdfs::create_directories(dir_ + "/" + sub);
        }
        port_ = free_loopback_port();
        if (port_ == 0) return "no free loopback port";
        write_file(dir_ + "/etc/cups-files.conf",
                   "ServerRoot " + dir_ + "/etc\nRequestRoot " + dir_ + "/spool\nCacheDir " + dir_ +
                       "/cache\nStateDir " + dir_ + "/state\nTempDir " + dir_ + "/tmp\nErrorLog " +
                       dir_ + "/log/error_log\nAccessLog " + dir_ + "/log/access_log\nPageLog " +
                       dir_ + "/log/page_log\nFileDevice Yes\n");
        write_file(dir_ + "/etc/cupsd.conf",
                   "LogLevel warn\nListen 127.0.0.1:" + std::to_string(port_) +
                       "\nBrowsing No\nDefaultAuthType None\nWebInterface No\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                       "</Policy>\n");
        write_file(dir_ + "/raw.ppd", kPassThroughPpd);

        pid_ = spawn(
            {cupsd, "-f", "-c", dir_ + "/etc/cupsd.conf", "-s", dir_ + "/etc/cups-files.conf"},
            dir_ + "/log/cupsd.out");
        if (pid_ < 0) return "cannot start cupsd";
        const auto until = std::chrono::steady_clock::now() + 10s;
        while (!accepts_connections(port_)) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return "cupsd ended: " + read_file(dir_ + "/log/cupsd.out") +
                       read_file(dir_ + "/log/error_log");
            }
            if (std::chrono::steady_clock::now() > until) return "cupsd does not answer";
            std::this_thread::sleep_for(50ms);
        }
        ::setenv("CUPS_SERVER", server().c_str(), 1);
        if (!admin({"-p", kQueue, "-E", "-v", "file://" + output(), "-P", dir_ + "/raw.ppd"}) ||
            !admin({"-p", kStopped, "-E", "-v", "file://" + dir_ + "/stopped.prn", "-P",
                    dir_ + "/raw.ppd"}) ||
            !admin({"-d", kQueue})) {
            return "lpadmin failed: " + read_file(dir_ + "/log/lpadmin.out");
        }
        const std::string disable = find_tool("cupsdisable");
        if (disable.empty()) return "cupsdisable is not installed";
        if (wait_for(spawn({disable, kStopped}, dir_ + "/log/lpadmin.out"), 10s) != 0) {
            return "cupsdisable failed";
        }
        return {};
    }

    ~PrivateCupsd() {
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            (void)wait_for(pid_, 5s);  // killed outright when it does not end in time
        }
        if (!dir_.empty()) {
            std::error_code ignored;
            stdfs::remove_all(dir_, ignored);
        }
    }

    // The bytes the queue's device has received once there are `expected` of them (the
    // scheduler writes them after the job ends), or what is there after 20 seconds.
    std::string received(std::size_t expected) const {
        const auto until = std::chrono::steady_clock::now() + 20s;
        std::string bytes;
        while (std::chrono::steady_clock::now() < until) {
            bytes = read_file(output());
            if (bytes.size() >= expected) break;
            std::this_thread::sleep_for(50ms);
        }
        return bytes;
    }

    std::string server() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string output() const { return dir_ + "/out.prn"; }
    const std::string& dir() const { return dir_; }

  private:
    bool admin(std::vector<std::string> args) {
        args.insert(args.begin(), lpadmin_);
        return wait_for(spawn(args, dir_ + "/log/lpadmin.out"), 10s) == 0;
    }

    std::string dir_;
    std::string lpadmin_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace cups_detail

using cups_detail::PrivateCupsd;

// A suite of tests that print to the private scheduler, started once for the suite; each test
// skips, saying why, when it could not be started.
class CupsdSuite : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The printers come from the scheduler (and vat.ini), not from the person running this:
        // no LPDEST, no PRINTER, no lpoptions of their own.
        ::unsetenv("LPDEST");
        ::unsetenv("PRINTER");
        cupsd() = std::make_unique<PrivateCupsd>();
        why_not() = cupsd()->start();
        if (why_not().empty()) ::setenv("HOME", cupsd()->dir().c_str(), 1);
    }
    static void TearDownTestSuite() { cupsd().reset(); }
    void SetUp() override {
        if (!why_not().empty()) GTEST_SKIP() << why_not();
    }

    static std::unique_ptr<PrivateCupsd>& cupsd() {
        static std::unique_ptr<PrivateCupsd> running;
        return running;
    }
    static std::string& why_not() {
        static std::string reason;
        return reason;
    }
};

}  // namespace vq5::print::testing
