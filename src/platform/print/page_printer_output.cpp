/*
 * Chooses where a page printer's PDF goes and carries it there. page_printer_target turns a
 * printer name into a file, device or queue target. PdfSpool::create makes an empty spool file and
 * the caller writes the PDF at its path. deliver then renames it onto a file target, or copies it
 * block by block to a device or into a CUPS job. The spool file is removed when the PdfSpool is
 * dropped, unless deliver renamed it into place.
 */
#include "platform/print/page_printer_output.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <utility>

#include "platform/fs/fd_io.h"
#include "platform/print/cups_queues.h"
#include "platform/runtime/text.h"

namespace vq5::print {

namespace {

constexpr const char* kSpoolSuffix = ".vq5-XXXXXX";
constexpr std::size_t kCopyBlock = 64 * 1024;
// How long a job's connection waits for the server before the print fails.
constexpr int kConnectMs = 30000;

// The last four characters are compared in upper case, so "OUT.Pdf" counts.
bool ends_with_pdf(std::string_view name) {
    return name.size() >= 4 && upper_az(name.substr(name.size() - 4)) == ".PDF";
}

// A device or pipe is written as it is; everything else is a file that the PDF becomes.
PrinterTarget path_target(std::string path) {
    // A path that does not exist yet fails stat and becomes a file; a character device or a named
    // pipe becomes a device.
    struct stat st {};
    const bool device =
        ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    return {device ? TargetKind::device : TargetKind::file, std::move(path)};
}

// The permission bits a new file of this user gets.
mode_t new_file_mode() {
    // umask can only be read by setting it, so it is set to 0 and put back at once; with a mask of
    // 022 the result is 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Reads the file block by block and hands each block on; stops at the first refusal.
template <typename Send>
fs::Status each_block(const std::string& path, Send send) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return fs::errno_error("read", path, errno);
    std::string block(kCopyBlock, '\0');
    fs::Status result;
    for (;;) {
        const ssize_t n = ::read(fd, block.data(), block.size());
        // A read cut short by a signal is retried rather than reported; n == 0 is the end of the
        // file.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            result = fs::errno_error("read", path, errno);
            break;
        }
        if (n == 0) break;
        result = send(block.data(), static_cast<std::size_t>(n));
        if (!result) break;
    }
    ::close(fd);
    return result;
}

fs::Status to_device(const std::string& pdf, const std::string& device) {
    int fd = -1;
    do {
        fd = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fs::errno_error("open printer", device, errno);
    fs::Status sent = each_block(pdf, [&](const char* data, std::size_t n) {
        return fs::write_all(fd, std::string_view(data, n), device, "print to");
    });
    // A close error is reported only when every block was sent, so the first failure is the one
    // returned.
    if (::close(fd) != 0 && errno != EINTR && sent) sent = fs::errno_error("close", device, errno);
    return sent;
}

fs::Status to_queue(const std::string& pdf, const std::string& queue, std::string_view title,
                    int copies) {
    const std::string job_title(title);
    http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                kConnectMs, nullptr);
    if (http == nullptr) {
        fs::Error error = fs::make_error(fs::ErrorKind::io_error, "connect for", queue,
                                         "the print server does not answer");
        // errno may be 0 when the connection fails without a system error; the error then still
        // carries a cause.
        error.sys_errno = errno != 0 ? errno : EHOSTUNREACH;
        return error;
    }
    cups_option_t* options = nullptr;
    int option_count = 0;
    if (copies > 1) {
        option_count =
            cupsAddOption("copies", std::to_string(copies).c_str(), option_count, &options);
    }
    const int id = cupsCreateJob(http, queue.c_str(), job_title.c_str(), option_count, options);
    cupsFreeOptions(option_count, options);
    fs::Status result;
    // cupsCreateJob returns 0 when no job was made; the document below is started as the job's
    // last and only one.
    if (id == 0) {
        result = cups_error("create a job on", queue);
    } else if (cupsStartDocument(http, queue.c_str(), id, job_title.c_str(), CUPS_FORMAT_PDF, 1) !=
               HTTP_STATUS_CONTINUE) {
        result = cups_error("start a document on", queue);
    } else {
        result = each_block(pdf, [&](const char* data, std::size_t n) -> fs::Status {
            if (cupsWriteRequestData(http, data, n) != HTTP_STATUS_CONTINUE) {
                return cups_error("print to", queue);
            }
            return {};
        });
        const ipp_status_t finished = cupsFinishDocument(http, queue.c_str());
        // Statuses from IPP_STATUS_OK to IPP_STATUS_OK_CONFLICTING count as success; a failed
        // finish is reported only when every block was written, so an earlier error stays the one
        // returned.
        if (result && finished > IPP_STATUS_OK_CONFLICTING) result = cups_error("print to", queue);
    }
    // A job that did not get all of its document is not left in the queue half done.
    if (id != 0 && !result) cupsCancelJob2(http, queue.c_str(), id, 0);
    httpClose(http);
    return result;
}

}  // namespace

