#include "db/primitives/text_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/fs/fd_io.h"
#include "platform/fs/folders.h"
#include "platform/runtime/date.h"

namespace vq5::db {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kLineBlock = 1000;

// Closes a descriptor when the scope ends.
class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }

  private:
    int fd_;
};

Fd open_path(const Session& s, std::string_view file, int flags) {
    fs::Result<std::string> path = s.paths().resolve(file);
    if (!path) return Fd(-1);
    return Fd(::open(path.value().c_str(), flags | O_CLOEXEC, 0666));
}

// The folder part of a DOS name ("raporty\x.txt" -> "raporty"); empty when it has none.
std::string_view folder_of(std::string_view file) {
    const std::size_t last = file.find_last_of("\\/");
    if (last == std::string_view::npos || last == 0) return {};
    return file.substr(0, last);
}

}  // namespace

void log_error(Session& s, std::string_view text) {
    const int now = s.clock().seconds_of_day();
    char hhmm[8];
    std::snprintf(hhmm, sizeof hhmm, "%02d:%02d", now / 3600 % 24, now / 60 % 60);
    // The single vertical line of the box-drawing characters.
    DOKLEJ_TXT(s, "bledy.txt",
               format_dmy(s.clock().today()) + ", " + hhmm + " \xB3 " + std::string(text));
}

void DOKLEJ_TXT(Session& s, std::string_view file, std::string_view line) {
    std::string bytes(line);
    bytes += kLineEnd;
    // Appending in one write keeps the lines of two stations writing at once apart.
    Fd existing = open_path(s, file, O_WRONLY | O_APPEND);
    // The lines are a record for a person, written as the run goes: a line that cannot be
    // written (a full disk) changes nothing the run does, and there is nowhere to say it.
    if (existing.ok()) {
        (void)fs::write_all(existing.get(), bytes, std::string(file));
        return;
    }
    if (std::string_view folder = folder_of(file); !folder.empty()) {
        (void)fs::make_folders(s.paths(), folder);  // a folder that cannot be made: see above
    }
    Fd created = open_path(s, file, O_WRONLY | O_APPEND | O_CREAT);
    if (created.ok()) (void)fs::write_all(created.get(), bytes, std::string(file));  // likewise
}

void FDOKLEJ(Session& s, std::string_view target, std::string_view source,
             std::optional<int> limit) {
    Fd out = open_path(s, target, O_WRONLY | O_APPEND);
    Fd in = open_path(s, source, O_RDONLY);
    if (!out.ok() || !in.ok()) return;

    // Only what the source holds now: lines appended meanwhile (even to itself) wait for the
    // next time.
    const off_t size = ::lseek(in.get(), 0, SEEK_END);
    int written = 0;
    off_t offset = 0;
    for (;;) {
        if (limit && written >= *limit) return;
        if (offset >= size) return;
        const std::size_t left = static_cast<std::size_t>(size - offset);
        fs::Result<std::string> read =
            fs::read_at(in.get(), std::string(source), offset, std::min(left, kLineBlock));
        if (!read) return;
        const std::string& block = read.value();
        std::size_t end = block.find(kLineEnd);
        std::size_t next = 0;
        if (end != std::string::npos) {
            next = end + kLineEnd.size();
        } else {
            // The end of the file without a line end: that last piece is not a line.
            if (block.size() < kLineBlock) return;
            // A line longer than a block comes in blocks; a CR at the block's edge stays with
            // the LF that follows it.
            end = block.back() == '\r' ? kLineBlock - 1 : kLineBlock;
            next = end;
        }
        offset += static_cast<off_t>(next);
        if (end == 0) continue;
        std::string line = block.substr(0, end);
        line += kLineEnd;
        if (!fs::write_all(out.get(), line, std::string(target))) return;
        ++written;
    }
}

bool write_new_text_file(Session& s, std::string_view file, std::string_view bytes) {
    Fd out = open_path(s, file, O_WRONLY | O_CREAT | O_TRUNC);
    return out.ok() && fs::write_all(out.get(), bytes, std::string(file)).ok();
}

}  // namespace vq5::db
