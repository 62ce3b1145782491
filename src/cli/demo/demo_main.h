// The vq5_demo program: reads its command line, writes the directory, reports in English.
#pragma once

namespace vq5::demo {

int demo_main(int argc, char** argv);

}  // namespace vq5::demo
