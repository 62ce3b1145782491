// The settings at start-up: load parametr.mem (or create it from the first values), set the
// VAT rates of an installation that never had them, and the values this program forces for
// its run. Reads WWW, the first argument, which the program entry has set before.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/fs/fs_result.h"
#include "platform/session/session.h"
#include "state/settings_store.h"
#include "state/store_retry.h"

namespace vq5::state {

struct StartSettings {
    StoreLoad load;                       // what the load found (found false: the store was new)
    int saves = 0;                        // times parametr.mem was written
    std::optional<fs::Error> save_error;  // the first save that failed; the run goes on
    // A store that exists but could not be read whole is never written over from this run's
    // partial view: its saves are left out and its values stay as far as they were read.
    bool saves_withheld() const { return load.found && !load.complete(); }
};

// In order: 1. an existing store is loaded; with a first argument beginning with "3" and a
// J_DF_NAZWA not beginning with "RAZURA", J_I3 becomes "3" and the store is saved. 2. a
// missing store is created from the first values. 3. rates never set (J_PTUA "--") get the
// standard ones and the store is saved. 4. the forced values of the run, which no save of the
// start-up writes. The caller shows save_error and the load's error or fault as it sees fit.
StartSettings settings_at_start(Session& session, const StoreRetry& retry = {});

// What a person at the station is told about a settings store that is not sound: one line
// each (each fits the message window) for a store that cannot be read, one that is damaged,
// and a save that failed, naming the file and the fault; none when all is well. As nothing
// mends such a store by itself, the lines come again at every start while the fault lasts.
std::vector<std::string> settings_trouble(const StartSettings& settings);

}  // namespace vq5::state
