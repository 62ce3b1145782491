// Helpers of the printing tests: a station session with the printing procedures registered,
// printers that are files of the test (the ports and named printers sent there through their
// environment variables), a print server that is not there (so no real spooler is asked), and
// a fake page printer that records what it was asked to render.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/db_session.h"
#include "output/print_register.h"
#include "platform/console/key_codes.h"
#include "state/first_values.h"

namespace vq5::output::testing {

using db::testing::DbSession;

// Environment variables set for one test and put back as they were afterwards.
class ScopedEnvironment {
  public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (const auto& [name, old] : saved_) {
            if (old)
                ::setenv(name.c_str(), old->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }
    void set(const std::string& name, const std::string& value) {
        remember(name);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string& name) {
        remember(name);
        ::unsetenv(name.c_str());
    }

  private:
    void remember(const std::string& name) {
        if (saved_.count(name)) return;
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

class PrintSession : public DbSession {
  public:
    PrintSession() {
        // No spooler: a socket that is not there answers at once that nobody listens.
        env.set("CUPS_SERVER", path("no-cups.sock"));
        env.unset("LPDEST");
        env.unset("PRINTER");
        for (const char* port : {"VQ5_LPT1", "VQ5_LPT2", "VQ5_PRINTER_ELTRON"}) env.unset(port);
        env.set("VQ5_LPT1", path("printer/lpt1.out"));
        tree().folder("printer");
        state::create_public_variables(s());
        register_print_procedures(s().procedures());
    }

    // What the printer file of the test received; "" when nothing was printed.
    std::string printed(const std::string& name = "lpt1.out") const {
        return tree().exists("printer/" + name) ? tree().read("printer/" + name) : std::string();
    }
    bool printer_touched(const std::string& name = "lpt1.out") const {
        return tree().exists("printer/" + name);
    }

    // vat.ini of the data directory with a System section.
    void configure(const std::string& printer_name, const std::string& printer_type) {
        tree().file("vat.ini", "[System]\r\nPrinterName=" + printer_name +
                                   "\r\nPrinterType=" + printer_type + "\r\n");
    }

    // W32TYPEFILE, the page printer's renderer, recording its arguments.
    void fake_page_printer() {
        s().procedures().add("W32TYPEFILE", [this](Session&, Args& args) {
            page_prints.push_back(args);
            return Value::logical(true);
        });
    }

    Value call(const std::string& name, Args args = {}) { return s().call(name, args); }

    ScopedEnvironment env;
    std::vector<Args> page_prints;
};

// A report of `n` lines "line 1" ... "line n", each ended by CR LF.
inline std::string report_lines(int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "line " + std::to_string(i) + "\r\n";
    return text;
}

}  // namespace vq5::output::testing
