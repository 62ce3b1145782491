// The program's entry: one run at a station, from the start-up checks to the exit code.
#pragma once

#include "app/exit_codes.h"

namespace vq5::app {

int run_program(int argc, char** argv);

}  // namespace vq5::app
