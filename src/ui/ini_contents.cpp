/*
 * Splits INI bytes into lines, files each line under the top list or the latest section, and
 * answers look-ups over the result. Because each entry is added to the last section opened, the
 * entries keep their file order. find() matches section and key names without regard to case, on
 * A-Z only.
 */
#include "ui/ini_contents.h"

#include "platform/runtime/text.h"

namespace vq5::ui {

namespace {

void parse_line(std::string_view line, IniContents& contents) {
    if (line.empty()) return;
    // Entries go to the last section opened, or to the top list before any header.
    std::vector<IniEntry>& current =
        contents.sections.empty() ? contents.top : contents.sections.back().entries;
    if (line.front() == '[') {
        std::string_view name = line.substr(1);
        name = name.substr(0, name.find(']'));
        contents.sections.push_back({std::string(name), {}});
        return;
    }
    if (line.front() == ';') {
        current.push_back({std::nullopt, std::string(line)});
        return;
    }
    // The line is split at the first '=' only, so "a=b=c" has the key "a" and the value "b=c".
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
        current.push_back({std::string(line), ""});
        return;
    }
    current.push_back({std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))});
}

const IniEntry* find_key(const std::vector<IniEntry>& entries, std::string_view key) {
    const std::string wanted = lower_az(key);
    for (const IniEntry& e : entries) {
        if (e.key && lower_az(*e.key) == wanted) return &e;
    }
    return nullptr;
}

}  // namespace

std::optional<std::string_view> IniContents::find(std::string_view section,
                                                  std::string_view key) const {
    const std::vector<IniEntry>* list = nullptr;
    if (section.empty()) {
        list = &top;
    } else {
        const std::string wanted = lower_az(section);
        for (const IniSection& s : sections) {
            if (lower_az(s.name) == wanted) {
                list = &s.entries;
                break;
            }
        }
    }
    if (list == nullptr) return std::nullopt;
    const IniEntry* e = find_key(*list, key);
    if (e == nullptr) return std::nullopt;
    return std::string_view(e->value);
}

IniContents parse_ini(std::string_view bytes) {
    IniContents contents;
    while (!bytes.empty()) {
        // A CR LF ending yields an empty line between the CR and the LF, which parse_line() skips.
        const std::size_t end = bytes.find_first_of("\r\n");
        parse_line(bytes.substr(0, end), contents);
        if (end == std::string_view::npos) break;
        bytes.remove_prefix(end + 1);
    }
    return contents;
}

}  // namespace vq5::ui
