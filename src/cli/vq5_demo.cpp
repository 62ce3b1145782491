// vq5_demo: writes a demo data directory (company record, current month folder, items and
// documents) for people trying the program and for benchmarks.
#include "cli/demo/demo_main.h"

int main(int argc, char** argv) {
    return vq5::demo::demo_main(argc, argv);
}
