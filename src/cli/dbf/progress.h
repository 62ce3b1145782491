// A progress line for long runs on a terminal: rewritten in place a few times a second and
// wiped when the run goes on to print something else. Off when the error stream is no
// terminal, so logs and pipes get the report only.
#pragma once

#include <chrono>
#include <cstdint>
#include <ostream>
#include <string>

namespace vq5::dbf_tool {

class Progress {
  public:
    Progress(std::ostream& err, bool enabled) : err_(err), enabled_(enabled) {}
    ~Progress() { clear(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    // "<what>: <percent>%" for done of total; cheap enough to call for every record.
    void show(const std::string& what, std::uint64_t done, std::uint64_t total) {
        if ((++calls_ & 0x3FF) != 0) return;
        update(what, done, total);
    }
    // The same for a caller that calls it seldom (between slices of work): only the time
    // between updates holds it back.
    void update(const std::string& what, std::uint64_t done, std::uint64_t total);
    // "<what>" at once, for a step that gives no count (a whole index read by the checker).
    void step(const std::string& what);
    // Wipes the line, before a report line or at the end.
    void clear();

  private:
    std::ostream& err_;
    bool enabled_;
    bool shown_ = false;
    std::uint64_t calls_ = 0;
    std::chrono::steady_clock::time_point last_{};
};

}  // namespace vq5::dbf_tool
