// The two ways out of a procedure besides its returned result: a run-time error for an
// impossible state, and an orderly end of the whole run from inside a procedure.
#pragma once

#include <stdexcept>
#include <string>

namespace vq5 {

// An impossible state. Caught only by the program-wide handler, which closes every table,
// restores the terminal, logs the error with the call stack and ends with exit code 1.
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(const std::string& what) : std::runtime_error(what) {}
};

// An orderly end requested by a procedure (or by a hang-up): the handler signs the station
// off when it is signed on, closes the tables and ends the process with `code`.
struct ProgramEnd {
    int code = 0;
};

}  // namespace vq5
