/*
 * Thin wrappers over POSIX pread, pwrite, fstat and ftruncate on a descriptor the caller opened
 * and keeps. Calls interrupted by a signal are retried. Any other failure becomes a TableError
 * that names the file and the system's message, and for reads, writes and truncation also the
 * offset the failing call used.
 */
#include "platform/table/file_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vq5::table {

namespace {

TableError system_fault(Fault kind, const std::string& file, const char* what, int err,
                        std::uint64_t offset) {
    // The message reads as the given words, a colon, then strerror's text for the error number,
    // e.g. "read failed: " followed by the system's text.
    return make_fault(kind, file, std::string(what) + ": " + std::strerror(err),
                      static_cast<std::int64_t>(offset));
}

}  // namespace

Result<std::size_t> read_at(int fd, const std::string& file, std::uint64_t offset, char* out,
                            std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // pread may return fewer bytes than asked, so the loop asks again for the rest at the
        // advanced offset.
        const ssize_t n = ::pread(fd, out + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            // A signal interrupting the call is no failure; the same read is simply repeated.
            if (errno == EINTR) continue;
            return system_fault(Fault::unreadable, file, "read failed", errno, offset + done);
        }
        // Zero bytes means the end of the file: the count read so far is returned, so the caller
        // sees a short count rather than a failure.
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

Status write_at(int fd, const std::string& file, std::uint64_t offset, const char* data,
                std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        // As with reads, a partial write continues where the last one stopped, so the whole buffer
        // lands contiguously at offset.
        const ssize_t n = ::pwrite(fd, data + done, size - done, static_cast<off_t>(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return system_fault(Fault::io_error, file, "write failed", errno, offset + done);
        }
        done += static_cast<std::size_t>(n);
    }
    return {};
}

Result<std::uint64_t> file_size(int fd, const std::string& file) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        return make_fault(Fault::unreadable, file,
                          std::string("stat failed: ") + std::strerror(errno));
    }
    return static_cast<std::uint64_t>(st.st_size);
}

Status truncate_to(int fd, const std::string& file, std::uint64_t size) {
    int rc;
    // Repeated only while a signal interrupts it; any other failure is reported with the requested
    // size as its offset.
    do {
        rc = ::ftruncate(fd, static_cast<off_t>(size));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return system_fault(Fault::io_error, file, "truncate failed", errno, size);
    return {};
}

TableError open_fault(const fs::Error& error, const std::string& file) {
    switch (error.kind) {
        // Only not_found and in_use keep kinds of their own; every other refusal is reported as
        // unreadable, with the file layer's message attached.
        case fs::ErrorKind::not_found:
            return make_fault(Fault::not_found, file, "file not found");
        case fs::ErrorKind::in_use:
            return make_fault(Fault::in_use, file, "file in use by another station");
        default:
            return make_fault(Fault::unreadable, file, "cannot open: " + error.message);
    }
}

}  // namespace vq5::table
