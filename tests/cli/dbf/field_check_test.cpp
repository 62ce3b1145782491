// Field bytes are sound exactly when they are a value of the field's type: the numbers the
// engine's number reader takes, real dates or blanks, the logical letters, memo pointers into
// the used part of the memo file. What the engine's lenient reading would quietly take as
// 0 or empty is damage here; an overflowed number is noted, not faulted.
#include "cli/dbf/field_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>

#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"

namespace vq5::dbf_tool {
namespace {

enum class Verdict { sound, fault, note };

Verdict verdict(char type, int width, std::string_view bytes, const MemoBounds* memo = nullptr) {
    table::Field f;
    f.name = "F";
    f.type = type;
    f.width = width;
    const auto issue = check_field(f, bytes, memo);
    if (!issue) return Verdict::sound;
    return issue->severity == Severity::fault ? Verdict::fault : Verdict::note;
}

TEST(FieldCheck, EachTypesSoundAndBrokenBytes) {
    const MemoBounds memo{10 * 512, 8};  // blocks 1..7 in use
    struct Case {
        char type;
        std::string bytes;
        Verdict expected;
    };
    const Case cases[] = {
        {'N', "   12.50", Verdict::sound},
        {'N', "  -0.5  ", Verdict::sound},
        {'N', "        ", Verdict::sound},
        {'N', "12.50   ", Verdict::sound},
        {'N', "  12x.50", Verdict::fault},
        {'N', " 1.2.3  ", Verdict::fault},
        {'N', "  - 12  ", Verdict::fault},
        {'N', "   -    ", Verdict::fault},
        {'N', std::string(8, '\0'), Verdict::fault},
        {'N', "********", Verdict::note},
        {'D', "20260315", Verdict::sound},
        {'D', "        ", Verdict::sound},
        {'D', "20260230", Verdict::fault},
        {'D', "00000000", Verdict::fault},
        {'D', "2026-3-1", Verdict::fault},
        {'L', "T", Verdict::sound},
        {'L', "n", Verdict::sound},
        {'L', "?", Verdict::sound},
        {'L', " ", Verdict::sound},
        {'L', "1", Verdict::fault},
        {'M', "          ", Verdict::sound},
        {'M', "         7", Verdict::sound},
        {'M', "         8", Verdict::fault},
        {'M', "        99", Verdict::fault},
        {'M', "         0", Verdict::fault},
        {'M', "      12ab", Verdict::fault},
        {'C', std::string("\x9D\0any", 5), Verdict::sound},
    };
    for (const Case& c : cases) {
        const int width = static_cast<int>(c.bytes.size());
        EXPECT_EQ(verdict(c.type, width, c.bytes, &memo), c.expected)
            << c.type << " \"" << c.bytes << "\"";
    }
    EXPECT_EQ(verdict('M', 10, "         3"), Verdict::fault);  // a pointer without a memo file
    EXPECT_TRUE(check_deletion_flag(' ') == std::nullopt);
    EXPECT_TRUE(check_deletion_flag('*') == std::nullopt);
    EXPECT_FALSE(check_deletion_flag('\0') == std::nullopt);
}

// A number is sound exactly when the engine's reader reads it (blank is the empty number),
// whatever its width: the usual right-aligned numbers of up to 20 places as much as odd ones.
TEST(FieldCheck, NumbersAsTheEngineReadsThem) {
    std::mt19937 random(5);
    const std::string alphabet = "  -.0123456789x*\xB0/:";
    for (int i = 0; i < 60000; ++i) {
        std::string bytes(1 + random() % 20, ' ');
        const std::size_t blanks = random() % (bytes.size() + 1);
        // Half of them right-aligned digits with perhaps a point and a sign, as stored.
        const bool usual = random() % 2 == 0;
        for (std::size_t j = blanks; j < bytes.size(); ++j)
            bytes[j] = usual ? "0123456789"[random() % 10] : alphabet[random() % alphabet.size()];
        if (usual && blanks < bytes.size() && random() % 2 == 0)
            bytes[blanks + random() % (bytes.size() - blanks)] = '.';
        if (usual && blanks > 0 && random() % 3 == 0) bytes[blanks - 1] = '-';
        const bool read = parse_number_text(bytes).has_value();
        EXPECT_EQ(verdict('N', static_cast<int>(bytes.size()), bytes) == Verdict::sound, read)
            << "\"" << bytes << "\"";
    }
}

// A date field is sound exactly when the engine's date reader takes it as a real date, or it
// is blank: every day of a few years, and digits that are no day.
TEST(FieldCheck, DatesAsTheEngineReadsThem) {
    std::mt19937 random(7);
    for (int i = 0; i < 40000; ++i) {
        char bytes[9];
        std::snprintf(bytes, sizeof bytes, "%04d%02d%02d", static_cast<int>(random() % 10000),
                      static_cast<int>(random() % 14), static_cast<int>(random() % 33));
        const std::optional<JulianDay> day = parse_yyyymmdd(bytes);
        EXPECT_EQ(verdict('D', 8, bytes) == Verdict::sound, day && *day != kEmptyDate) << bytes;
    }
    for (JulianDay d = *make_date(1999, 1, 1); d <= *make_date(2029, 12, 31); ++d)
        ASSERT_EQ(verdict('D', 8, format_yyyymmdd(d)), Verdict::sound) << format_yyyymmdd(d);
    EXPECT_EQ(verdict('D', 8, "2026 315"), Verdict::fault);
    EXPECT_EQ(verdict('D', 8, "\xB0\xB0\xB0\xB0\xB0\xB0\xB0\xB0"), Verdict::fault);
}

}  // namespace
}  // namespace vq5::dbf_tool
