// Running commands from the tests: quoting for sh, a command's output, and the system's own
// Python, which is the one that sees Debian's independent DBF readers.
#pragma once

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace vq5::testing {

inline constexpr const char* kSystemPython = "/usr/bin/python3";

inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Output (with standard error) of a shell command; its wait status in *status when asked.
inline std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return out;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) out.append(buffer.data(), n);
    const int rc = ::pclose(p);
    if (status != nullptr) *status = rc;
    return out;
}

// What a command printed (with standard error) and its exit code (-1 when it did not exit).
struct ToolRun {
    int exit_code = -1;
    std::string out;
};

inline ToolRun run_tool(const std::string& command) {
    int status = -1;
    ToolRun result;
    result.out = run(command, &status);
    result.exit_code = status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

inline bool have_tool(const std::string& name) {
    return run_tool("command -v " + name + " >/dev/null").exit_code == 0;
}

// Output of a Python script file run by the system's Python with one argument (a table).
inline std::string python_output(const std::string& script, const std::string& argument) {
    return run(std::string(kSystemPython) + " " + quote(script) + " " + quote(argument));
}

// Whether the system's Python has dbfread (python3-dbfread): tests of what other programs read
// skip without it.
inline bool have_dbfread() {
    int status = 0;
    run(std::string(kSystemPython) + " -c 'import dbfread'", &status);
    return status == 0;
}

}  // namespace vq5::testing
