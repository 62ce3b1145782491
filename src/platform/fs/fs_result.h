// Outcome of a file operation: a value, or an error that says what failed, on which path and
// why. Ordinary failures (missing file, file held by another station) are values, not exceptions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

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
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(Error error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const Error& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, Error> state_;
};

// Result of an operation that gives nothing back but success.
class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(Error error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const Error& error() const { return *error_; }

  private:
    std::optional<Error> error_;
};

}  // namespace vq5::fs
