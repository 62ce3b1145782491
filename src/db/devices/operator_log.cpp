#include "db/devices/operator_log.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/fs/atomic_replace.h"
#include "platform/fs/file_info.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "platform/runtime/date.h"
#include "state/settings_store.h"
#include "ui/message_window.h"

namespace vq5::db::devices {

namespace {

constexpr std::string_view kLog = "operator.txt";
constexpr double kMessageSeconds = 3;
// The other programs may write a line while the log is archived; the archive is written
// again with what the log then holds, this many times at most.
constexpr int kCopyAttempts = 3;

std::optional<std::string> read_whole(Session& s, std::string_view name) {
    const fs::Result<std::string> path = s.paths().resolve(name);
    if (!path || !fs::file_exists(s.paths(), name)) return std::nullopt;
    std::ifstream in(path.value(), std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

std::int64_t size_of(Session& s, std::string_view name) {
    const fs::Result<fs::FileInfo> info = fs::file_info(s.paths(), name);
    return info ? info.value().size : -1;
}

// The new log carries the moment of the station's clock, as it would on the station's own
// disk: the file date the settings take is then the run's date, under a test clock too.
void stamp_with_clock(Session& s, std::string_view name) {
    const fs::Result<std::string> path = s.paths().resolve(name);
    if (!path) return;
    const Ymd day = split_date(s.clock().today());
    const int seconds = s.clock().seconds_of_day();
    std::tm local{};
    local.tm_year = day.year - 1900;
    local.tm_mon = day.month - 1;
    local.tm_mday = day.day;
    local.tm_hour = seconds / 3600;
    local.tm_min = seconds / 60 % 60;
    local.tm_sec = seconds % 60;
    local.tm_isdst = -1;
    const std::time_t moment = std::mktime(&local);
    if (moment == static_cast<std::time_t>(-1)) return;
    const struct timespec times[2] = {{moment, 0}, {moment, 0}};
    // the file keeps the moment it was made; its date is then the kernel's, no harm done
    (void)::utimensat(AT_FDCWD, path.value().c_str(), times, 0);
}

// Writes the archive as what it held plus the whole log, and checks it holds exactly that
// while the log is still the log read. False when it could not be made so.
bool archive_whole_log(Session& s, const std::string& archive) {
    const std::string held = read_whole(s, archive).value_or("");
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        const std::optional<std::string> log = read_whole(s, kLog);
        if (!log) return false;
        if (!fs::replace_file(s.paths(), archive, held + *log)) return false;
        const std::int64_t meant = static_cast<std::int64_t>(held.size() + log->size());
        if (size_of(s, archive) != meant) return false;
        if (size_of(s, kLog) == static_cast<std::int64_t>(log->size())) return true;
    }
    return false;
}

}  // namespace

bool KAS_KANTY(Session& s, std::string_view archive) {
    const std::string name = archive.empty()
                                 ? "OPERATOR\\" + format_yyyymmdd(s.clock().today()) + ".TXT"
                                 : std::string(archive);
    if (fs::file_exists(s.paths(), state::kSettingsFile)) {
        // a store that cannot be read leaves the settings of this run, which are saved below
        (void)state::load_settings(s);
    }
    // a missing folder shows as the archive that cannot be written
    (void)fs::make_folder(s.paths(), "OPERATOR");
    if (!archive_whole_log(s, name)) {
        ui::OKNO_(s.console(), "Blad zapisu " + name, Value::number(kMessageSeconds));
        return true;
    }
    if (!fs::replace_file(s.paths(), kLog, "")) {
        ui::OKNO_(s.console(), "Blad zapisu " + std::string(kLog), Value::number(kMessageSeconds));
        return true;
    }
    stamp_with_clock(s, kLog);
    const fs::Result<fs::FileInfo> info = fs::file_info(s.paths(), kLog);
    if (info) {
        s.vars().set("J_DAT_OPE", Value::date(info.value().date));
        s.vars().set("J_TIM_OPE", Value::text(info.value().time));
    }
    if (!state::save_settings(s)) {
        ui::OKNO_(s.console(), "Blad zapisu " + std::string(state::kSettingsFile),
                  Value::number(kMessageSeconds));
    }
    return true;
}

}  // namespace vq5::db::devices
