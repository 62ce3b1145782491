// A station of the end-to-end tests: vq5_tel run in a real terminal under tmux (80 x 25) in a
// data folder of its own, with its exit code, its screen, keys typed into it, and the slot
// string of the company record read by an independent reader. The test's CMake target names
// the programs (VQ5_TEL_PROGRAM, VQ5_DEMO_PROGRAM).
#pragma once

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/shell.h"

namespace vq5::e2e {

namespace fsys = std::filesystem;

class Station {
  public:
    // name: tells the stations of one test apart (their tmux servers and folders).
    explicit Station(const std::string& name = "station")
        : socket_("vq5-" + name + "-e2e-" + std::to_string(::getpid())) {
        dir_ = fsys::temp_directory_path() / socket_;
        fsys::create_directories(dir_ / "data");
    }
    ~Station() {
        run(tmux() + " kill-server");
        std::error_code ec;
        fsys::remove_all(dir_, ec);
    }

    fsys::path data() const { return dir_ / "data"; }
    fsys::path local() const { return dir_ / "local"; }

    // Starts the program in the data folder (through a link lying there when `linked`), in
    // an 80 x 25 window; the shell records its exit code.
    void start(bool linked, const std::string& args = "") {
        if (linked) fsys::create_symlink(VQ5_TEL_PROGRAM, data() / "vq5_tel");
        const std::string program = linked ? "./vq5_tel" : quote(VQ5_TEL_PROGRAM);
        const std::string script =
            "cd " + quote(data().string()) + " && VQ5_LOCAL=" + quote(local().string()) +
            " " + program + (args.empty() ? "" : " " + args) + "; echo $? > " + quote((dir_ / "rc").string()) + "; exec sleep 600";
        run(tmux() + " new-session -d -s t -x 80 -y 25 " + quote("sh -c " + quote(script)));
    }

    // The exit code once the program ended (-1 when it did not within the time).
    int exit_code(std::chrono::seconds limit = std::chrono::seconds(20)) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream in(dir_ / "rc");
            int rc;
            if (in >> rc) return rc;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

    // The pane as it is now: once the program has ended, the shell's own screen.
    std::string screen() { return run(tmux() + " capture-pane -p -t t"); }

    bool screen_shows(const std::string& text,
                      std::chrono::seconds limit = std::chrono::seconds(10)) {
        auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (run(tmux() + " capture-pane -p -t t").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void kill_pane() { run(tmux() + " kill-pane -t t"); }

    // The program ends at once, as on a power cut: nothing of it runs any more.
    void kill_program() {
        const std::string shell = run(tmux() + " display -p -t t '#{pane_pid}'");
        run("pkill -9 -P " + shell);
    }

    void keys(const std::string& keys) { run(tmux() + " send-keys -t t " + keys); }

    // A demo data directory in the data folder (with what the task `for_task` needs).
    void make_demo(const std::string& for_task = "") {
        const std::string extra = for_task.empty() ? "" : " --for " + quote(for_task);
        run(quote(std::string(VQ5_DEMO_PROGRAM)) + " " + quote(data().string()) + extra +
            " >/dev/null");
    }

    // Python over the data folder with an independent reader: `code` sees dbfread, glob and
    // the folder as `d`; what it prints.
    std::string read_tables(const std::string& code) {
        return run("/usr/bin/python3 -c " +
                   quote("import dbfread,glob,sys; d=sys.argv[1]; " + code) + " " +
                   quote(data().string()));
    }

    // Ends the tmux session so that the station can be started again.
    void end_session() {
        run(tmux() + " kill-server");
        std::error_code ec;
        fsys::remove(dir_ / "rc", ec);
    }

    // The slot string of the company record, read by an independent reader.
    std::string slots() {
        return run("/usr/bin/python3 -c " +
                   quote("import dbfread,sys; "
                         "print(list(dbfread.DBF(sys.argv[1], encoding='cp852'))[0]['ST'])") +
                   " " + quote((data() / "firma.dbf").string()));
    }

  private:
    std::string tmux() const { return "tmux -L " + socket_; }
    std::string socket_;
    fsys::path dir_;
};

inline bool have_dbfread() {
    return run("/usr/bin/python3 -c 'import dbfread'").empty();
}

}  // namespace vq5::e2e
