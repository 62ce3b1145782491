/*
 * Runs the startup checks: terminal_problem tests that standard input and output are terminals,
 * then the locale, then the window size, and returns the first message found or nothing.
 */
#include "platform/console/terminal_check.h"

#include <langinfo.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <clocale>
#include <cstring>

namespace vq5 {

std::optional<std::string> locale_problem() {
    // Called for its effect too: the process keeps the environment's locale afterwards. Only the
    // exact codeset name UTF-8 passes.
    std::setlocale(LC_ALL, "");
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0) return std::nullopt;
    return std::string("Program wymaga locale UTF-8 (np. LANG=C.UTF-8), a jest: ") +
           (codeset != nullptr ? codeset : "?");
}

std::optional<std::string> size_problem(int rows, int cols) {
    if (rows >= kNeededRows && cols >= kNeededCols) return std::nullopt;
    return "Okno terminala ma " + std::to_string(cols) + " x " + std::to_string(rows) +
           " (kolumny x wiersze); potrzeba co najmniej " + std::to_string(kNeededCols) + " x " +
           std::to_string(kNeededRows);
}

std::optional<std::string> terminal_problem() {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        return std::string("Program musi pracowac w terminalu (wejscie i wyjscie)");
    }
    if (auto problem = locale_problem()) return problem;
    winsize ws{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) {
        return std::string("Nie mozna odczytac rozmiaru okna terminala");
    }
    // For example, a 24-row window fails the 25-row check and the message names both sizes.
    return size_problem(ws.ws_row, ws.ws_col);
}

}  // namespace vq5
