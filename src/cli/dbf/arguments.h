// The command line of one command: its options (--name, --name=value, --name value) and the
// plain arguments around them; "--" ends the options, so a key may begin with '-'.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vq5::dbf_tool {

struct OptionDef {
    std::string name;  // without the leading "--"
    bool takes_value = false;
};

struct Arguments {
    std::vector<std::string> plain;
    std::map<std::string, std::string> options;  // a flag maps to ""
    bool help = false;                           // --help or -h was given

    bool has(const std::string& name) const { return options.count(name) != 0; }
    std::optional<std::string> value(const std::string& name) const;
};

struct ParsedArguments {
    Arguments arguments;
    std::string error;  // empty when the command line is well formed
};

ParsedArguments parse_arguments(const std::vector<std::string>& args,
                                const std::vector<OptionDef>& options);

}  // namespace vq5::dbf_tool
