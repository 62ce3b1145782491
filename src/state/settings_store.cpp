#include "state/settings_store.h"

#include <unistd.h>

#include <cerrno>
#include <map>
#include <unordered_map>
#include <utility>

#include "platform/fs/atomic_replace.h"
#include "platform/fs/dos_mask.h"
#include "platform/fs/shared_file.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::state {

namespace {

fs::Result<std::string> read_whole(const fs::SharedFile& file) {
    std::string bytes;
    char buffer[16 * 1024];
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(file.fd(), buffer, sizeof buffer, at);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fs::errno_error("read", file.path(), errno);
        }
        if (got == 0) return bytes;
        bytes.append(buffer, static_cast<std::size_t>(got));
        at += got;
    }
}

// Runs attempt until it succeeds, fails for another reason than another station holding the
// file, or the attempts are used up.
template <typename Attempt>
auto retrying(const StoreRetry& retry, Attempt attempt) {
    for (int made = 1;; ++made) {
        auto outcome = attempt();
        if (outcome.ok() || outcome.error().kind != fs::ErrorKind::in_use ||
            made >= retry.attempts) {
            return outcome;
        }
        pause_before_retry(retry);
    }
}

bool station_has_own_model(const Vars& vars) {
    return !trim(text_of(vars, kStationPrinterModel)).empty();
}

// The variables a save writes, by name, with the station's own printer model swapped out.
std::map<std::string, Value> settings_to_write(const Vars& vars, std::string_view mask) {
    std::map<std::string, Value> out;
    for (const std::string& name : vars.names()) {
        if (!fs::dos_mask_matches(mask, name) || !is_storable_name(name)) continue;
        const Value& value = vars.get(name);
        if (!value.is_nil()) out.emplace(name, value);
    }
    if (station_has_own_model(vars) && fs::dos_mask_matches(mask, kPrinterModel)) {
        out.insert_or_assign(std::string(kPrinterModel), vars.get(kStationPrinterModel));
    }
    return out;
}

// The new store: the settings the old one held come first in its order, each one unchanged
// in value keeping its bytes; the others follow by name.
std::string build_store(std::map<std::string, Value> pending, const DecodedStore& old) {
    std::unordered_map<std::string, std::size_t> last_of;
    for (std::size_t i = 0; i < old.settings.size(); ++i) last_of[old.settings[i].name] = i;

    std::string out;
    auto append = [&out](const std::string& name, const Value& value) {
        if (std::optional<std::string> record = encode_setting(name, value)) out += *record;
    };
    for (std::size_t i = 0; i < old.settings.size(); ++i) {
        const StoredSetting& was = old.settings[i];
        if (last_of[was.name] != i) continue;  // a later record of the name is the one loaded
        auto it = pending.find(was.name);
        if (it == pending.end()) continue;
        if (same_stored_value(was.value, it->second)) {
            out += was.record;
        } else {
            append(it->first, it->second);
        }
        pending.erase(it);
    }
    for (const auto& [name, value] : pending) append(name, value);
    out.push_back(store::kEnd);
    return out;
}

fs::Result<std::string> read_store(const std::string& path) {
    fs::Result<fs::SharedFile> file =
        fs::SharedFile::open(path, fs::ShareMode::shared, fs::Access::read_only);
    if (!file) return file.error();
    return read_whole(file.value());
}

fs::Status save_once(const Vars& vars, const std::string& path, std::string_view mask) {
    // Held exclusively until the new file has taken its name: the DOS rule that a file open
    // at another station cannot be replaced, and no station reads the old one meanwhile.
    fs::SharedFile old_file;
    std::string old_bytes;
    fs::Result<fs::SharedFile> held =
        fs::SharedFile::open(path, fs::ShareMode::exclusive, fs::Access::read_write);
    if (held) {
        old_file = std::move(held.value());
        fs::Result<std::string> read = read_whole(old_file);
        if (!read) return read.error();
        old_bytes = std::move(read.value());
    } else if (held.error().kind != fs::ErrorKind::not_found) {
        return held.error();
    }

    fs::Status replaced = fs::replace_file_at(
        path, build_store(settings_to_write(vars, mask), decode_store(old_bytes)));
    // A network server refuses to rename over a file another computer has open.
    if (!replaced &&
        (replaced.error().sys_errno == EBUSY || replaced.error().sys_errno == ETXTBSY)) {
        fs::Error in_use = replaced.error();
        in_use.kind = fs::ErrorKind::in_use;
        return in_use;
    }
    return replaced;
}

}  // namespace

StoreLoad load_settings(Session& session, std::string_view file, const StoreRetry& retry) {
    StoreLoad load;
    fs::Result<std::string> path = session.paths().resolve(file);
    if (!path) {
        load.error = path.error();
        return load;
    }
    fs::Result<std::string> bytes = retrying(retry, [&] { return read_store(path.value()); });
    if (!bytes) {
        if (bytes.error().kind != fs::ErrorKind::not_found) {
            load.found = true;
            load.error = bytes.error();
        }
        return load;
    }
    load.found = true;
    DecodedStore decoded = decode_store(bytes.value());
    load.fault = std::move(decoded.fault);

    Vars& vars = session.vars();
    const bool own_model = station_has_own_model(vars);
    std::optional<Value> station_model;
    if (own_model && vars.exists(kPrinterModel)) station_model = vars.get(kPrinterModel);
    for (StoredSetting& setting : decoded.settings)
        vars.set(setting.name, std::move(setting.value));
    if (own_model) {
        if (vars.exists(kPrinterModel)) vars.set(kStationPrinterModel, vars.get(kPrinterModel));
        if (station_model) vars.set(kPrinterModel, std::move(*station_model));
    }
    return load;
}

fs::Status save_settings(Session& session, std::string_view file, std::string_view mask,
                         const StoreRetry& retry) {
    fs::Result<std::string> path = session.paths().resolve(file);
    if (!path) return path.error();
    return retrying(retry, [&] { return save_once(session.vars(), path.value(), mask); });
}

}  // namespace vq5::state
