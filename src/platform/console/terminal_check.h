// The checks made before the console takes the terminal over, each with the message to print
// on the plain terminal when the program cannot start: no terminal, no UTF-8 locale (the
// code page's letters and frames need it), or a window smaller than the 80 x 25 screen.
#pragma once

#include <optional>
#include <string>

namespace vq5 {

inline constexpr int kNeededRows = 25;
inline constexpr int kNeededCols = 80;

// Takes the locale from the environment; a message when its character set is not UTF-8.
std::optional<std::string> locale_problem();

// A message naming the size needed when a window of rows x cols is too small for it.
std::optional<std::string> size_problem(int rows, int cols);

// Standard input and output a terminal, the locale, then the window size; the first problem
// found. The program calls it before the sign-on and ends with exit code 2 on a problem.
std::optional<std::string> terminal_problem();

}  // namespace vq5
