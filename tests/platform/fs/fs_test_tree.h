// A throw-away folder tree for the file-system tests: files and folders made in code, removed
// with everything in it when the test ends.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vq5::fs::testing {

class TestTree {
  public:
    TestTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vq5fs.XXXXXX").string();
        root_ = ::mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
        EXPECT_FALSE(root_.empty()) << "cannot make a temporary folder";
    }
    ~TestTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TestTree(const TestTree&) = delete;
    TestTree& operator=(const TestTree&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    // Writes a file, making the folders above it.
    void file(const std::string& relative, const std::string& content = "") const {
        std::filesystem::path full = path(relative);
        std::filesystem::create_directories(full.parent_path());
        std::ofstream(full, std::ios::binary) << content;
    }
    void folder(const std::string& relative) const {
        std::filesystem::create_directories(path(relative));
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(path(relative), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    bool exists(const std::string& relative) const {
        return std::filesystem::exists(std::filesystem::symlink_status(path(relative)));
    }
    // Names in a folder of the tree, sorted by bytes.
    std::vector<std::string> names_in(const std::string& relative = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path(relative))) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    unsigned mode_of(const std::string& relative) const {
        return static_cast<unsigned>(std::filesystem::status(path(relative)).permissions());
    }

  private:
    std::string root_;
};

}  // namespace vq5::fs::testing
