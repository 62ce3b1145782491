// The INI reader on any bytes, as a vat.ini copied in from anywhere may hold. Every entry
// must be one line's worth (no line end inside), keys hold no "=", section names no "]";
// written back out line by line the contents must read the same again; and every key of a
// section is found through the section's name and the key in other letter case, with the
// value of the first key of that spelling in the first section of that name.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/runtime/text.h"
#include "ui/ini_contents.h"

using namespace vq5;
using namespace vq5::ui;

namespace {

void check_entries(const std::vector<IniEntry>& entries) {
    for (const IniEntry& e : entries) {
        if (e.value.find_first_of("\r\n") != std::string::npos) std::abort();
        if (e.key) {
            if (e.key->find_first_of("\r\n=") != std::string::npos) std::abort();
            if (!e.key->empty() && (e.key->front() == '[' || e.key->front() == ';')) std::abort();
        } else if (e.value.empty() || e.value.front() != ';') {
            std::abort();
        }
    }
}

void write_entries(const std::vector<IniEntry>& entries, std::string& out) {
    for (const IniEntry& e : entries) {
        out += e.key ? *e.key + "=" + e.value : e.value;
        out += "\r\n";
    }
}

std::string write_back(const IniContents& c) {
    std::string out;
    write_entries(c.top, out);
    for (const IniSection& s : c.sections) {
        out += "[" + s.name + "]\n";  // a Linux line end among DOS ones
        write_entries(s.entries, out);
    }
    return out;
}

// The first section of a name is the one the look-up must take.
bool first_of_its_name(const IniContents& c, std::size_t index) {
    const std::string name = lower_az(c.sections[index].name);
    for (std::size_t i = 0; i < index; ++i) {
        if (lower_az(c.sections[i].name) == name) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const IniContents contents = parse_ini(bytes);

    check_entries(contents.top);
    for (const IniSection& s : contents.sections) {
        if (s.name.find_first_of("\r\n]") != std::string::npos) std::abort();
        check_entries(s.entries);
    }
    if (!(parse_ini(write_back(contents)) == contents)) std::abort();

    for (std::size_t i = 0; i < contents.sections.size(); ++i) {
        const IniSection& s = contents.sections[i];
        if (s.name.empty() || !first_of_its_name(contents, i)) continue;
        for (const IniEntry& e : s.entries) {
            if (!e.key) continue;
            const auto found = contents.find(upper_az(s.name), lower_az(*e.key));
            if (!found) std::abort();
            // The first key of that spelling in any letter case wins.
            for (const IniEntry& first : s.entries) {
                if (first.key && lower_az(*first.key) == lower_az(*e.key)) {
                    if (*found != first.value) std::abort();
                    break;
                }
            }
        }
    }
    return 0;
}