bool names_pdf_file(std::string_view name) {
    const std::string n = trim(name);
    if (ends_with_pdf(n)) return true;
    // A name starting with "//" is a shared printer even though it holds slashes: "//SERVER/PRN"
    // gives false, "REP/OUT" true, "LPT1" false.
    return n.find('/') != std::string::npos && n.rfind("//", 0) != 0;
}

fs::Result<PrinterTarget> page_printer_target(PrintSystem& system, std::string_view name,
                                              const fs::PathResolver& paths) {
    const std::string trimmed = trim(name);
    if (!names_pdf_file(trimmed)) return system.printer(trimmed);
    fs::Result<std::string> path = paths.resolve(trimmed);
    if (!path) return path.error();
    return path_target(std::move(path.value()));
}

fs::Result<PdfSpool> PdfSpool::create(const PrinterTarget& target) {
    std::string pattern;
    if (target.kind == TargetKind::file) {
        // The spool sits beside the target, so the finished PDF can be renamed onto it within one
        // folder.
        pattern = target.where + kSpoolSuffix;
    } else {
        std::error_code ignored;
        std::filesystem::path folder = std::filesystem::temp_directory_path(ignored);
        if (folder.empty()) folder = "/tmp";
        pattern = (folder / "vq5-page").string() + kSpoolSuffix;
    }
    // mkostemp replaces the XXXXXX and creates the file exclusively, so two prints never share a
    // spool. The descriptor is closed because the PDF is later written by its path.
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return fs::errno_error("create", pattern, errno);
    ::close(fd);
    return PdfSpool(std::move(pattern));
}

// The moved-from spool is left with an empty path, so its destructor removes nothing.
PdfSpool::PdfSpool(PdfSpool&& other) noexcept : path_(std::exchange(other.path_, {})) {}

PdfSpool& PdfSpool::operator=(PdfSpool&& other) noexcept {
    if (this != &other) {
        if (!path_.empty()) ::unlink(path_.c_str());
        path_ = std::exchange(other.path_, {});
    }
    return *this;
}

PdfSpool::~PdfSpool() {
    if (!path_.empty()) ::unlink(path_.c_str());
}

fs::Status PdfSpool::deliver(const PrinterTarget& target, std::string_view title, int copies) {
    switch (target.kind) {
        case TargetKind::file:
            ::chmod(path_.c_str(), new_file_mode());
            if (::rename(path_.c_str(), target.where.c_str()) != 0) {
                return fs::errno_error("write", target.where, errno);
            }
            // Cleared so that the destructor does not remove the delivered file; for a device or
            // queue target the spool stays and is removed when dropped.
            path_.clear();
            return {};
        case TargetKind::device:
            return to_device(path_, target.where);
        case TargetKind::queue:
            return to_queue(path_, target.where, title, copies);
    }
    return {};
}

}  // namespace vq5::print
