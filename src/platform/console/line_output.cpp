/*
 * Sends report lines either to the Screen, as cells at the cursor in the standard colour, or into
 * a file opened by redirect_to_file. For a file, the text is gathered in buffer_ and written once
 * the buffer reaches 64 KiB, and again at end_redirect. The first failed write or close is kept in
 * write_errno_ and reported when the file is closed.
 */
#include "platform/console/line_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/ofd_lock.h"

namespace vq5 {

namespace {
constexpr std::size_t kBufferLimit = std::size_t{64} * 1024;
}

LineOutput::~LineOutput() {
    if (fd_ >= 0) (void)end_redirect();
}

fs::Status LineOutput::redirect_to_file(const std::string& path) {
    if (fd_ >= 0) (void)end_redirect();
    // Not O_TRUNC: the file is emptied only once the share lock shows nobody else holds it.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return fs::errno_error("create", path, errno);
    // The file is kept only if a one-byte write lock at the share-mode offset is free. If someone
    // else holds it, the call fails as in_use and the file is not emptied.
    if (!fs::try_ofd_lock(fd, fs::kShareModeLockOffset, 1, fs::LockKind::write)) {
        ::close(fd);
        return fs::make_error(fs::ErrorKind::in_use, "create", path, "file in use");
    }
    if (::ftruncate(fd, 0) != 0) {
        const int err = errno;
        ::close(fd);
        return fs::errno_error("empty", path, err);
    }
    fd_ = fd;
    path_ = path;
    buffer_.clear();
    write_errno_ = 0;
    return {};
}

fs::Status LineOutput::end_redirect() {
    if (fd_ < 0) return {};
    flush_buffer();
    // A close error is kept only when no write failed before it, so the first failure is the one
    // reported.
    if (::close(fd_) != 0 && write_errno_ == 0) write_errno_ = errno;
    fd_ = -1;
    if (write_errno_ != 0) return fs::errno_error("write", path_, write_errno_);
    return {};
}

void LineOutput::line(std::string_view bytes) {
    new_line();
    text(bytes);
}

void LineOutput::new_line() {
    if (fd_ >= 0) {
        buffer_ += "\r\n";
        if (buffer_.size() >= kBufferLimit) flush_buffer();
    } else {
        screen_new_line();
    }
}

void LineOutput::text(std::string_view bytes) {
    if (fd_ >= 0) {
        buffer_.append(bytes);
        if (buffer_.size() >= kBufferLimit) flush_buffer();
    } else {
        to_screen(bytes);
    }
}

void LineOutput::flush_buffer() {
    std::size_t done = 0;
    // Partial writes go on from where they stopped, and EINTR is retried. After the first error
    // the loop stops, and the buffer is emptied either way, so the rest of it is not written.
    while (done < buffer_.size() && write_errno_ == 0) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            write_errno_ = errno;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    buffer_.clear();
}

void LineOutput::screen_new_line() {
    const Cursor& c = screen_.cursor();
    if (c.row >= Screen::kRows - 1) {
        screen_.scroll_up(Screen::kWhole, 1, colours_.standard());
        screen_.move_cursor(Screen::kRows - 1, 0);
    } else {
        screen_.move_cursor(c.row + 1, 0);
    }
}

void LineOutput::to_screen(std::string_view bytes) {
    for (char byte : bytes) {
        // Wrapping happens before a byte, not after one. kCols bytes on a row leave the cursor at
        // column kCols, and a following new line then moves down only once, with no blank row.
        if (screen_.cursor().col >= Screen::kCols) screen_new_line();
        const Cursor& c = screen_.cursor();
        screen_.set(c.row, c.col, Cell{static_cast<unsigned char>(byte), colours_.standard()});
        screen_.move_cursor(c.row, c.col + 1);
    }
}

}  // namespace vq5
