// Stations reading parametr.mem while another one saves it over and over: whether they read
// it the way other programs do (no share mode at all) or the way this program does, every read
// sees one whole store, old or new, never a part.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "state/settings_store.h"
#include "state_test_station.h"

namespace vq5::state {
namespace {

using testing::TestStation;

constexpr int kSaves = 60;
constexpr std::size_t kBigText = 60000;  // a store of some size, so a part would show

// Each save writes one counter into a small setting and, repeated, into a big one: a store is
// whole when it ends with the end byte and both agree.
bool whole_store(std::string_view bytes) {
    if (bytes.empty() || bytes.back() != store::kEnd) return false;
    DecodedStore d = decode_store(bytes);
    if (d.fault) return false;
    const Value* counter = nullptr;
    const Value* big = nullptr;
    for (const StoredSetting& s : d.settings) {
        if (s.name == "J_LICZNIK") counter = &s.value;
        if (s.name == "J_DUZY") big = &s.value;
    }
    if (!counter || !big) return false;
    const char mark = static_cast<char>('A' + static_cast<int>(counter->as_number()) % 26);
    return big->as_text() == std::string(kBigText, mark);
}

void set_counter(Vars& vars, int n) {
    vars.set("J_LICZNIK", Value::number(n));
    vars.set("J_DUZY", Value::text(std::string(kBigText, static_cast<char>('A' + n % 26))));
}

void short_pause() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Reads without any share mode, as a program that knows nothing of it; exit code 0 = all whole.
[[noreturn]] void plain_reader(const std::string& path, const std::string& stop) {
    int reads = 0;
    while (::access(stop.c_str(), F_OK) != 0 || reads == 0) {
        int fd = ::open(path.c_str(), O_RDONLY);
        if (fd < 0) ::_exit(2);  // the store must always be there under its name
        std::string bytes;
        char buffer[8192];
        ssize_t got;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
        ::close(fd);
        if (!whole_store(bytes)) ::_exit(1);
        ++reads;
    }
    ::_exit(0);
}

// Loads the store the way a station of this program does, share mode and retries included.
[[noreturn]] void station_reader(const std::string& root, const std::string& stop) {
    int loads = 0;
    while (::access(stop.c_str(), F_OK) != 0 || loads == 0) {
        Session session(fs::PathResolver(root, root + "/local"));
        StoreLoad load = load_settings(session, kSettingsFile, StoreRetry{1000, short_pause});
        if (!load.complete()) ::_exit(3);
        const int n = static_cast<int>(session.vars().get("J_LICZNIK").as_number());
        const char mark = static_cast<char>('A' + n % 26);
        if (session.vars().get("J_DUZY").as_text() != std::string(kBigText, mark)) ::_exit(4);
        ++loads;
    }
    ::_exit(0);
}

TEST(SettingsStoreStations, ReadersNeverSeeAHalfWrittenStore) {
    TestStation st;
    set_counter(st.session.vars(), 0);
    ASSERT_TRUE(save_settings(st.session).ok());
    const std::string path = st.tree.path("parametr.mem");
    const std::string stop = st.tree.path("stop");

    std::vector<pid_t> readers;
    for (int i = 0; i < 3; ++i) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (i == 0) plain_reader(path, stop);
            station_reader(st.tree.root(), stop);
        }
        readers.push_back(pid);
    }

    for (int n = 1; n <= kSaves; ++n) {
        set_counter(st.session.vars(), n);
        fs::Status saved =
            save_settings(st.session, kSettingsFile, kSettingsMask, StoreRetry{5000, short_pause});
        ASSERT_TRUE(saved.ok()) << saved.error().message;
    }
    st.tree.file("stop");

    for (pid_t pid : readers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "reader " << pid;
    }
    EXPECT_TRUE(whole_store(st.tree.read("parametr.mem")));
    EXPECT_EQ(decode_store(st.tree.read("parametr.mem")).settings.size(), 2u);
    std::vector<std::string> names = st.tree.names_in();
    EXPECT_EQ(names, (std::vector<std::string>{"parametr.mem", "stop"}));
}

}  // namespace
}  // namespace vq5::state
