// The demo data directory is what the program and the other stations expect to find: the
// data directory tool's full check finds no fault in it.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/dbf/commands.h"
#include "cli/demo/demo_generator.h"
#include "platform/runtime/date.h"

namespace vq5 {
namespace {

TEST(DemoCheck, GeneratedDirectoryPassesTheFullCheck) {
    char tmpl[] = "/tmp/vq5-demo-check-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    demo::DemoOptions options;
    options.dir = dir;
    options.date = *make_date(2026, 12, 12);
    demo::DemoSummary summary;
    std::string error;
    ASSERT_TRUE(demo::write_demo_directory(options, summary, error)) << error;

    std::ostringstream out, err;
    dbf_tool::ToolIo io{out, err};
    EXPECT_EQ(dbf_tool::run_tool({"check", dir}, io), 0) << out.str() << err.str();
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace vq5
