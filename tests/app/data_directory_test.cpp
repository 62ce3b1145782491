// The program works only where it lies or where the company table already is, so a start in
// the wrong folder creates nothing there.
#include "app/data_directory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace vq5::app {
namespace {

namespace stdfs = std::filesystem;

// A fresh empty folder for one case, removed with it.
class TempDir {
  public:
    TempDir() {
        char tmpl[] = "/tmp/vq5-datadir-XXXXXX";
        dir_ = mkdtemp(tmpl);
    }
    ~TempDir() { stdfs::remove_all(dir_); }
    void touch(const std::string& name) { std::ofstream(dir_ + "/" + name) << ""; }
    fs::PathResolver paths() const { return fs::PathResolver(dir_, dir_ + "/local"); }
    const std::string& path() const { return dir_; }

  private:
    std::string dir_;
};

TEST(DataDirectory, RecognisedByProgramOrCompanyTable) {
    struct Case {
        const char* file;
        bool data_directory;
    };
    const Case cases[] = {
        {nullptr, false},    {"VQ5_TEL.EXE", true}, {"vq5_tel", true},
        {"Firma.DBF", true}, {"firma.ntx", false},  {"vq5_tel.bak", false},
    };
    for (const auto& c : cases) {
        TempDir dir;
        if (c.file) dir.touch(c.file);
        EXPECT_EQ(is_data_directory(dir.paths(), "/usr/local/bin/vq5_tel"), c.data_directory)
            << (c.file ? c.file : "(empty)");
    }
}

TEST(DataDirectory, RecognisedWhenTheRunningProgramLiesThere) {
    TempDir dir;
    EXPECT_TRUE(is_data_directory(dir.paths(), dir.path() + "/anyname"));
    EXPECT_FALSE(is_data_directory(dir.paths(), ""));
}

}  // namespace
}  // namespace vq5::app
