// The console in a real terminal: a small program built from the console pieces runs inside
// tmux; the test types keys and reads the screen back. The frame and the Polish letters
// appear as Unicode, keys arrive as the program's codes, a resize redraws, a too small window
// or a locale without UTF-8 is refused, the terminal is given back after Esc, SIGTERM and a
// crash, and a terminal that goes away ends the run in order.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "e2e/shell.h"

namespace {

namespace fsys = std::filesystem;

using vq5::e2e::quote;
using vq5::e2e::run;

// One tmux server of our own on a private socket, killed at the end whatever happens.
class Tmux {
  public:
    Tmux() : socket_("vq5-console-e2e-" + std::to_string(::getpid())) {
        dir_ = fsys::temp_directory_path() / socket_;
        fsys::create_directories(dir_);
    }
    ~Tmux() {
        run(tmux() + " kill-server");
        std::error_code ec;
        fsys::remove_all(dir_, ec);
    }

    // Starts the probe in a window of cols x rows inside a shell that records the terminal
    // modes before and after it and its exit code; `env` ("env NAME=value ") goes before it.
    void start(int cols, int rows, const std::string& env = "") {
        const std::string probe = VQ5_CONSOLE_PROBE;
        const std::string d = dir_.string();
        const std::string script = "stty -g > " + d + "/before; " + env + quote(probe) +
                                   "; echo EXIT=$?; stty -g > " + d + "/after; exec sleep 600";
        run(tmux() + " kill-session -t t");
        run(tmux() + " new-session -d -s t -x " + std::to_string(cols) + " -y " +
            std::to_string(rows) + " " + quote("sh -c " + quote(script)));
    }

    const fsys::path& dir() const { return dir_; }
    void kill_pane() { run(tmux() + " kill-pane -t t"); }
    std::string screen() { return run(tmux() + " capture-pane -p -t t"); }
    std::string format(const std::string& f) {
        return run(tmux() + " display -p -t t " + quote(f));
    }
    void keys(const std::string& names) { run(tmux() + " send-keys -t t " + names); }
    void literal(const std::string& text) { run(tmux() + " send-keys -t t -l " + quote(text)); }
    void resize(int cols, int rows) {
        run(tmux() + " resize-window -t t -x " + std::to_string(cols) + " -y " +
            std::to_string(rows));
    }

    // Polls the screen until `ready` holds for it (the program draws at its own pace); the
    // screen at the end either way.
    template <typename Ready>
    bool wait_until(Ready ready, std::string* last) {
        std::string s;
        bool ok = false;
        for (int i = 0; i < 200 && !ok; ++i) {
            if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
            s = screen();
            ok = ready(s);
        }
        if (last != nullptr) *last = s;
        return ok;
    }
    bool wait_for(const std::string& text, std::string* last = nullptr) {
        return wait_until([&](const std::string& s) { return s.find(text) != std::string::npos; },
                          last);
    }

