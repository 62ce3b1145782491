// Outcome of a table engine operation: a value, or an error naming the file, the byte offset
// where the fault lies (when there is one) and what is wrong. Nothing in the engine throws for
// an ordinary failure: a busy lock or a table another station holds comes back as a value.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "platform/runtime/result.h"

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
using Result = ResultOf<T, TableError>;
using Status = StatusOf<TableError>;

}  // namespace vq5::table
