/*
 * Builds the verifier export text and writes it twice. export_verifier selects the area of alias
 * tow (or keeps the current one) and remembers its record. verifier_export_lines then walks that
 * area from the top, collecting one semicolon-separated line per priced record with a bar code.
 * Afterwards the record and the caller's area are restored, and the text goes first to the
 * station's own file under ROB, then to the target.
 */
#include "db/devices/price_verifier_export.h"

#include <optional>

#include "db/primitives/name_text.h"
#include "platform/fs/atomic_replace.h"
#include "platform/fs/folders.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "platform/table/area_walk.h"
#include "state/station.h"
#include "ui/message_window.h"

namespace vq5::db::devices {

namespace {

constexpr std::size_t kNameWidth = 30;
constexpr std::size_t kPriceWidth = 8;
constexpr int kStockWidth = 12;
constexpr int kStockDecimals = 2;
constexpr double kMessageSeconds = 3;

bool written(Session& s, std::string_view file, const std::string& bytes) {
    if (fs::replace_file(s.paths(), file, bytes)) return true;
    ui::OKNO_(s.console(), "Blad zapisu " + std::string(file), Value::number(kMessageSeconds));
    return false;
}

}  // namespace

std::string verifier_export_lines(Session& s) {
    std::string lines;
    table::Area& area = s.areas().current();
    if (!area.in_use()) return lines;
    const bool with_stock = area.table().field_index("ILOSC").has_value();
    // a walk over the verifier table, only read
    for (table::Walk at(area, table::Walk::from_top); at; at.next()) {
        const table::Table& t = area.table();
        const std::string price = t.text("CENA");
        const std::optional<double> value = parse_number_text(price);
        // A price that does not parse, or parses to 0 or below, drops the record just as a blank
        // bar code does.
        if (trim(t.text("KODPASK")).empty() || !value || !(*value > 0)) continue;
        lines += pad_right(t.text("NAZWA"), kNameWidth) + ";" + t.text("KODPASK") + ";" +
                 pad_right(ltrim(price), kPriceWidth) + ";";
        if (with_stock) lines += number_text(t.number("ILOSC"), kStockWidth, kStockDecimals) + ";";
        lines += "\r\n";
    }
    return lines;
}

bool export_verifier(Session& s, std::string_view target) {
    table::WorkAreas& areas = s.areas();
    const int caller = areas.current_number();
    if (const std::optional<int> tow = areas.find("tow")) areas.select(*tow);
    table::Area& area = areas.current();
    // When the area holds no table there is no record to keep; 0 is stored and the go_to below is
    // skipped.
    const std::uint32_t was_on = area.in_use() ? area.recno() : 0;
    const std::string lines = verifier_export_lines(s);
    // back on the record it stood on: nothing changed waits in the buffer
    if (area.in_use()) (void)area.go_to(was_on);
    areas.select(caller);

    // rob\ is made by the first file written there
    (void)fs::make_folders(s.paths(), "ROB");
    const std::string station_file = "ROB\\WERYFI" + STR2(state::station_number(s.vars())) + ".TXT";
    // The target is written only after the station file succeeded, so a failed station write
    // leaves the target as it was; each failure shows its own three-second message.
    if (written(s, station_file, lines)) (void)written(s, target, lines);
    return true;
}

}  // namespace vq5::db::devices
