/*
 * Looks up a setting by its logical name. The name is checked against kNames, vat.ini is read anew
 * through a Config, and ReadValue() picks the computer's section or System according to the row's
 * scope. Number settings turn their text into a number with VAL. An unknown name ends the whole
 * run.
 */
#include "ui/config_lookup.h"

#include <array>
#include <charconv>

#include "platform/fs/computer_name.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"

namespace vq5::ui {

namespace {

using enum ConfigScope;
using enum ConfigType;

constexpr std::string_view kFileName = "vat.ini";
constexpr std::string_view kDefaultsSection = "System";
// The program cannot go on without the setting it asked for; scripts that start it must see
// that the run did not do its job.
constexpr int kExitProgramFault = 1;

// The logical names the callers ask for; the label printer shares the printer keys.
constexpr std::array<ConfigName, 13> kNames{{
    {"", "", system_only, text},
    {"TERMINAL_MODE", "Mode", system_only, text},
    {"PRINTERNAME", "PrinterName", computer_then_system, text},
    {"PRINTERTYPE", "PrinterType", computer_then_system, text},
    {"ELTRONNAME", "PrinterName", computer_then_system, text},
    {"ELTRONTYPE", "PrinterType", computer_then_system, text},
    {"DF_IPPORT", "DF_IpPort", computer_then_system, text},
    {"DF_IPADDR", "DF_IpAddr", computer_then_system, text},
    {"SERPROXY_MODE", "SerProxy", computer_then_system, text},
    {"COM1_PORT", "Com1IpPort", computer_then_system, number},
    {"COM1_ADDR", "Com1IpAddr", computer_then_system, text},
    {"COM2_PORT", "Com2IpPort", computer_then_system, number},
    {"COM2_ADDR", "Com2IpAddr", computer_then_system, text},
}};

// A value that is nil or only spaces lets System stand in for the computer's own value.
bool is_blank(const Value& v) {
    return v.is_nil() || (v.is_text() && trim(v.as_text()).empty());
}

[[noreturn]] void end_for_unknown_name(Session& s, std::string_view logical) {
    LineOutput& out = s.console().output();
    // Redirected output is ended first so that the message reaches the screen.
    if (out.redirected()) (void)out.end_redirect();
    out.line(std::string(30, '='));
    out.line("Testerze sprawdz parametr " + std::string(logical));
    out.line("");
    // Waiting for a key keeps the message on the screen until someone has read it.
    s.console().wait_key();
    (void)s.areas().close_all();
    s.areas().select(1);
    throw ProgramEnd{kExitProgramFault};
}

}  // namespace

Config::Config(const fs::PathResolver& paths)
    : oIniFile_(TINIFILE::New(paths, kFileName).value()) {}

const ConfigName* Config::CheckName(std::string_view logical) {
    for (const ConfigName& row : kNames) {
        if (row.logical == logical) return &row;
    }
    return nullptr;
}

Value Config::ReadValue(std::string_view section, const ConfigName& name) const {
    Value v;
    // The computer's section is read only for computer_then_system names. A blank result there
    // falls back to System, which may itself give nil.
    if (name.scope == computer_then_system) v = oIniFile_.ReadString(section, name.key);
    if (name.scope == system_only || is_blank(v)) {
        v = oIniFile_.ReadString(kDefaultsSection, name.key);
    }
    // A number setting that is nil or not text goes to VAL as an empty text.
    if (name.type == number) return VAL(v.is_text() ? v.as_text() : "");
    return v;
}

Value GETCFGVALUE(Session& s, std::string_view logical, std::optional<std::string_view> section) {
    const ConfigName* name = Config::CheckName(logical);
    // The name is checked before the file is opened, so an unknown name ends the run without
    // reading vat.ini.
    if (name == nullptr) end_for_unknown_name(s, logical);
    const Config config(s.paths());
    if (section) return config.ReadValue(*section, *name);
    return config.ReadValue(fs::computer_name(), *name);
}

}  // namespace vq5::ui
