/*
 * Opens tables for a station and reports faults on tables already open. NET_USE saves the message
 * area in a KeptMessageArea and may announce an exclusive open. It then resolves the file and
 * tries the work-area open under a RetryLoop whose budget counts attempts. After each failure
 * refusal_for decides whether to try again, stop with a message, or throw. say_table_fault maps a
 * fault to its message window; its Table overload first turns the table's path into the name the
 * station knows.
 */
#include "db/primitives/net_use.h"

#include <algorithm>

#include <optional>
#include <string>

#include "db/primitives/name_text.h"
#include "db/primitives/retry_wait.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "ui/message_area.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

// One step per pause, so RetryLoop's budget counts attempts: wait 3 gives three attempts.
constexpr double kPauseSeconds = 1.0;
// A damaged table stops the station's work: that message stays longer, in red.
constexpr double kDamageMessageSeconds = 3.0;

// The station's own tables and the scratch tables are opened exclusively all the time and
// quickly; announcing them would only flicker.
bool announced(std::string_view file) {
    // Compared in upper case, so "rob\..." and "Strukt..." are both kept quiet.
    const std::string upper = upper_az(file);
    return !begins_with(upper, "ROB\\") && !begins_with(upper, "STRUKT");
}

// Why a table could not be opened, as the user is told.
struct Refusal {
    std::string text;
    bool damaged = false;
};

Refusal missing(std::string_view file) {
    return {unavailable_text(file), false};
}

// Nothing when another attempt may succeed.
std::optional<Refusal> refusal_for(const table::TableError& error, std::string_view file) {
    // Only in_use and busy return nothing, since they mean another station holds the table; that
    // lets the loop go on.
    switch (error.kind) {
        case table::Fault::in_use:
        case table::Fault::busy:
            return std::nullopt;
        case table::Fault::not_found:
            return missing(file);
        case table::Fault::corrupt:
            return Refusal{"Plik " + std::string(file) + " uszkodzony", true};
        case table::Fault::bad_request:
            // Two areas under one alias: the program itself is wrong.
            throw RuntimeError("NET_USE " + std::string(file) + ": " + error.message());
        // These fall through to the unreadable message, marked damaged so it stays the longer
        // time.
        case table::Fault::unreadable:
        case table::Fault::not_locked:
        case table::Fault::io_error:
            break;
    }
    return Refusal{"Plik " + std::string(file) + " nieczytelny", true};
}

// The message area as it was, put back however the call ends (a hang-up ends a pause with
// ProgramEnd, and the sign-off that follows draws its own messages).
class KeptMessageArea {
  public:
    // The area is saved at construction, before any announcement is drawn.
    explicit KeptMessageArea(Console& console)
        : console_(console), saved_(console.save(ui::kMessageSaved)) {}
    ~KeptMessageArea() { put_back(); }
    KeptMessageArea(const KeptMessageArea&) = delete;
    KeptMessageArea& operator=(const KeptMessageArea&) = delete;

    // done_ makes the restore happen once, whether put_back runs first or only the destructor
    // does.
    void put_back() {
        if (!done_) console_.restore(saved_);
        done_ = true;
    }

  private:
    Console& console_;
    SavedRect saved_;
    bool done_ = false;
};

}  // namespace

std::string unavailable_text(std::string_view name) {
    return "Plik " + std::string(name) + " niedostepny";
}

bool say_table_fault(Session& s, std::string_view name, const table::TableError& error) {
    const std::string file(name);
    switch (error.kind) {
        case table::Fault::in_use:
        case table::Fault::busy:
        case table::Fault::not_locked:
        case table::Fault::not_found:
            ui::OKNO_(s.console(), unavailable_text(file));
            return false;
        case table::Fault::corrupt:
            ui::OKNO_(s.console(), "Plik " + file + " uszkodzony",
                      Value::number(kDamageMessageSeconds));
            return false;
        case table::Fault::io_error:
            ui::OKNO_(s.console(), "Blad zapisu " + file, Value::number(kDamageMessageSeconds));
            return false;
        case table::Fault::bad_request:
            throw RuntimeError(file + ": " + error.message());
        case table::Fault::unreadable:
            break;
    }
    ui::OKNO_(s.console(), "Plik " + file + " nieczytelny", Value::number(kDamageMessageSeconds));
    return false;
}

bool say_table_fault(Session& s, const table::Table& t, const table::TableError& error) {
    std::string name = t.path();
    // Paths under the working directory become relative with backslashes: working dir "/data" and
    // "/data/26/03/zo.dbf" give "26\03\zo.dbf". Any other path is named in full.
    const std::string root = s.paths().working_dir() + "/";
    if (name.rfind(root, 0) == 0) {
        name = name.substr(root.size());
        std::replace(name.begin(), name.end(), '/', '\\');
    }
    return say_table_fault(s, name, error);
}

bool NET_USE(Session& s, std::string_view file, std::string_view alias, bool exclusive, int wait) {
    Console& console = s.console();
    KeptMessageArea kept(console);
    const std::string dbf = table_file_name(file);
    if (exclusive && announced(file)) {
        const std::string name = rtrim(file);
        // dbf differs from the trimmed name only when ".dbf" was added: "firma " shows
        // "firma.dbf", while "NOTE\zo.dbf" shows as is.
        ui::OKNO_(console, "Otwieram plik " + name + (dbf != name ? ".dbf" : ""), Value::text(""));
    }

    table::OpenOptions options;
    options.clock = &s.clock();
    const fs::ShareMode mode = exclusive ? fs::ShareMode::exclusive : fs::ShareMode::shared;

    std::optional<Refusal> refusal;
    fs::Result<std::string> path = s.paths().resolve(dbf);
    // A name that cannot be resolved is reported as missing, with no attempt made.
    if (!path) {
        refusal = missing(file);
    } else {
        RetryLoop retry(console, wait, kPauseSeconds);
        while (retry.more()) {
            table::Status opened = s.areas().use(path.value(), alias, mode, options);
            if (opened) return true;
            // refusal is overwritten at each attempt. When attempts run out on a held table it is
            // still empty, so nothing is shown and false is returned.
            refusal = refusal_for(opened.error(), file);
            if (refusal) break;
            retry.pause();
        }
    }

    // Restored before the refusal is drawn, so the announcement is gone and the destructor does
    // not restore over the message.
    kept.put_back();
    if (refusal) {
        ui::OKNO_(console, refusal->text,
                  refusal->damaged ? Value::number(kDamageMessageSeconds) : Value());
    }
    return false;
}

}  // namespace vq5::db
