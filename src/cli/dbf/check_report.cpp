/*
 * Fault places are formatted here, and the tallies for the closing line are kept. Every shown line
 * goes through line(), which counts the lines of each file and stops printing once the file passes
 * kLinesPerFile. finish_file later prints how many were held back. The progress display is cleared
 * before each write, so report lines do not mix with it on the terminal.
 */
#include "cli/dbf/check_report.h"

namespace vq5::dbf_tool {

namespace {

std::string plural(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string at_offset(const std::string& file, std::int64_t offset, const std::string& what) {
    // A negative offset means no place in the file is known, so only the file and the text are
    // written.
    if (offset < 0) return file + ": " + what;
    return file + ": offset " + std::to_string(offset) + ": " + what;
}

std::string at_record(const std::string& file, std::uint32_t recno, std::uint64_t offset,
                      const std::string& what) {
    return file + ": record " + std::to_string(recno) + " (offset " + std::to_string(offset) +
           "): " + what;
}

void CheckReport::line(const std::string& file, const std::string& text) {
    // The count rises even when the line is not printed, so finish_file knows how many were held
    // back: from the 51st line of a file on, lines are only counted.
    if (++lines_of_file_[file] > kLinesPerFile) return;
    progress_.clear();
    out_ << text << '\n';
}

void CheckReport::fault(const std::string& file, const std::string& text) {
    ++faults_;
    // Faults are counted per file, but only the number of files in this map reaches the summary.
    ++faulty_files_[file];
    line(file, text);
}

void CheckReport::more_faults(const std::string& file, std::uint64_t n) {
    faults_ += n;
    faulty_files_[file] += n;
    // These faults are counted as lines too, so they join the "more lines not shown" total though
    // no line was ever offered for them.
    lines_of_file_[file] += n;
}

void CheckReport::more_notes(const std::string& file, std::uint64_t n) {
    notes_ += n;
    lines_of_file_[file] += n;
}

void CheckReport::note(const std::string& file, const std::string& what) {
    ++notes_;
    line(file, file + ": note: " + what);
}

void CheckReport::not_checked(const std::string& file, const std::string& why) {
    ++unchecked_;
    line(file, file + ": not checked: " + why);
}

void CheckReport::finish_file(const std::string& file) {
    auto it = lines_of_file_.find(file);
    // Nothing is printed for a file with no lines or with no more than kLinesPerFile of them. With
    // 58 counted, "8 more lines not shown" is printed.
    if (it == lines_of_file_.end() || it->second <= kLinesPerFile) return;
    progress_.clear();
    out_ << file << ": " << plural(it->second - kLinesPerFile, "more line", "more lines")
         << " not shown\n";
    // Resetting the count makes a second call for the same file print nothing.
    it->second = 0;
}

void CheckReport::summary() {
    progress_.clear();
    out_ << "checked " << plural(tables_, "table", "tables") << " ("
         << plural(records_, "record", "records") << ") and "
         << plural(indexes_, "index", "indexes") << " in " << plural(folders_, "folder", "folders")
         << ": ";
    if (faults_ == 0) {
        out_ << "no faults";
    } else {
        out_ << plural(faults_, "fault", "faults") << " in "
             << plural(faulty_files_.size(), "file", "files");
    }
    if (unchecked_ != 0) out_ << ", " << plural(unchecked_, "file", "files") << " not checked";
    // Notes and unchecked files are counted in the closing line, but only faults and unchecked
    // files reach clean().
    if (notes_ != 0) out_ << ", " << plural(notes_, "note", "notes");
    out_ << '\n';
}

}  // namespace vq5::dbf_tool
