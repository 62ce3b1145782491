/*
 * Builds the Error values the file operations return, with messages of the form "<what> <path>:
 * <reason>".
 */
#include "platform/fs/fs_result.h"

#include <cerrno>
#include <system_error>

namespace vq5::fs {

Error make_error(ErrorKind kind, std::string_view what, std::string_view path,
                 std::string_view reason) {
    std::string message(what);
    message += ' ';
    message += path;
    message += ": ";
    message += reason;
    // sys_errno is 0 because no system call stands behind this error.
    return Error{kind, std::move(message), 0};
}

Error in_context(std::string_view what, Error error) {
    std::string message(what);
    message += ": ";
    message += error.message;
    error.message = std::move(message);
    // Kind and sys_errno are kept; only the message gains the prefix.
    return error;
}

Error errno_error(std::string_view what, std::string_view path, int err) {
    ErrorKind kind = ErrorKind::io_error;
    // ENOENT and ENOTDIR (a level of the path is a file) map to not_found, and EEXIST and
    // ENOTEMPTY map to already_exists. Every other number is io_error, with the system's text as
    // the reason.
    switch (err) {
        case ENOENT:
        case ENOTDIR:
            kind = ErrorKind::not_found;
            break;
        case EEXIST:
        case ENOTEMPTY:
            kind = ErrorKind::already_exists;
            break;
        default:
            break;
    }
    Error error = make_error(kind, what, path, std::generic_category().message(err));
    error.sys_errno = err;
    return error;
}

}  // namespace vq5::fs
