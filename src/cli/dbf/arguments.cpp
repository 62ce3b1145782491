/*
 * value looks up one stored option. parse_arguments reads args once, from left to right, sorting
 * each one into the plain arguments, the help flag or an option checked against the given
 * definitions. It stops at the first error and returns what it had so far together with the
 * message.
 */
#include "cli/dbf/arguments.h"

namespace vq5::dbf_tool {

std::optional<std::string> Arguments::value(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

ParsedArguments parse_arguments(const std::vector<std::string>& args,
                                const std::vector<OptionDef>& options) {
    ParsedArguments parsed;
    Arguments& a = parsed.arguments;
    bool options_end = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // For example, "-5" is two characters long and starts with '-', so it is refused as an
        // unknown option unless "--" comes before it.
        if (options_end || arg.size() < 2 || arg[0] != '-' || arg == "-") {
            a.plain.push_back(arg);
            continue;
        }
        if (arg == "--") {
            options_end = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            a.help = true;
            continue;
        }
        // Single-dash forms other than -h are refused.
        if (arg.compare(0, 2, "--") != 0) {
            parsed.error = "unknown option " + arg;
            return parsed;
        }
        const std::size_t eq = arg.find('=');
        // For "--out=a.txt", eq is 5, so the name is "out" and the value, taken below, is "a.txt".
        const std::string name =
            arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        const OptionDef* known = nullptr;
        for (const OptionDef& o : options)
            if (o.name == name) known = &o;
        if (known == nullptr) {
            parsed.error = "unknown option --" + name;
            return parsed;
        }
        if (!known->takes_value) {
            if (eq != std::string::npos) {
                parsed.error = "option --" + name + " takes no value";
                return parsed;
            }
            // A repeated option overwrites its earlier value.
            a.options[name] = "";
        } else if (eq != std::string::npos) {
            a.options[name] = arg.substr(eq + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is taken even if it begins with '-', and i moves past it so it is
            // not read again.
            a.options[name] = args[++i];
        } else {
            parsed.error = "option --" + name + " needs a value";
            return parsed;
        }
    }
    return parsed;
}

}  // namespace vq5::dbf_tool
