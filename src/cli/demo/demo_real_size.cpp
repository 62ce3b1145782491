/*
 * Builds the item and partner lists of a real-size demo. The default constructor copies the demo's
 * own items and partners. The sized constructor then draws made-up items until the total reaches
 * size.items, then customers, then suppliers, all from one Rng seeded from `seed`, so the same
 * seed and size give the same catalogue. DemoItem and DemoPartner hold const char* texts. Strings
 * built here are stored by keep in a deque so their pointers stay valid while the Catalogue lives,
 * while the fixed tables below hand over literal pointers directly.
 */
#include "cli/demo/demo_real_size.h"

#include <array>

#include "cli/demo/demo_rng.h"

namespace vq5::demo {

namespace {

// A kind of goods: the items made up from it share a code prefix, group, unit and VAT rate.
// Their codes count from 100001 on, past every code of the demo's own items.
struct Family {
    const char* prefix;
    const char* group;  // T_W_O_K
    const char* jm;
    const char* vat;
    // A price is drawn as cheapest + below(dearest - cheapest), so it lies from cheapest to
    // dearest - 1 grosze. For the first family that is 90..899, written as 0.90 to 8.99.
    int cheapest;  // purchase price range in grosze
    int dearest;
    std::array<const char*, 5> nouns;
    std::array<const char*, 4> sizes;
};

// The VAT column is two characters wide, so a one-digit rate is written with a trailing space, as
// "5 ".
const Family kFamilies[] = {
    {"NA",
     "NAPOJE",
     "szt",
     "23",
     90,
     900,
     {"WODA MINERALNA", "SOK JAB\x9DKOWY", "NEKTAR WI\x97NIOWY", "NAP\xE0J GAZOWANY",
      "HERBATA MRO\xBDONA"},
     {"0,33L", "0,5L", "1L", "1,5L"}},
    {"KS",
     "SYPKIE",
     "szt",
     "5 ",
     120,
     1200,
     {"KASZA GRYCZANA", "RY\xBD BIA\x9DY", "MAKARON NITKI", "M\xA4KA PSZENNA",
      ("P\x9D"
       "ATKI OWSIANE")},
     {"250G", "500G", "1KG", "5KG"}},
    {"ML",
     "NABIAL",
     "szt",
     "5 ",
     150,
     2500,
     {"MLEKO UHT", "JOGURT NATURALNY", "SER \xBD\xE0\x9DTY", "MAS\x9DO", "KEFIR"},
     {"150G", "200G", "400G", "1L"}},
    {"SL",
     "SLODYCZE",
     "szt",
     "5 ",
     100,
     1800,
     {"CZEKOLADA GORZKA", "CUKIERKI OWOCOWE", "BATON ORZECHOWY", "WAFLE KAKAOWE",
      "CIASTKA MA\x97LANE"},
     {"50G", "100G", "200G", "1KG"}},
    {"CH",
     "CHEMIA",
     "szt",
     "23",
     200,
     3500,
     {"P\x9DYN DO NACZY\xE3", "PROSZEK DO PRANIA", "MYD\x9DO W P\x9DYNIE", "SZAMPON",
      "PAPIER TOALETOWY"},
     {"0,5L", "1L", "2KG", "8 ROLEK"}},
    {"KN",
     "KONSERWY",
     "szt",
     "5 ",
     180,
     1500,
     {"GROSZEK KONSERWOWY", "KUKURYDZA S\x9DODKA", "PASZTET DROBIOWY", "FASOLA CZERWONA",
      "KONCENTRAT POMIDOROWY"},
     {"160G", "200G", "400G", "850G"}},
};

const char* const kBrands[] = {"KOGUT",    "ZAGRODA", "MAZOWSZE", "POLNA", "WIEJSKA",  "DOBRA",
                               "ORZE\x9D", "BOBER",   "RODZINNA", "SMAK",  "Z\x9DOTA", "LUX"};

const char* const kCustomerKinds[] = {"SKLEP SPO\xBDYWCZY", "DELIKATESY", "MARKET",     "BAR",
                                      "PIEKARNIA",          "KIOSK",      "RESTAURACJA"};
const char* const kSupplierKinds[] = {"HURTOWNIA", "FERMA", "PRZETW\xE0RNIA",
                                      ("SP\xE0\x9D"
                                       "DZIELNIA"),
                                      ("ZAK\x9D"
                                       "AD MI\xA8SNY")};
const char* const kSurnames[] = {"NOWAK",
                                 "KOWALSKI",
                                 "WI\x97NIEWSKI",
                                 "W\xE0JCIK",
                                 "KOWALCZYK",
                                 "KAMI\xE3SKI",
                                 "LEWANDOWSKI",
                                 "ZIELI\xE3SKI",
                                 "SZYMA\xE3SKI",
                                 "WO\x8DNIAK",
                                 ("D\xA4"
                                  "BROWSKI"),
                                 "KOZ\x9DOWSKI"};
const char* const kStreets[] = {"Lipowa",   "Polna",     "Ogrodowa", "Kwiatowa", "Szkolna",
                                "Le\x98na", "Kr\xA2tka", "D\x88uga", "Parkowa",  "M\x88ynarska"};
// Postal code and town.
const char* const kTowns[][2] = {{"05-800", "Pruszk\xA2w"},    {"02-495", "Warszawa"},
                                 {"96-300", "\xBDyrard\xA2w"}, {"05-820", "Piast\xA2w"},
                                 {"96-500", "Sochaczew"},      {"05-870", "B\x88onie"},
                                 {"05-840", "Brwin\xA2w"},     {"96-100", "Skierniewice"}};

// Each family counts from here on its own, so the same number appears under different prefixes, as
// NA100001 and KS100001.
constexpr std::uint32_t kFirstMadeUpNumber = 100001;
// Names built from noun, brand and size are cut to this many characters.
constexpr std::size_t kNameWidth = 30;  // NAZWA of the stock items

// Picks an element with rng.below(N). For the two-dimensional kTowns, the element is one {postal
// code, town} row.
template <typename T, std::size_t N>
const T& one_of(const T (&list)[N], Rng& rng) {
    return list[rng.below(static_cast<int>(N))];
}

template <typename T, std::size_t N>
const T& one_of(const std::array<T, N>& list, Rng& rng) {
    return list[static_cast<std::size_t>(rng.below(static_cast<int>(N)))];
}

// Pads n with leading zeros to `width` and leaves longer numbers whole. For example, digits(42, 5)
// gives "00042", while digits(1234567, 5) gives "1234567".
std::string digits(std::uint32_t n, std::size_t width) {
    std::string text = std::to_string(n);
    return text.size() < width ? std::string(width - text.size(), '0') + text : text;
}

}  // namespace

Catalogue::Catalogue() {
    const std::span<const DemoItem> items = demo_items();
    const std::span<const DemoPartner> partners = demo_partners();
    items_.assign(items.begin(), items.end());
    partners_.assign(partners.begin(), partners.end());
}

// Delegates to the default constructor, so the demo's own records always come first and the
// made-up ones follow.
Catalogue::Catalogue(const CatalogueSize& size, std::uint32_t seed) : Catalogue() {
    // A stream of its own, so the documents drawn after it do not depend on the catalogue.
    Rng rng(seed ^ 0xCA7A1006u);
    // One running number per family, indexed like kFamilies.
    std::array<std::uint32_t, std::size(kFamilies)> next{};
    next.fill(kFirstMadeUpNumber);
    // The families are drawn at random, so the file order is not the order of the codes.
    while (items_.size() < size.items) {
        const std::size_t f = static_cast<std::size_t>(rng.below(static_cast<int>(next.size())));
        const Family& family = kFamilies[f];
        std::string name = std::string(one_of(family.nouns, rng)) + " " + one_of(kBrands, rng) +
                           " " + one_of(family.sizes, rng);
        if (name.size() > kNameWidth) name.resize(kNameWidth);
        const int grosze = family.cheapest + rng.below(family.dearest - family.cheapest);
        // next[f]++ uses the number and then advances it, so codes within a family never repeat.
        // The price in grosze becomes units; for example, 457 becomes 4.57.
        items_.push_back({keep(family.prefix + digits(next[f]++, 6)), keep(std::move(name)),
                          family.jm, family.group, grosze / 100.0, family.vat});
    }
    // Partners continue the same random stream after the items, so changing size.items changes
    // every made-up partner. The code is the kind digit plus a five-digit number, so customer 42
    // is "100042".
    const auto partner = [&](char kind, std::uint32_t number, const char* const* kinds,
                             std::size_t n_kinds) {
        const auto& town = one_of(kTowns, rng);
        const std::string nodb =
            std::string(kinds[rng.below(static_cast<int>(n_kinds))]) + " " + one_of(kSurnames, rng);
        const std::string uodb =
            std::string("ul. ") + one_of(kStreets, rng) + " " + std::to_string(1 + rng.below(120));
        // A ten-character number whose first digit is 1 to 9 and never 0.
        const std::string regon =
            std::to_string(1 + rng.below(9)) + digits(rng.next() % 1000000000u, 9);
        // Town and postal code point into kTowns directly. The built strings go through keep.
        partners_.push_back({keep(std::string(1, kind) + digits(number, 5)), keep(nodb), keep(uodb),
                             town[0], town[1], keep(regon)});
    };
    for (std::uint32_t k = 1; k <= size.customers; ++k) {
        partner('1', k, kCustomerKinds, std::size(kCustomerKinds));
    }
    for (std::uint32_t k = 1; k <= size.suppliers; ++k) {
        partner('2', k, kSupplierKinds, std::size(kSupplierKinds));
    }
}

// Stores the text and returns a pointer into the stored copy. push_back on a deque does not move
// existing elements, so earlier pointers stay valid.
const char* Catalogue::keep(std::string text) {
    texts_.push_back(std::move(text));
    return texts_.back().c_str();
}

}  // namespace vq5::demo