    std::string file(const char* name) {
        std::ifstream in(dir_ / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The shell writes the modes after the program ended; a whole line once stty is done.
    bool modes_restored() {
        std::string after = file("after");
        for (int i = 0; i < 100 && (after.empty() || after.back() != '\n'); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            after = file("after");
        }
        const std::string before = file("before");
        return !before.empty() && before == after;
    }

    // After the probe ended: modes as before, full-screen mode left, cursor shown.
    void expect_terminal_restored() {
        std::string s;
        ASSERT_TRUE(wait_for("EXIT=", &s)) << s;
        EXPECT_TRUE(modes_restored());
        EXPECT_EQ(format("#{alternate_on} #{cursor_flag}"), "0 1\n");
    }

  private:
    std::string tmux() const { return "tmux -L " + socket_ + " -f /dev/null"; }
    std::string socket_;
    fsys::path dir_;
};

class ConsoleInTerminal : public ::testing::Test {
  protected:
    void SetUp() override {
        if (run("tmux -V").rfind("tmux", 0) != 0) GTEST_SKIP() << "tmux is not installed";
        // The probe needs a UTF-8 locale; tmux passes the environment of its server on.
        ::setenv("LANG", "C.UTF-8", 1);
        ::setenv("LC_ALL", "C.UTF-8", 1);
        tmux_ = std::make_unique<Tmux>();
    }
    std::unique_ptr<Tmux> tmux_;
};

TEST_F(ConsoleInTerminal, DrawsFrameAndPolishLettersAndMapsKeys) {
    Tmux& t = *tmux_;
    t.start(100, 30);
    std::string s;
    ASSERT_TRUE(t.wait_for("Esc-Wyjscie", &s)) << s;
    // Double frame, Polish letters and the arrow glyphs of bytes 24-27, at the top left.
    EXPECT_NE(s.find("    \u2554\u2550\u2550"), std::string::npos) << s;
    EXPECT_NE(s.find("\u2557"), std::string::npos) << s;
    EXPECT_NE(s.find("\u255A"), std::string::npos) << s;
    EXPECT_NE(s.find("Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144"),
              std::string::npos)
        << s;
    EXPECT_NE(s.find("Strzalki: \u2191\u2193\u2190\u2192"), std::string::npos) << s;

    struct Case {
        const char* tmux_key;
        int code;
    };
    const Case cases[] = {
        {"Up", 5},          {"Down", 24},   {"Left", 19},   {"Right", 4},  {"PageUp", 18},
        {"PageDown", 3},    {"Home", 1},    {"End", 6},     {"IC", 22},    {"DC", 7},
        {"Enter", 13},      {"Tab", 9},     {"BTab", 271},  {"BSpace", 8}, {"F1", 28},
        {"F2", -1},         {"F5", -4},     {"F10", -9},    {"C-F5", -24}, {"M-F5", -34},
        {"C-Left", 26},     {"C-Right", 2}, {"C-Home", 29}, {"C-End", 23}, {"C-PageUp", 31},
        {"C-PageDown", 30}, {"M-k", 293},   {"M-p", 281},   {"M-w", 273},  {"M-t", 276},
        {"M-b", 304},       {"a", 97},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.tmux_key);
        t.keys(k.tmux_key);
        const std::string want = "KEY=" + std::to_string(k.code) + ";";
        EXPECT_TRUE(t.wait_for(want, &s)) << s;
        t.keys("x");  // so the next key's line differs from this one's
        EXPECT_TRUE(t.wait_for("KEY=120;", &s)) << s;
    }
    // A Polish letter typed arrives as its code page 852 byte (l-stroke 0x88).
    t.literal("\u0142");
    EXPECT_TRUE(t.wait_for("KEY=136;", &s)) << s;

    // The question window works in the terminal and is put back.
    t.keys("q");
    EXPECT_TRUE(t.wait_for("[T/N]  ? N", &s)) << s;
    t.keys("n");
    EXPECT_TRUE(t.wait_until(
        [](const std::string& screen) { return screen.find("[T/N]") == std::string::npos; }, &s))
        << s;
    EXPECT_NE(s.find("Za\u017C\u00F3\u0142"), std::string::npos) << s;

    t.keys("Escape");
    t.expect_terminal_restored();
    EXPECT_TRUE(t.wait_for("EXIT=0", &s)) << s;
}

TEST_F(ConsoleInTerminal, ResizeRedrawsTheScreen) {
    Tmux& t = *tmux_;
    t.start(100, 30);
    std::string s;
    ASSERT_TRUE(t.wait_for("Esc-Wyjscie", &s)) << s;
    t.resize(50, 15);
    t.keys("a");
    EXPECT_TRUE(t.wait_for("KEY=97;", &s)) << s;
    t.resize(100, 30);
    // What the small window cut off is drawn again, in its place: the frame's right side,
    // and row 24 at the top left of the larger window.
    const auto redrawn = [](const std::string& screen) {
        std::istringstream lines(screen);
        std::string line;
        for (int row = 0; row <= 24 && std::getline(lines, line); ++row) {
        }
        return screen.find("\u2557") != std::string::npos && line.rfind("Esc-Wyjscie", 0) == 0;
    };
    EXPECT_TRUE(t.wait_until(redrawn, &s)) << s;
    t.keys("Escape");
    t.expect_terminal_restored();
}

TEST_F(ConsoleInTerminal, SigtermEndsInOrderWithCode3) {
    Tmux& t = *tmux_;
    t.start(90, 27);
    std::string s;
    ASSERT_TRUE(t.wait_for("Esc-Wyjscie", &s)) << s;
    const std::size_t at = s.find("PID=");
    ASSERT_NE(at, std::string::npos);
    const pid_t pid = std::stoi(s.substr(at + 4));
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    t.expect_terminal_restored();
    EXPECT_TRUE(t.wait_for("EXIT=3", &s)) << s;
}

TEST_F(ConsoleInTerminal, TerminalGoneEndsInOrderWithCode3) {
    Tmux& t = *tmux_;
    const fsys::path end_file = t.dir() / "end";
    t.start(100, 30, "env CONSOLE_PROBE_END_FILE=" + end_file.string() + " ");
    std::string s;
    ASSERT_TRUE(t.wait_for("Esc-Wyjscie", &s)) << s;
    t.kill_pane();
    std::string end;
    for (int i = 0; i < 200 && end.find('\n') == std::string::npos; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        end = t.file("end");
    }
    EXPECT_EQ(end, "END=3\n");
}

TEST_F(ConsoleInTerminal, CrashGivesTheTerminalBack) {
    Tmux& t = *tmux_;
    t.start(80, 25);
    std::string s;
    ASSERT_TRUE(t.wait_for("Esc-Wyjscie", &s)) << s;
    t.literal("!");
    t.expect_terminal_restored();
    EXPECT_TRUE(t.wait_for("EXIT=134", &s)) << s;  // 128 + SIGABRT
}

TEST_F(ConsoleInTerminal, TooSmallWindowIsRefusedWithTheSizeNeeded) {
    Tmux& t = *tmux_;
    t.start(79, 30);
    std::string s;
    EXPECT_TRUE(t.wait_for("EXIT=2", &s)) << s;
    EXPECT_NE(s.find("79 x 30"), std::string::npos) << s;
    EXPECT_NE(s.find("80 x 25"), std::string::npos) << s;
}

TEST_F(ConsoleInTerminal, LocaleWithoutUtf8IsRefused) {
    Tmux& t = *tmux_;
    t.start(100, 30, "env LANG=C LC_ALL=C ");
    std::string s;
    EXPECT_TRUE(t.wait_for("EXIT=2", &s)) << s;
    EXPECT_NE(s.find("UTF-8"), std::string::npos) << s;
}

}  // namespace
