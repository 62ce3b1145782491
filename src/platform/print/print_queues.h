// The print spooler as the printing layer needs it: whether a queue exists and takes jobs, the
// default printer, and raw jobs written as they go. CUPS provides it in the program
// (cups_queues.h); the tests of the name rules put a table in its place.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"

namespace vq5::print {

// One job being sent. A job dropped before finish() is cancelled, so a print cut short (the
// run ended meanwhile) does not come out half.
class RawJob {
  public:
    virtual ~RawJob() = default;
    virtual fs::Status write(std::string_view bytes) = 0;
    // Ends the document; the spooler prints it from here on.
    virtual fs::Status finish() = 0;
};

class PrintQueues {
  public:
    virtual ~PrintQueues() = default;
    virtual bool exists(std::string_view queue) = 0;
    // The user's default printer, or "" when there is none.
    virtual std::string default_queue() = 0;
    // The queue exists, is not stopped and accepts jobs.
    virtual bool ready(std::string_view queue) = 0;
    // A job of bytes passed on unchanged (no filter, no page set-up added), titled for the
    // queue's list.
    virtual fs::Result<std::unique_ptr<RawJob>> start_raw_job(std::string_view queue,
                                                              std::string_view title) = 0;
};

}  // namespace vq5::print
