// A folder on a file system of a few kilobytes, for tests of what the program does when the
// disk is full: a tmpfs mounted for the test (and unmounted after it). Mounting needs root, as
// CI runs; elsewhere the test says it was skipped.
#pragma once

#include <stdlib.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

namespace vq5::testing {

class SmallDisk {
  public:
    explicit SmallDisk(std::size_t kilobytes) {
        if (::geteuid() != 0) return;
        std::string pattern = (std::filesystem::temp_directory_path() / "vq5disk.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) return;
        const std::string size = "size=" + std::to_string(kilobytes) + "k";
        if (::mount("tmpfs", pattern.c_str(), "tmpfs", 0, size.c_str()) != 0) {
            std::filesystem::remove(pattern);
            return;
        }
        root_ = pattern;
    }
    // Mounted over an empty folder the test has already (a data directory its session works
    // in); the folder stays when the disk goes.
    SmallDisk(std::size_t kilobytes, const std::string& folder) {
        if (::geteuid() != 0) return;
        const std::string size = "size=" + std::to_string(kilobytes) + "k";
        if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, size.c_str()) != 0) return;
        root_ = folder;
        keep_folder_ = true;
    }
    ~SmallDisk() {
        if (root_.empty()) return;
        ::umount2(root_.c_str(), MNT_DETACH);
        if (keep_folder_) return;
        std::error_code ignored;
        std::filesystem::remove(root_, ignored);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    // False where no small file system could be had (not root): skip the test.
    bool ready() const { return !root_.empty(); }
    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

    // Fills the disk up to about `leave` bytes free.
    void fill_up_to(std::size_t leave) const {
        const std::filesystem::space_info space = std::filesystem::space(root_);
        if (space.available <= leave) return;
        const std::string ballast = path("ballast");
        FILE* f = std::fopen(ballast.c_str(), "wb");
        if (f == nullptr) return;
        const std::string block(1024, 'x');
        for (std::size_t left = space.available - leave; left >= block.size();
             left -= block.size()) {
            if (std::fwrite(block.data(), 1, block.size(), f) != block.size()) break;
        }
        std::fclose(f);
    }

    void remove_ballast() const { std::filesystem::remove(path("ballast")); }

  private:
    std::string root_;
    bool keep_folder_ = false;
};

}  // namespace vq5::testing
