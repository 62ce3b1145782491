// Outcome of a table engine operation: a value, or an error naming the file, the byte offset
// where the fault lies (when there is one) and what is wrong. Nothing in the engine throws for
// an ordinary failure: a busy lock or a table another station holds comes back as a value.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace vq5::table {

enum class Fault {
    not_found,    // the file does not exist
    in_use,       // another open (here or on another station) holds the file; worth a retry
    unreadable,   // the system refused to open or read the file
    corrupt,      // the bytes cannot be a table (or memo file): offset and what are given
    busy,         // a lock the operation needs is held elsewhere; worth a retry
    not_locked,   // a write to a shared table without a lock on the record or the file
    bad_request,  // the caller asked for something impossible (unknown field, wrong kind...)
    io_error,     // a write or truncate failed
};

struct TableError {
    Fault kind;
    std::string file;
    std::int64_t offset = -1;  // byte offset in `file`; -1 when the fault has no place
    std::string what;

    // "<file>: offset <n>: <what>", or "<file>: <what>" without an offset.
    std::string message() const {
        std::string text = file;
        if (offset >= 0) text += ": offset " + std::to_string(offset);
        text += ": ";
        text += what;
        return text;
    }
};

inline TableError make_fault(Fault kind, std::string file, std::string what,
                             std::int64_t offset = -1) {
    return TableError{kind, std::move(file), offset, std::move(what)};
}

template <typename T>
class [[nodiscard]] Result {
  public:
    Result(T value) : state_(std::move(value)) {}
    Result(TableError error) : state_(std::move(error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    const TableError& error() const { return std::get<1>(state_); }

  private:
    std::variant<T, TableError> state_;
};

// Result of an operation that gives nothing back but success.
class [[nodiscard]] Status {
  public:
    Status() = default;
    Status(TableError error) : error_(std::move(error)) {}

    bool ok() const { return !error_.has_value(); }
    explicit operator bool() const { return ok(); }
    const TableError& error() const { return *error_; }

  private:
    std::optional<TableError> error_;
};

}  // namespace vq5::table
