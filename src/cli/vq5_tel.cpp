// vq5_tel: the program a station runs in its data directory.
#include "app/program.h"

int main(int argc, char** argv) {
    return vq5::app::run_program(argc, argv);
}
