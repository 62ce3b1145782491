// The key-expression compiler on any text, against a document-line layout with a related
// ledger area; whatever compiles must give keys of exactly the size it announced, for records
// with ordinary values, blank values and values of the wrong type.

#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

#include "platform/table/key_expr.h"

using namespace vq5;
using namespace vq5::table;

namespace {

// One column of the test layout: its name, its type letter, its width and its decimal places.
struct Field {
    const char* name;
    char type;
    int width;
    int decimals;
};

// The columns that field_index searches, in order. They use the types C, D, N, L and M, with
// widths from 1 to 50, and only the N columns have decimals.
const Field kFields[] = {
    {"R_P", 'C', 1, 0},    {"S_Z", 'C', 1, 0},       {"RD", 'C', 3, 0},     {"NRD", 'C', 8, 0},
    {"LP", 'C', 3, 0},     {"MAG", 'C', 1, 0},       {"KTO", 'C', 1, 0},    {"ODB", 'C', 8, 0},
    {"TRESC", 'C', 17, 0}, {"DATA", 'D', 8, 0},      {"R_DATA", 'D', 8, 0}, {"R_CZAS", 'C', 8, 0},
    {"OBWN", 'N', 14, 2},  {"OBMA", 'N', 14, 2},     {"CENA2", 'N', 14, 2}, {"WALUTA", 'C', 3, 0},
    {"KOD13", 'C', 13, 0}, {"ODBIORC1", 'C', 50, 0}, {"OK", 'L', 1, 0},     {"UWAGI", 'M', 10, 0},
    {"ZAP", 'C', 1, 0},
};

// A RecordSource over kFields whose values change with variant, so one compiled key is evaluated
// against three kinds of record. It also serves as its own related area.
class Record : public RecordSource {
  public:
    int variant = 0;  // 0 ordinary values, 1 blank ones, 2 values of the wrong type
    // The length check comes first because strncasecmp limited to name.size() would otherwise
    // accept a prefix. For example, "dat" has 3 letters and never matches DATA's 4, while "data"
    // does match. Unknown names give nullopt.
    std::optional<int> field_index(std::string_view name) const override {
        for (int i = 0; i < static_cast<int>(std::size(kFields)); ++i) {
            if (name.size() == std::strlen(kFields[i].name) &&
                ::strncasecmp(kFields[i].name, name.data(), name.size()) == 0) {
                return i;
            }
        }
        return std::nullopt;
    }
    Value field_value(int i) const override {
        const Field& f = kFields[i];
        // In the wrong-type variant, odd columns get a default Value and even ones a huge negative
        // number, whatever type the column declares.
        if (variant == 2) return i % 2 ? Value() : Value::number(-1e300, 2);
        switch (f.type) {
            case 'C':
                return Value::text(
                    variant ? "" : std::string("A\xA5z-0 longer than any width of these"));
            case 'N':
                // Ordinary numbers grow with the column index. At index 12 (OBWN) the value is
                // -123456.785 × 13 = -1604938.205. Blank records give 0.
                return Value::number(variant ? 0 : -123456.785 * (i + 1), f.decimals);
            case 'D':
                // Ordinary dates differ for each column, and blank records give an empty date.
                return variant ? Value::empty_date() : Value::date(2460000 + i);
            case 'L':
                return Value::logical(variant == 0);
            default:
                // The M column falls here and always gives empty text.
                return Value::text("");
        }
    }
    char field_type(int i) const override { return kFields[i].type; }
    int field_width(int i) const override { return kFields[i].width; }
    int field_decimals(int i) const override { return kFields[i].decimals; }
    // The ordinary record number, 4000000000, is above the signed 32-bit range, so a key built
    // from it meets that case. The other variants use 1.
    std::uint32_t recno() const override { return variant == 0 ? 4000000000u : 1; }
    // Passing 6 to strncasecmp also compares the terminating NUL, so only FA_NX in any letter case
    // resolves, and "FA_NXY" does not. It resolves to this same record.
    const RecordSource* related(std::string_view alias) const override {
        return ::strncasecmp(std::string(alias).c_str(), "FA_NX", 6) == 0 ? this : nullptr;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Inputs over 1024 bytes are skipped.
    if (size > 1024) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);
    Record record;
    const KeyExprResult r = KeyExpr::compile(text, record);
    if (!r.ok()) {
        // A compile that fails must still explain why, so an empty message aborts.
        if (r.error().message().empty()) std::abort();
        return 0;
    }
    const KeyExpr& key = r.value();
    // The announced key size must lie between 1 and 256.
    if (key.key_size() < 1 || key.key_size() > 256) std::abort();
    // For each variant the key must have exactly key_size bytes. The result of evaluate is not
    // checked; it only must not crash.
    for (int v = 0; v < 3; ++v) {
        record.variant = v;
        if (key.key(record).size() != static_cast<std::size_t>(key.key_size())) std::abort();
        (void)key.evaluate(record);
    }
    (void)key.key_of(Value::text("AB"));
    (void)key.key_of(Value::number(-5.5, 1));
    (void)key.key_of(Value::empty_date());
    return 0;
}
