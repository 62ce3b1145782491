/*
 * Answers site questions from what the Site holds (marker files, field names, name lines) and
 * turns a Layout into one site's field list. layout_fields drops fields whose condition fails and
 * resolves the three special widths; describe writes the list as one comma-separated line.
 */
#include "db/catalog/catalog_layout.h"

#include "platform/runtime/text.h"

namespace vq5::db {

namespace {

bool contains(std::string_view hay, std::string_view needle) {
    return hay.find(needle) != std::string_view::npos;
}

std::string number_item(int n) {
    return pad_left(std::to_string(n), 3);
}

}  // namespace

// The name goes through upper_az first, so the files set must hold names in that form.
bool Site::file(std::string_view name) const {
    return files.count(upper_az(name)) > 0;
}

bool Site::has_field(std::string_view name) const {
    return table_fields.count(std::string(name)) > 0;
}

bool Site::stock_has(std::string_view name) const {
    return stock_fields.count(std::string(name)) > 0;
}

bool Site::nodb_has(std::string_view text) const {
    return contains(nodb, text);
}

bool Site::name_has(std::string_view text) const {
    return contains(nodb + nodb1, text);
}

bool Site::full_name_has(std::string_view text) const {
    return contains(nodb + nodb1 + nodb2, text);
}

bool Site::name2_has(std::string_view text) const {
    return contains(nodb1, text);
}

bool keeps_batches(const Site& site) {
    return site.file("PARTIA.TXT");
}

bool keeps_batch_register(const Site& site) {
    return site.file("PARTIA20.TXT");
}

bool has_kambler_marker(const Site& site) {
    return site.file("KAMBLER.TXT");
}

// Checked from widest down: with both KOD20.TXT and KOD14.TXT the width is 20; with no marker it
// is 13.
int bar_code_width(const Site& site) {
    if (site.file("KOD20.TXT")) return 20;
    if (site.file("KOD18.TXT")) return 18;
    if (site.file("KOD16.TXT")) return 16;
    if (site.file("KOD14.TXT")) return 14;
    return 13;
}

int batch_width(const Site& site) {
    return site.file("PARTIA10.TXT") ? 10 : 5;
}

std::vector<table::FieldDef> layout_fields(const Layout& layout, const Site& site) {
    std::vector<table::FieldDef> fields;
    for (const LayoutField& f : layout) {
        if (f.when != nullptr && !f.when(site)) continue;
        int width = f.width;
        if (width == kBarCodeWidth) width = bar_code_width(site);
        if (width == kBatchWidth) width = batch_width(site);
        // Example: KOD13 gets 16 with KOD16.TXT, PARTIA gets 10 with PARTIA10.TXT, PODATEK0 gets 4
        // with VAT_13_5.TXT and 2 without.
        if (width == kVatWidth) width = site.file("VAT_13_5.TXT") ? 4 : 2;
        fields.push_back({f.name, f.type, width, f.decimals});
    }
    return fields;
}

std::string describe(std::string_view path, const std::vector<table::FieldDef>& fields) {
    std::string d(path);
    for (const table::FieldDef& f : fields) {
        // Each field adds a comma, the name padded on the right to 10, the type letter, and width
        // and decimals each padded on the left to three characters.
        d += "," + pad_right(f.name, 10) + "," + std::string(1, f.type) + "," +
             number_item(f.width) + "," + number_item(f.decimals);
    }
    return d;
}

std::string layout_description(std::string_view path, const Layout& layout, const Site& site) {
    return describe(path, layout_fields(layout, site));
}

}  // namespace vq5::db
