#include "db/sign_on/period_switch.h"

#include <cctype>
#include <string>

#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "platform/runtime/val.h"
#include "state/var_text.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr std::string_view kStockTable = "as.dbf";

// The customer's books begin in June 2001; earlier periods were closed in another system.
constexpr int kFirstOpenYear = 2001;
constexpr int kFirstOpenMonth = 6;

bool locked_by_customer_rule(Session& s, std::string_view argument) {
    const table::Table& t = s.areas().current().table();
    const std::optional<int> name = t.field_index("NODB");
    if (!name) return false;
    const Value v = t.get(*name);
    const std::string company = upper_az(v.is_text() ? v.as_text() : std::string());
    if (!contains(company, "DAVOVI") && !contains(company, "D A V O V I")) return false;

    const std::string_view yy = argument.substr(3, 2);
    const int year = (begins_with(yy, "9") ? 1900 : 2000) + static_cast<int>(VAL(yy).as_number());
    const int month = static_cast<int>(VAL(argument.substr(0, 2)).as_number());
    // The first day of the period against 01.06.2001; a month 00 (no real day) is before it.
    const bool before =
        year < kFirstOpenYear || (year == kFirstOpenYear && month < kFirstOpenMonth);
    if (!before) return false;
    ui::OKNO_(s.console(), "Zmiana okresu zablokowana Z.O.", Value::text(""));
    // a key only cuts the message short
    (void)s.console().wait_key_for(1.0);
    return true;
}

}  // namespace

bool names_period(std::string_view argument) {
    return argument.size() == 5 && argument[2] == '.' &&
           VAL(argument.substr(0, 2)).as_number() < 13;
}

std::string period_folder(std::string_view argument) {
    return std::string(argument.substr(3, 2)) + "\\" + std::string(argument.substr(0, 2));
}

void switch_period(Session& s, CustomerRule rule) {
    const std::string argument = state::text_of(s.vars(), "WWW");
    if (!names_period(argument)) return;
    if (!fs::file_exists(s.paths(), period_folder(argument) + "\\" + std::string(kStockTable))) {
        const std::string mistake = argument + " - to jakas pomylka!!!";
        ui::OKNO_(s.console(), mistake);
        ui::OKNO_(s.console(), mistake);
        s.vars().set("WWW", Value::text(""));
        return;
    }
    if (rule == CustomerRule::on && locked_by_customer_rule(s, argument)) return;
    // a failed write stays kept by the table and is told with the station's slot
    (void)s.areas().current().set("BMR", Value::text(argument));
}

}  // namespace vq5::db
