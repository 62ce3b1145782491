/*
 * Implements the print-queue interface on libcups. Lookups of a queue, the default queue and
 * readiness go through the default connection, and Dest frees each server description it fetches.
 * A raw print gets a connection of its own. start_raw_job creates the job and starts one raw
 * document, then the caller streams bytes through write and ends with finish. A CupsJob destroyed
 * before finish succeeds cancels its job, and every CupsJob closes its connection.
 */
#include "platform/print/cups_queues.h"

#include <cups/cups.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>

namespace vq5::print {

namespace {

// How long a job's connection waits for the server before the print fails.
constexpr int kConnectMs = 30000;

// A destination as the server describes it; freed at the end of the scope.
class Dest {
  public:
    explicit Dest(std::string_view name)
        : dest_(cupsGetNamedDest(CUPS_HTTP_DEFAULT, std::string(name).c_str(), nullptr)) {}
    ~Dest() {
        if (dest_ != nullptr) cupsFreeDests(1, dest_);
    }
    Dest(const Dest&) = delete;
    Dest& operator=(const Dest&) = delete;

    bool found() const { return dest_ != nullptr; }
    // Call only after found() is true, as dest_ is read without a null check; an option the server
    // does not report reads as an empty string.
    std::string option(const char* name) const {
        const char* v = cupsGetOption(name, dest_->num_options, dest_->options);
        return v != nullptr ? v : "";
    }

  private:
    cups_dest_t* dest_;
};

// A raw job on a connection of its own, so the document can be streamed while nothing else
// talks to the server on that connection.
class CupsJob final : public RawJob {
  public:
    CupsJob(http_t* http, std::string queue, int id)
        : http_(http), queue_(std::move(queue)), id_(id) {}
    ~CupsJob() override {
        // The job is cancelled unless finish succeeded, so a failed or dropped print does not stay
        // queued on the server.
        if (!finished_) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), id_, 0);
        httpClose(http_);
    }
    CupsJob(const CupsJob&) = delete;
    CupsJob& operator=(const CupsJob&) = delete;

    fs::Status write(std::string_view bytes) override {
        if (bytes.empty()) return {};
        // HTTP_STATUS_CONTINUE means the server still accepts data for the open request; any other
        // status ends the print with the libcups reason.
        if (cupsWriteRequestData(http_, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
            return cups_error("print to", queue_);
        }
        return {};
    }

    fs::Status finish() override {
        const ipp_status_t status = cupsFinishDocument(http_, queue_.c_str());
        // Statuses up to IPP_STATUS_OK_CONFLICTING count as success. finished_ is set only then,
        // so a failed finish still leads the destructor to cancel the job.
        if (status > IPP_STATUS_OK_CONFLICTING) return cups_error("print to", queue_);
        finished_ = true;
        return {};
    }

  private:
    http_t* http_;
    std::string queue_;
    int id_;
    bool finished_ = false;
};

class CupsQueues final : public PrintQueues {
  public:
    bool exists(std::string_view queue) override { return Dest(queue).found(); }

    std::string default_queue() override {
        const char* name = cupsGetDefault2(CUPS_HTTP_DEFAULT);
        return name != nullptr ? name : "";
    }

    bool ready(std::string_view queue) override {
        const Dest dest(queue);
        if (!dest.found()) return false;
        // IPP printer-state 5 is "stopped"; a queue that rejects jobs would lose the print.
        return dest.option("printer-state") != "5" &&
               dest.option("printer-is-accepting-jobs") != "false";
    }

    fs::Result<std::unique_ptr<RawJob>> start_raw_job(std::string_view queue,
                                                      std::string_view title) override {
        const std::string name(queue);
        const std::string job_title(title);
        // A new blocking connection to the server and port libcups uses by default, with its
        // encryption setting; it gives up after kConnectMs.
        http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(),
                                    1, kConnectMs, nullptr);
        if (http == nullptr) {
            fs::Error error = fs::make_error(fs::ErrorKind::io_error, "connect for", name,
                                             "the print server does not answer");
            // The errno of the failed connect is used when set, otherwise EHOSTUNREACH, so the
            // error always carries a system code.
            error.sys_errno = errno != 0 ? errno : EHOSTUNREACH;
            return error;
        }
        // cupsCreateJob returns 0 on failure. The connection is closed by hand here because no
        // CupsJob owns it yet.
        const int id = cupsCreateJob(http, name.c_str(), job_title.c_str(), 0, nullptr);
        if (id == 0) {
            fs::Error error = cups_error("create a job on", name);
            httpClose(http);
            return error;
        }
        // The job is wrapped before the document starts, so returning on a failed start destroys
        // it: the job is cancelled and the connection closed. The error is built first, while the
        // job still exists, so its reason is the one for the start.
        auto job = std::make_unique<CupsJob>(http, name, id);
        if (cupsStartDocument(http, name.c_str(), id, job_title.c_str(), CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE) {
            return cups_error("start a document on", name);
        }
        return std::unique_ptr<RawJob>(std::move(job));
    }
};

}  // namespace

std::unique_ptr<PrintQueues> cups_queues() {
    return std::make_unique<CupsQueues>();
}

fs::Error cups_error(std::string_view what, std::string_view queue) {
    const char* reason = cupsLastErrorString();
    fs::Error error = fs::make_error(fs::ErrorKind::io_error, what, queue,
                                     reason != nullptr ? reason : "CUPS refused");
    // EIO, so callers that look at sys_errno see an input/output failure for every refusal by the
    // server.
    error.sys_errno = EIO;
    return error;
}

}  // namespace vq5::print
