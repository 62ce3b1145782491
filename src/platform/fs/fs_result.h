// Outcome of a file operation: a value, or an error that says what failed, on which path and
// why. Ordinary failures (missing file, file held by another station) are values, not exceptions.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/result.h"

namespace vq5::fs {

enum class ErrorKind {
    not_found,       // the file or a folder on its path does not exist
    in_use,          // another open (here or on another station) holds the file; worth a retry
    already_exists,  // the target of a rename or a new folder is there already
    bad_name,        // the name cannot name a file (empty, or two names of one file)
    io_error,        // anything else the system refused; the message carries its text
};

struct Error {
    ErrorKind kind;
    std::string message;  // names the operation and the path
    int sys_errno = 0;    // the system's error number when there was one
};

// Error for a failed system call on path: the kind follows the error number.
Error errno_error(std::string_view what, std::string_view path, int err);

// Error of a given kind with the message "<what> <path>: <reason>".
Error make_error(ErrorKind kind, std::string_view what, std::string_view path,
                 std::string_view reason);

// The same error with "<what>: " put before its message, for an error met inside a larger step.
Error in_context(std::string_view what, Error error);

template <typename T>
using Result = ResultOf<T, Error>;
using Status = StatusOf<Error>;

}  // namespace vq5::fs
