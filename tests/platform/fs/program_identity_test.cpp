// The names the dispatcher and the per-computer settings see: the executable's path the
// Windows way, the computer name, and the station's local root.

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/fs/computer_name.h"
#include "platform/fs/exe_path.h"
#include "platform/fs/local_root.h"

namespace vq5::fs {
namespace {

TEST(ExePath, UpperCasedWithExeAddedWhenTheFileNameHasNoExtension) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"/usr/local/bin/vq5_tel", "/USR/LOCAL/BIN/VQ5_TEL.EXE"},
        {"/home/kasia/dane/jpk", "/HOME/KASIA/DANE/JPK.EXE"},
        {"/opt/cdn.exe", "/OPT/CDN.EXE"},
        {"/opt/Kwenda.Exe", "/OPT/KWENDA.EXE"},
        {"/opt/v1.2/vq5_tel", "/OPT/V1.2/VQ5_TEL.EXE"},  // a dot in a folder is no extension
        {"/opt/prog.bin", "/OPT/PROG.BIN"},
        {"vq5_tel", "VQ5_TEL.EXE"},
        {"/opt/hurt_rtp\xA5", "/OPT/HURT_RTP\xA5.EXE"},  // code-page bytes stay as they are
    };
    for (const Case& c : cases) EXPECT_EQ(windows_style_exe_path(c.path), c.expected) << c.path;
}

TEST(ExePath, TheRunningProgramIsThisTest) {
    Result<std::string> path = running_exe_path();
    ASSERT_TRUE(path.ok());
    EXPECT_EQ(path.value().front(), '/');
    EXPECT_EQ(::access(path.value().c_str(), X_OK), 0);
    EXPECT_NE(windows_style_exe_path(path.value()).find("PROGRAM_IDENTITY_TEST.EXE"),
              std::string::npos);
}

TEST(ComputerName, TheEnvironmentWinsOverTheHostName) {
    EXPECT_EQ(computer_name_from("KASA2", "kasa2.local"), "KASA2");
    EXPECT_EQ(computer_name_from("", "magazyn"), "magazyn");
    EXPECT_EQ(computer_name_from(nullptr, "magazyn"), "magazyn");
    EXPECT_FALSE(computer_name().empty());
}

TEST(LocalRoot, TheVariableWinsElseAFolderUnderHome) {
    EXPECT_EQ(local_root_from("/srv/stacja1", "/home/kasia"), "/srv/stacja1");
    EXPECT_EQ(local_root_from("", "/home/kasia"), "/home/kasia/.local/state/vq5");
    EXPECT_EQ(local_root_from(nullptr, "/home/kasia/"), "/home/kasia/.local/state/vq5");
    EXPECT_NE(local_root_from(nullptr, nullptr).find("/.local/state/vq5"), std::string::npos);
    EXPECT_EQ(current_directory().front(), '/');
}

}  // namespace
}  // namespace vq5::fs
