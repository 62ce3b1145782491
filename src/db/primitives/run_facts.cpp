/*
 * Reads text fields by name from a table's current record, and from the company record in its
 * fixed work area.
 */
#include "db/primitives/run_facts.h"

#include "db/sign_on/company_table.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::db {

std::string text_field(const table::Table& t, std::string_view name) {
    const std::optional<int> i = t.field_index(name);
    if (!i) return {};
    const Value v = t.get(*i);
    return v.is_text() ? v.as_text() : std::string();
}

std::string company_text(Session& s, std::string_view field) {
    table::Area& company = s.areas().area(kCompanyArea);
    // The alias is compared in upper case, so a table opened as "firma" or "FIRMA" counts.
    if (!company.in_use() || upper_az(company.alias()) != "FIRMA") return {};
    return text_field(company.table(), field);
}

}  // namespace vq5::db
