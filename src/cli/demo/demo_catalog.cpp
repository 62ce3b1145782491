/*
 * The demo data set lives in constant arrays with static storage. The accessors hand out a
 * reference or a span over them that stays valid for the whole run, so callers iterate without
 * owning or freeing anything. The entries of the document-type array line up with DemoTypeNo,
 * which names positions in it. Text is kept as raw bytes in \x escapes, so the file's own encoding
 * does not change what gets written into the tables.
 */
#include "cli/demo/demo_catalog.h"

namespace vq5::demo {

namespace {

// Values follow DemoCompany's order: nodb, nodb1, uodb, kodb, modb, regon.
const DemoCompany kCompany = {
    "HURTOWNIA SPO\xBDYWCZA \"KOGUT\"",
    "Jan Kowalski i Wsp\xA2lnicy",
    "ul. Kr\xA2tka 7",
    "05-800",
    "Pruszk\xA2w",
    "5341234567",
};

// Rows follow DemoItem's order: index, name, unit, group, net purchase price, VAT. Every VAT
// string is two characters, with one-digit rates padded by a trailing space. Where a \x escape is
// followed by a hex digit letter, the literal is split, because the escape would otherwise swallow
// it: "\x9D" then "BASA", not "\x9DBASA".
const DemoItem kItems[] = {
    {"JA000001", "JAJA L KL.A 30SZT", "op", "JAJA", 16.50, "5 "},
    {"JA000002", "JAJA M KL.A 30SZT", "op", "JAJA", 14.20, "5 "},
    {"JA000003", "JAJA M 10 SZT", "op", "JAJA", 5.10, "5 "},
    {"JA000004", "JAJA XL WIEJSKIE 10 SZT", "op", "JAJA", 7.80, "5 "},
    {"JA000005", "JAJA PRZEPI\xE0RCZE 18SZT", "op", "JAJA", 6.90, "5 "},
    {"JA000006", "JAJA S EKOLOGICZNE 6 SZT", "op", "JAJA", 4.40, "5 "},
    {"JA000007", "JAJA LUZEM KL.B", "szt", "JAJA", 0.55, "5 "},  // sold by the egg
    {"MA000001", "M\xA4KA PSZENNA TYP 450 1KG", "szt", "MAKA", 2.35, "5 "},
    {"MA000002", "M\xA4KA \xBDYTNIA TYP 720 1KG", "szt", "MAKA", 3.10, "5 "},
    {"CU000001", "CUKIER BIA\x9DY 1KG", "szt", "CUKIER", 3.45, "5 "},
    {"CU000002", "CUKIER TRZCINOWY 500G", "szt", "CUKIER", 4.90, "5 "},
    {"ML000001", "MLEKO 3,2% 1L", "szt", "NABIAL", 2.85, "5 "},
    {"ML000002", "MAS\x9DO EKSTRA 200G", "szt", "NABIAL", 6.40, "5 "},
    {"ML000003", "\x97MIETANA 18% 400G", "szt", "NABIAL", 4.15, "5 "},
    {"ML000004", "SER \xBD\xE0\x9DTY GOUDA", "kg", "NABIAL", 24.90, "5 "},
    {"ML000005", "TWAR\xE0G P\xE0\x9DT\x9DUSTY 250G", "szt", "NABIAL", 3.75, "5 "},
    {"KA000001", "KAWA MIELONA 500G", "szt", "KAWA", 21.30, "23"},
    {"KA000002", "HERBATA CZARNA 100 TOREB.", "szt", "KAWA", 9.80, "23"},
    {"SL000001", "CZEKOLADA MLECZNA 100G", "szt", "SLODYCZE", 3.20, "5 "},
    {"SL000002", "CUKIERKI KR\xE0WKI 1KG", "kg", "SLODYCZE", 18.50, "5 "},
    {"SL000003", "HERBATNIKI MA\x97LANE 200G", "szt", "SLODYCZE", 2.60, "5 "},
    {"NA000001", "WODA MINERALNA 1,5L", "szt", "NAPOJE", 1.15, "8 "},
    {"NA000002", "SOK JAB\x9DKOWY 1L", "szt", "NAPOJE", 3.30, "5 "},
    {"NA000003", "NAP\xE0J GAZOWANY 2L", "szt", "NAPOJE", 3.90, "23"},
    {"NA000004", "PIWO JASNE 0,5L BUT.", "szt", "NAPOJE", 2.70, "23"},
    {"OL000001", "OLEJ RZEPAKOWY 1L", "szt", "TLUSZCZE", 6.20, "5 "},
    {"OL000002", "MARGARYNA 500G", "szt", "TLUSZCZE", 4.30, "5 "},
    {"KS000001", "KASZA GRYCZANA 1KG", "szt", "SYPKIE", 6.80, "5 "},
    {"KS000002", "RY\xBD D\x9DUGOZIARNISTY 1KG", "szt", "SYPKIE", 5.40, "5 "},
    {"KS000003", "MAKARON \x97WIDERKI 500G", "szt", "SYPKIE", 3.60, "5 "},
    {"KS000004", "S\xE0L KAMIENNA 1KG", "szt", "SYPKIE", 1.05, "5 "},
    {"CH000001", "P\x9DYN DO NACZY\xE3 1L", "szt", "CHEMIA", 5.90, "23"},
    {"CH000002", "PROSZEK DO PRANIA 2KG", "szt", "CHEMIA", 17.40, "23"},
    {"CH000003", "PAPIER TOALETOWY 8 ROLEK", "op", "CHEMIA", 10.20, "23"},
    {"WA000001",
     "KIE\x9D"
     "BASA \x97L\xA4SKA",
     "kg", "WEDLINY", 22.60, "5 "},
    {"WA000002", "SZYNKA GOTOWANA", "kg", "WEDLINY", 31.90, "5 "},
    {"OW000001", "JAB\x9DKA DESEROWE", "kg", "OWOCE", 3.40, "5 "},
};

// Rows follow DemoPartner's order, with the four-digit partner code first. The literal is split
// after an escape followed by D, which is a hex digit.
const DemoPartner kPartners[] = {
    {"1001", "SKLEP SPO\xBDYWCZY \"U BASI\"", "ul. Lipowa 3", "05-820", "Piast\xA2w", "5342223344"},
    {"1002", "DELIKATESY \"\x97WIE\xBDY KOSZ\"", "ul. Polna 15", "02-495", "Warszawa",
     "5223334455"},
    {"1003", "PIEKARNIA Z. NOWAK", "ul. M\x88ynarska 8", "05-800", "Pruszk\xA2w", "5344445566"},
    {"1004", "BAR MLECZNY \"POD GRUSZ\xA4\"", "ul. Ogrodowa 22", "05-840", "Brwin\xA2w",
     "5345556677"},
    {"2001", "FERMA DROBIU WI\x97NIEWSCY", "Kol. Zielona 4", "96-300", "\xBDyrard\xA2w",
     "8381112233"},
    {"2002",
     "OKR\xA8GOWA SP\xE0\x9D"
     "DZIELNIA MLECZARSKA",
     "ul. Mleczna 1", "96-500", "Sochaczew", "8372223344"},
    {"2003", "HURTOWNIA \"AGRO-MAK\"", "ul. Przemys\x88owa 40", "05-870", "B\x88onie",
     "1183334455"},
};

// The position of each entry is its DemoTypeNo value, so reordering or inserting here changes what
// every enum constant names. Codes are three characters, with a trailing space after two letters.
// Literals are split after \xA8 where C or D follows.
const DemoDocumentType kTypes[] = {
    {"FV ", "FAKTURA VAT SPRZEDA\xBDY", "R", "S", "N", "O", " "},
    {"PZ ",
     "PRZYJ\xA8"
     "CIE ZEWN\xA8TRZNE",
     "P", "Z", "N", "D", " "},
    {"SD ", "SPRZEDA\xBD DETALICZNA", "R", "S", "B", "O", " "},
    {"WZ ", "WYDANIE ZEWN\xA8TRZNE", "R", "S", "N", "O", " "},
    {"BO ", "BILANS OTWARCIA", "P", "D", "N", "F", "C"},
    {"MM ",
     "PRZESUNI\xA8"
     "CIE MI\xA8"
     "DZYMAGAZYNOWE",
     "M", "D", "N", "F", " "},
    {"KS ", "KOREKTA SPRZEDA\xBDY", "K", "S", "N", "O", " "},
    {"KZ ", "KOREKTA ZAKUPU", "K", "Z", "N", "D", " "},
    {"ZB ", "SPIS Z NATURY", "P", "D", "N", "F", "C"},
};

}  // namespace

const DemoCompany& demo_company() {
    return kCompany;
}

// The span takes its length from the array, so adding an item needs no count changed elsewhere.
std::span<const DemoItem> demo_items() {
    return kItems;
}

std::span<const DemoPartner> demo_partners() {
    return kPartners;
}

std::span<const DemoDocumentType> demo_document_types() {
    return kTypes;
}

}  // namespace vq5::demo
