// Loading and saving the settings store: the variables whose names match a mask (the J_
// settings) go to parametr.mem and come back from it. A save replaces the whole file at once,
// so other stations read the old store or the new one, never a part; a setting whose value has
// not changed is written back with the very bytes the store held, settings this program does
// not know included.
#pragma once

#include <optional>
#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/session/session.h"
#include "state/settings_format.h"
#include "state/store_retry.h"

namespace vq5::state {

inline constexpr std::string_view kSettingsFile = "parametr.mem";
inline constexpr std::string_view kSettingsCopy = "parametr.txt";
inline constexpr std::string_view kSettingsMask = "J_*";

// The station's own fiscal printer model: while it is not empty, J_DF_NAZWA holds the
// station's model during the run and this variable the model the shared store holds.
inline constexpr std::string_view kStationPrinterModel = "LJ_DF_NAZWA";
inline constexpr std::string_view kPrinterModel = "J_DF_NAZWA";

struct StoreLoad {
    bool found = false;               // the file exists
    std::optional<fs::Error> error;   // it could not be read; no variable was touched
    std::optional<StoreFault> fault;  // it is damaged; the settings before the damage were loaded
    bool complete() const { return found && !error && !fault; }
};

// Reads every record of the store into public variables, creating or assigning them; the
// variables the store does not hold keep their values. When LJ_DF_NAZWA is not empty, the
// station keeps its J_DF_NAZWA and the stored one goes to LJ_DF_NAZWA instead. A store that
// another station holds while replacing it is tried again as retry says.
StoreLoad load_settings(Session& session, std::string_view file = kSettingsFile,
                        const StoreRetry& retry = {});

// Writes every variable whose name matches mask ('*' and '?') and that holds a text, number,
// date or logical value, as one new file that takes the place of the old. When LJ_DF_NAZWA is
// not empty it is written as J_DF_NAZWA, so a station's own model never reaches the shared
// file. As on DOS, a store that another station has open cannot be replaced: such a refusal
// (here, or by a network server) is tried again as retry says, and then fails as in_use with
// the old file untouched.
fs::Status save_settings(Session& session, std::string_view file = kSettingsFile,
                         std::string_view mask = kSettingsMask, const StoreRetry& retry = {});

}  // namespace vq5::state
