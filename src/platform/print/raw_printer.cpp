/*
 * Buffers raw print bytes and sends them either to a file descriptor with write_all or to a
 * spooler job, flushing whenever 64 KiB have collected and again on close(). The first send error
 * is kept in failed_ and returned by every later write, flush and close. release() drops both the
 * descriptor and the job, so a job destroyed without finish() is cancelled.
 */
#include "platform/print/raw_printer.h"
#include "platform/fs/fd_io.h"

#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vq5::print {

namespace {

// Large enough that a report goes out in few writes, small enough for any device driver.
constexpr std::size_t kFlushAt = 64 * 1024;

}  // namespace

RawPrinter RawPrinter::on_descriptor(int fd, std::string path) {
    RawPrinter p;
    p.fd_ = fd;
    p.name_ = std::move(path);
    return p;
}

RawPrinter RawPrinter::on_job(std::unique_ptr<RawJob> job, std::string queue) {
    RawPrinter p;
    p.job_ = std::move(job);
    p.name_ = std::move(queue);
    return p;
}

// The source is left with fd_ at -1 and a null job, so its destructor releases nothing.
RawPrinter::RawPrinter(RawPrinter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      job_(std::move(other.job_)),
      name_(std::move(other.name_)),
      buffer_(std::move(other.buffer_)),
      failed_(std::move(other.failed_)) {}

RawPrinter& RawPrinter::operator=(RawPrinter&& other) noexcept {
    if (this != &other) {
        // First releases whatever this printer held, closing its descriptor or cancelling its job.
        release();
        fd_ = std::exchange(other.fd_, -1);
        job_ = std::move(other.job_);
        name_ = std::move(other.name_);
        buffer_ = std::move(other.buffer_);
        failed_ = std::move(other.failed_);
    }
    return *this;
}

RawPrinter::~RawPrinter() {
    release();
}

void RawPrinter::release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    job_.reset();
}

fs::Status RawPrinter::write(std::string_view bytes) {
    if (failed_) return *failed_;
    buffer_.append(bytes);
    if (buffer_.size() >= kFlushAt) return flush();
    return {};
}

fs::Status RawPrinter::flush() {
    if (failed_) return *failed_;
    fs::Status sent = job_ ? job_->write(buffer_) : fs::write_all(fd_, buffer_, name_, "print to");
    // The buffer is cleared even after a failed send; those bytes are dropped, and failed_ answers
    // every later call.
    buffer_.clear();
    if (!sent) failed_ = sent.error();
    return sent;
}

fs::Status RawPrinter::close() {
    fs::Status result = flush();
    // finish() runs only when every flush succeeded; otherwise release() drops the job unfinished,
    // which cancels it.
    if (result && job_) result = job_->finish();
    // std::exchange sets fd_ to -1 first, so release() does not close the descriptor twice; an
    // EINTR from close is not reported as a failure.
    if (result && fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0 && errno != EINTR) {
        result = fs::errno_error("close", name_, errno);
    }
    release();
    return result;
}

}  // namespace vq5::print
