// The road a station takes to an update task, end to end: vq5_tel started in a real terminal
// (tmux) in a demo directory that vq5_demo --for laid out; the dispatcher finds the delivered
// table or marker, the task shows its count, and the station signs off with its slot free.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/shell.h"

namespace vq5::e2e {
namespace {

namespace fsys = std::filesystem;

const std::string kProgram = VQ5_TEL_PROGRAM;
const std::string kDemo = VQ5_DEMO_PROGRAM;

class Station {
  public:
    Station() : socket_("vq5-update-e2e-" + std::to_string(::getpid())) {
        dir_ = fsys::temp_directory_path() / socket_;
        fsys::create_directories(dir_);
    }
    ~Station() {
        run(tmux() + " kill-server");
        std::error_code ec;
        fsys::remove_all(dir_, ec);
    }

    fsys::path data() const { return dir_ / "data"; }

    void make_demo(const std::string& task) {
        run(quote(kDemo) + " " + quote(data().string()) + " --for " + task + " >/dev/null");
    }

    // The program lying in the data directory (a link), as at the stations.
    void start() {
        fsys::create_symlink(kProgram, data() / "vq5_tel");
        const std::string script =
            "cd " + quote(data().string()) + " && VQ5_LOCAL=" + quote((dir_ / "local").string()) +
            " ./vq5_tel; echo $? > " + quote((dir_ / "rc").string()) + "; exec sleep 600";
        run(tmux() + " new-session -d -s t -x 80 -y 25 " + quote("sh -c " + quote(script)));
    }

    bool screen_shows(const std::string& text, std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            if (run(tmux() + " capture-pane -p -t t").find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    void keys(const std::string& keys) { run(tmux() + " send-keys -t t " + keys); }

    int exit_code(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < until) {
            std::ifstream in(dir_ / "rc");
            int rc;
            if (in >> rc) return rc;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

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

TEST(UpdateTaskRun, ADeliveredRateTableIsAppliedAndTheStationSignsOff) {
    if (!run("/usr/bin/python3 -c 'import dbfread'").empty()) GTEST_SKIP() << "python3-dbfread";
    Station st;
    st.make_demo("rep_vat");
    ASSERT_TRUE(fsys::exists(st.data() / "asss_vat.dbf"));
    st.start();
    ASSERT_TRUE(st.screen_shows("zmian vat", std::chrono::seconds(30)));
    EXPECT_TRUE(st.screen_shows("Zrobilem      1 zmian vat", std::chrono::seconds(1)));
    st.keys("Enter");  // the count stands 20 seconds, or until a key
    EXPECT_EQ(st.exit_code(std::chrono::seconds(20)), 0);
    EXPECT_EQ(st.slots().find('?'), std::string::npos) << st.slots();
    EXPECT_TRUE(fsys::exists(st.data() / "asss_vat.dbf")) << "the delivered table stays";
    // Read back by an independent reader: the item of the first delivered record has its rate.
    const std::string check =
        "import dbfread,glob,sys\n"
        "d=list(dbfread.DBF(sys.argv[1]+'/asss_vat.dbf', encoding='cp852'))[0]\n"
        "for f in glob.glob(sys.argv[1]+'/*/*/as.dbf'):\n"
        "  for r in dbfread.DBF(f, encoding='cp852'):\n"
        "    if r['MAG']==d['MAG'] and r['INDEKS']==d['INDEKS']: "
        "print(r['PODATEK0']==d['PODATEK0'])\n";
    EXPECT_EQ(run("/usr/bin/python3 -c " + quote(check) + " " + quote(st.data().string())),
              "True\n");
}

}  // namespace
}  // namespace vq5::e2e
