// A private folder for the fuzz targets: the engine opens tables by path, so each input is
// written to files here before it is read.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

namespace vq5::fuzzing {

// Made on first use, removed with its files when the fuzzer ends.
class FuzzFolder {
  public:
    FuzzFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vq5_fuzz.XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

inline const std::string& fuzz_folder() {
    static const FuzzFolder folder;
    return folder.path();
}

inline std::string write_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz_folder() + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    return path;
}

}  // namespace vq5::fuzzing
