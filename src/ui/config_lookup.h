// The settings that differ from one computer to the next (which printer, how to drive it),
// kept in the one vat.ini that every computer shares: the computer's own section first, the
// section System for what it leaves empty (the system's Config and GETCFGVALUE).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/path_resolver.h"
#include "platform/runtime/value.h"
#include "platform/session/session.h"
#include "ui/ini_file.h"

namespace vq5::ui {

// Where a setting is read: only in System (D), or in the computer's section with System
// standing in for a missing or blank value there (S).
enum class ConfigScope { system_only, computer_then_system };
// A number setting is the numeric value of its text (0 when missing).
enum class ConfigType { text, number };

// One row of the table of logical names.
struct ConfigName {
    std::string_view logical;
    std::string_view key;
    ConfigScope scope;
    ConfigType type;
};

class Config {
  public:
    // The system's New: vat.ini of the working directory, read once now and created empty
    // when there is none.
    explicit Config(const fs::PathResolver& paths);

    const std::string& cFileName() const { return oIniFile_.FileName(); }
    const TINIFILE& oIniFile() const { return oIniFile_; }

    // The row of a logical name (compared exactly, upper case as the callers write them), or
    // nullptr for a name the table does not hold.
    static const ConfigName* CheckName(std::string_view logical);

    // The setting for the computer whose section is given: a text, nil when the key is in
    // neither section, or a number for the number settings.
    Value ReadValue(std::string_view section, const ConfigName& name) const;

  private:
    TINIFILE oIniFile_;
};

// The setting of a logical name for a computer (this computer when no section is given), read
// from vat.ini afresh, so a file changed while the program runs counts at the next print.
// A logical name the table does not hold is a mistake in the program: it is written on the
// screen ("Testerze sprawdz parametr ..."), a key is awaited, every table is closed and the
// run ends (ProgramEnd with exit code 1, the code of a run that failed by a program error).
Value GETCFGVALUE(Session& s, std::string_view logical,
                  std::optional<std::string_view> section = std::nullopt);

}  // namespace vq5::ui
