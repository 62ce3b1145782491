// The system's INI reader (the class TINIFILE that TINIFILE_X gives): loads a file such as
// vat.ini into memory, creating it empty when it is missing, and answers look-ups by section
// and key without regard to letter case.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/fs/fs_result.h"
#include "platform/fs/path_resolver.h"
#include "platform/runtime/value.h"
#include "ui/ini_contents.h"

namespace vq5::ui {

class TINIFILE {
  public:
    // The system's New. An empty (or blank) name writes "No filename passed to
    // TIniFILE_X():New()" to standard error and gives nothing. Otherwise the file, named the
    // DOS way, is read whole and closed again; a missing one is created empty first. A file
    // that can be neither read nor created reads as an empty one (every look-up gives its
    // default, as the callers expect of a missing file), and read_error() says why.
    static std::optional<TINIFILE> New(const fs::PathResolver& paths, std::string_view file_name);

    // The object for contents already in memory.
    TINIFILE(std::string file_name, IniContents contents)
        : file_name_(std::move(file_name)), contents_(std::move(contents)) {}

    const std::string& FileName() const { return file_name_; }
    const IniContents& Contents() const { return contents_; }
    const std::optional<fs::Error>& read_error() const { return read_error_; }

    // The value text of the key in the section (empty section: the entries before the first
    // header), or default_value (nil unless given) when there is no such entry.
    Value ReadString(std::string_view section, std::string_view key,
                     const Value& default_value = Value()) const;

  private:
    std::string file_name_;
    IniContents contents_;
    std::optional<fs::Error> read_error_;
};

}  // namespace vq5::ui
