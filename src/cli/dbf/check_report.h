// The report of the check command: one line per fault (file, offset or record, what is
// wrong), notes on what is unusual without being damage, files that could not be checked,
// and the closing line that sums it all up. A file with thousands of bad records shows
// the first ones and a count of the rest.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>

#include "cli/dbf/progress.h"

namespace vq5::dbf_tool {

// "<file>: offset <n>: <what>" (no offset part when offset < 0).
std::string at_offset(const std::string& file, std::int64_t offset, const std::string& what);
// "<file>: record <r> (offset <n>): <what>".
std::string at_record(const std::string& file, std::uint32_t recno, std::uint64_t offset,
                      const std::string& what);

class CheckReport {
  public:
    CheckReport(std::ostream& out, Progress& progress) : out_(out), progress_(progress) {}

    // A complete line ("<file>: ...") about damage in `file`.
    void fault(const std::string& file, const std::string& line);
    // Faults of `file` beyond the lines already given, counted but not shown.
    void more_faults(const std::string& file, std::uint64_t n);
    // Notes of `file` beyond the lines already given, counted but not shown.
    void more_notes(const std::string& file, std::uint64_t n);
    // Something unusual in `file` that is no damage; written "<file>: note: <what>".
    void note(const std::string& file, const std::string& what);
    // The file could not be looked at (held exclusively elsewhere, unreadable).
    void not_checked(const std::string& file, const std::string& why);

    void count_table(std::uint64_t records) {
        ++tables_;
        records_ += records;
    }
    void count_index() { ++indexes_; }
    void count_folder() { ++folders_; }

    // Lines held back for a file that passed its cap.
    void finish_file(const std::string& file);
    // The closing line; the exit code follows from it.
    void summary();
    bool clean() const { return faults_ == 0 && unchecked_ == 0; }
    std::uint64_t faults() const { return faults_; }

    // Lines shown per file before the rest is only counted.
    static constexpr std::uint64_t kLinesPerFile = 50;

  private:
    void line(const std::string& file, const std::string& text);

    std::ostream& out_;
    Progress& progress_;
    std::map<std::string, std::uint64_t> lines_of_file_;
    std::map<std::string, std::uint64_t> faulty_files_;
    std::uint64_t faults_ = 0;
    std::uint64_t notes_ = 0;
    std::uint64_t unchecked_ = 0;
    std::uint64_t tables_ = 0;
    std::uint64_t records_ = 0;
    std::uint64_t indexes_ = 0;
    std::uint64_t folders_ = 0;
};

}  // namespace vq5::dbf_tool
