// The tables other programs deliver into the working directory for the start-up imports: the
// farmer purchases `krowa`, which this program also creates (empty, for the program that fills
// it), and the fields the imports read of each delivered table.
#pragma once

#include <string_view>
#include <vector>

#include "db/catalog/catalog_layout.h"

namespace vq5::db {

// krowa: one record per purchase line; records with the same NUMER that follow one another
// form one document. `with_weight`: the optional WAGA at the end (a table made anew after an
// import has none; the filling program adds it where it weighs).
Layout farmer_purchase_layout(bool with_weight);

// The fields an import reads of a delivered table ("krowa", "wz0", "wz1"); a table without
// one of them cannot be imported.
const std::vector<std::string_view>& delivered_fields_read(std::string_view table);

}  // namespace vq5::db
