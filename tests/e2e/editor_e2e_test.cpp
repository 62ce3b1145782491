// The text editor in a real terminal: a station in a demo directory opens the egg report in
// the viewer, Alt+W copies it into TXT\ and opens the copy in the editor, a line typed there and
// Esc leave the change in the copy, and the station ends in order.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "e2e/shell.h"

namespace vq5::e2e {
namespace {

namespace fsys = std::filesystem;
using namespace std::chrono_literals;

const std::string kProgram = VQ5_TEL_PROGRAM;
const std::string kDemo = VQ5_DEMO_PROGRAM;

// One station in a tmux window of 80 x 25, in a demo data directory of its own.
class Station {
  public:
    Station() : socket_("vq5-editor-e2e-" + std::to_string(::getpid())) {
        dir_ = fsys::temp_directory_path() / socket_;
        fsys::create_directories(data());
        run(quote(kDemo) + " " + quote(data().string()) + " >/dev/null");
        fsys::create_symlink(kProgram, data() / "vq5_tel");
        const std::string script =
            "cd " + quote(data().string()) + " && VQ5_LOCAL=" + quote((dir_ / "local").string()) +
            " ./vq5_tel; echo $? > " + quote((dir_ / "rc").string()) + "; exec sleep 600";
        run(tmux() + " new-session -d -s t -x 80 -y 25 " + quote("sh -c " + quote(script)));
    }
    ~Station() {
        run(tmux() + " kill-server");
        std::error_code ec;
        fsys::remove_all(dir_, ec);
    }

    fsys::path data() const { return dir_ / "data"; }

    std::string screen() { return run(tmux() + " capture-pane -p -t t"); }

    bool screen_shows(const std::string& text, std::chrono::seconds limit = 10s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    void keys(const std::string& keys) { run(tmux() + " send-keys -t t " + keys); }

    int exit_code(std::chrono::seconds limit = 20s) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream in(dir_ / "rc");
            int rc;
            if (in >> rc) return rc;
            std::this_thread::sleep_for(100ms);
        }
        return -1;
    }

    // The text copies the viewer made under TXT\, read whole.
    std::string text_copy() {
        const fsys::path folder = data() / "TXT";
        if (!fsys::is_directory(folder)) return {};
        for (const auto& e : fsys::directory_iterator(folder)) {
            std::ifstream in(e.path(), std::ios::binary);
            return std::string(std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>());
        }
        return {};
    }

  private:
    std::string tmux() const { return "tmux -L " + socket_; }
    std::string socket_;
    fsys::path dir_;
};

TEST(EditorRun, AltWInTheViewerEditsTheCopyAndEscSavesIt) {
    Station st;
    // The egg report's dialog, taken as it comes, then the viewer.
    ASSERT_TRUE(st.screen_shows("Raport dla firmy", 30s)) << st.screen();
    st.keys("Enter Enter Enter");
    ASSERT_TRUE(st.screen_shows("Esc-Wyjscie", 30s)) << st.screen();

    st.keys("M-w");
    ASSERT_TRUE(st.screen_shows("^M/^Y-wstaw/skasuj wiersz")) << st.screen();
    const std::string copied = st.text_copy();
    ASSERT_FALSE(copied.empty());

    st.keys(quote("Dopisek z edytora") + " Enter");
    ASSERT_TRUE(st.screen_shows("Dopisek z edytora")) << st.screen();
    st.keys("Escape");
    ASSERT_TRUE(st.screen_shows("Esc-Wyjscie")) << st.screen();  // back in the viewer
    EXPECT_EQ(st.text_copy(), "Dopisek z edytora\r\n" + copied + "\r\n");

    st.keys("Escape");
    EXPECT_EQ(st.exit_code(), 0) << st.screen();
}

}  // namespace
}  // namespace vq5::e2e
