/*
 * Turns a printer name into a target by trying, in order, an environment variable, a DOS port, a
 * shared printer path, a CUPS queue and, for device() only, a path resolved as a file. ready() and
 * open() then act on the target's kind: queues go through the PrintQueues object, while devices
 * and files go through POSIX descriptors. send_file() reads a file in fixed blocks with pread and
 * passes each block to a RawPrinter opened by open(). It closes that printer only after every
 * block was written.
 */
#include "platform/print/print_system.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/fs/shared_file.h"
#include "platform/print/cups_queues.h"
#include "platform/print/device_state.h"
#include "platform/print/printer_ports.h"
#include "platform/runtime/text.h"

namespace vq5::print {

namespace {

// The block size of send_file's reads; since RawPrinter also flushes at 64 KiB, each full block is
// sent on at once.
constexpr std::size_t kSendBlock = 64 * 1024;

// Serves as the exists test for the USB printer device; any stat failure, permission denied
// included, counts as absent.
bool path_exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

// A path names a device when something that is neither a plain file nor a folder is there (a
// character device, a pipe); everything else is written as a file.
PrinterTarget path_target(std::string path) {
    // When stat fails because nothing is there yet, the path counts as a file, so opening it will
    // create it.
    struct stat st {};
    const bool device =
        ::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    return {device ? TargetKind::device : TargetKind::file, std::move(path)};
}

// \\SERVER\PRINTER (or //SERVER/PRINTER): the way the stations name a printer shared by
// another computer.
bool is_shared_printer(std::string_view name) {
    // A bare "\\" or "//" of just two characters is no shared printer.
    return name.size() > 2 && (name.substr(0, 2) == "\\\\" || name.substr(0, 2) == "//");
}

std::string shared_printer_name(std::string_view name) {
    // Keeps what follows the last slash or backslash, so "\\SERVER\ELTRON" gives "ELTRON"; a
    // trailing separator leaves "", which could_be_queue then rejects.
    const std::size_t last = name.find_last_of("\\/");
    return std::string(name.substr(last + 1));
}

// A name that CUPS could hold: no folder, no drive.
bool could_be_queue(std::string_view name) {
    // The colon check also keeps drive-qualified names such as "C:X" away from CUPS.
    return !name.empty() && name.find_first_of("\\/:") == std::string_view::npos;
}

// Sets ENOENT so that callers reading the system error number see the same as for a missing file.
fs::Error no_printer(std::string_view name) {
    fs::Error error = fs::make_error(fs::ErrorKind::not_found, "find printer", name,
                                     "no such printer on this computer");
    error.sys_errno = ENOENT;
    return error;
}

}  // namespace

// upper_az runs before the filter, so "eltron-2" becomes "VQ5_PRINTER_ELTRON_2".
std::string printer_variable(std::string_view name) {
    std::string variable = "VQ5_PRINTER_";
    for (const char c : upper_az(name)) {
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        variable += keep ? c : '_';
    }
    return variable;
}

PrintSystem::PrintSystem(Environment environment, std::unique_ptr<PrintQueues> queues)
    : environment_(std::move(environment)), queues_(std::move(queues)) {}

PrintSystem PrintSystem::standard() {
    return PrintSystem(process_environment(), cups_queues());
}

// A port name reads only its port variable, so "PRN" and "lpt1:" both read VQ5_LPT1. An unset or
// empty variable gives nullopt and the look-up moves on to the next rule.
std::optional<PrinterTarget> PrintSystem::from_environment(std::string_view name) {
    const std::optional<std::string> port = port_name(name);
    const std::optional<std::string> value =
        environment_(port ? port_variable(*port) : printer_variable(name));
    if (!value) return std::nullopt;
    // Any slash makes the value a path, relative paths included; a value without one is taken as a
    // queue name without asking CUPS whether that queue exists.
    if (value->find('/') != std::string::npos) return path_target(*value);
    return PrinterTarget{TargetKind::queue, *value};
}

std::optional<PrinterTarget> PrintSystem::named(std::string_view name) {
    if (const std::optional<std::string> port = port_name(name)) {
        // A port always yields a device, even when its device path is absent; open() then fails
        // instead of making a file.
        return PrinterTarget{TargetKind::device, default_port_device(*port, path_exists)};
    }
    // A shared path never falls through to the plain-name rule: an unknown queue ends the look-up
    // here.
    if (is_shared_printer(name)) {
        const std::string queue = shared_printer_name(name);
        if (could_be_queue(queue) && queues_->exists(queue)) {
            return PrinterTarget{TargetKind::queue, queue};
        }
        return std::nullopt;
    }
    if (could_be_queue(name) && queues_->exists(name)) {
        return PrinterTarget{TargetKind::queue, std::string(name)};
    }
    return std::nullopt;
}

fs::Result<PrinterTarget> PrintSystem::device(std::string_view name,
                                              const fs::PathResolver& paths) {
    // Trimming first lets the environment, port and queue rules all see the same name; when only
    // blanks were given, the untrimmed name is reported.
    const std::string trimmed = trim(name);
    if (trimmed.empty()) return no_printer(name);
    if (std::optional<PrinterTarget> t = from_environment(trimmed)) return *t;
    if (std::optional<PrinterTarget> t = named(trimmed)) return *t;
    // Keeps a shared printer name that CUPS does not know from being resolved as a DOS file path.
    if (is_shared_printer(trimmed)) return no_printer(trimmed);
    // Rule 5: any error from the resolver is passed back unchanged.
    fs::Result<std::string> path = paths.resolve(trimmed);
    if (!path) return path.error();
    return path_target(std::move(path.value()));
}

fs::Result<PrinterTarget> PrintSystem::printer(std::string_view name) {
    const std::string trimmed = trim(name);
    if (trimmed.empty()) return no_printer(name);
    if (std::optional<PrinterTarget> t = from_environment(trimmed)) return *t;
    if (std::optional<PrinterTarget> t = named(trimmed)) return *t;
    return no_printer(trimmed);
}

std::string PrintSystem::default_printer() {
    return queues_->default_queue();
}

bool PrintSystem::ready(const PrinterTarget& target) {
    switch (target.kind) {
        case TargetKind::queue:
            return queues_->ready(target.where);
        case TargetKind::device:
            return device_ready(target.where);
        case TargetKind::file:
            return file_writable(target.where);
    }
    // Reached only for a kind value outside the enum.
    return false;
}

fs::Result<RawPrinter> PrintSystem::open(const PrinterTarget& target, std::string_view title) {
    // The queue name picks the destination of the job; the title only labels it in the queue's
    // list.
    if (target.kind == TargetKind::queue) {
        fs::Result<std::unique_ptr<RawJob>> job = queues_->start_raw_job(target.where, title);
        if (!job) return job.error();
        return RawPrinter::on_job(std::move(job.value()), target.where);
    }
    // A device is opened as it is; only a file is made or emptied, so a missing device is
    // never replaced by a plain file of its name.
    const int flags = target.kind == TargetKind::file
                          ? O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC
                          : O_WRONLY | O_NOCTTY | O_CLOEXEC;
    // The open is retried only when a signal interrupts it; any other failure is returned with its
    // errno.
    int fd = -1;
    do {
        fd = ::open(target.where.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return fs::errno_error("open printer", target.where, errno);
    // The RawPrinter takes over the descriptor and closes it in close() or on destruction.
    return RawPrinter::on_descriptor(fd, target.where);
}

fs::Status PrintSystem::send_file(const PrinterTarget& target, const std::string& path,
                                  std::string_view title) {
    // The input is opened before the printer, so a missing file fails without starting a queue job
    // or emptying a file target.
    fs::Result<fs::SharedFile> in =
        fs::SharedFile::open(path, fs::ShareMode::shared, fs::Access::read_only);
    if (!in) return in.error();
    fs::Result<RawPrinter> out = open(target, title);
    if (!out) return out.error();
    std::string block(kSendBlock, '\0');
    // pread at an explicit offset leaves the shared descriptor's file position alone; an
    // interrupted read is retried at the same offset.
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(in.value().fd(), block.data(), block.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fs::errno_error("read", path, errno);
        if (n == 0) break;
        // On a failed write, the RawPrinter is destroyed without close(), which cancels a queue
        // job.
        if (fs::Status sent = out.value().write(std::string_view(block.data(), n)); !sent) {
            return sent;
        }
        at += n;
    }
    // close() sends the last partial block and finishes the job; its status tells whether every
    // byte arrived.
    return out.value().close();
}

}  // namespace vq5::print
