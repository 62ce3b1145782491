// Another station in a test: a process of its own that opens a table shared (and may lock
// one record of it), says when it holds it, and keeps it until the object goes.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "platform/table/table.h"

namespace vq5::testing {

// Another station: a process that opens `file` shared, locks record `recno` in it (0: only
// holds the table open), says so, and keeps both until it is let go.
class OtherStation {
  public:
    OtherStation(const std::string& path, std::uint32_t recno) {
        int ready[2], go[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(go), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            // A station of its own holds none of this process's files: the copies of them
            // a fork inherits would share this process's locks.
            for (int fd = 3; fd < 1024; ++fd) {
                if (fd != ready[1] && fd != go[0]) ::close(fd);
            }
            auto t = table::Table::open(path, fs::ShareMode::shared);
            char ok = t.ok() && (recno == 0 || t.value()->lock_record(recno)) ? 1 : 0;
            if (::write(ready[1], &ok, 1) != 1) ::_exit(3);
            char c;
            while (::read(go[0], &c, 1) > 0) {
            }
            ::_exit(ok ? 0 : 2);
        }
        ::close(ready[1]);
        ::close(go[0]);
        go_ = go[1];
        char ok = 0;
        EXPECT_EQ(::read(ready[0], &ok, 1), 1);
        EXPECT_EQ(ok, 1) << "the other station could not take " << path;
        ::close(ready[0]);
    }
    ~OtherStation() {
        ::close(go_);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

  private:
    pid_t pid_ = -1;
    int go_ = -1;
};

}  // namespace vq5::testing
