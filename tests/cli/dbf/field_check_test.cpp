// Field bytes are sound exactly when they are a value of the field's type: the numbers the
// engine's number reader takes, real dates or blanks, the logical letters, memo pointers into
// the used part of the memo file. What the engine's lenient reading would quietly take as
// 0 or empty is damage here; an overflowed number is noted, not faulted.
#include "cli/dbf/field_check.h"

#include <gtest/gtest.h>

#include <random>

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

// A number is sound exactly when the engine's reader reads it (blank is the empty number).
TEST(FieldCheck, NumbersAsTheEngineReadsThem) {
    std::mt19937 random(5);
    const std::string alphabet = "  -.0123456789x*";
    for (int i = 0; i < 20000; ++i) {
        std::string bytes(1 + random() % 8, ' ');
        for (char& c : bytes) c = alphabet[random() % alphabet.size()];
        const bool read = parse_number_text(bytes).has_value();
        EXPECT_EQ(verdict('N', static_cast<int>(bytes.size()), bytes) == Verdict::sound, read)
            << "\"" << bytes << "\"";
    }
}

}  // namespace
}  // namespace vq5::dbf_tool
