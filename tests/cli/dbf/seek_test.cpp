// The seek command lands where the program's seek lands: on the first key that begins with
// the one sought, passing over records marked deleted, and at the end of the table when
// there is none. Checked against a plain search over the sorted keys for thousands of
// random whole keys, prefixes and keys past the last one, given in UTF-8.
#include <algorithm>
#include <random>

#include "cli/dbf/dbf_tool_fixture.h"
#include "platform/runtime/cp852.h"

namespace vq5::dbf_tool::testing {
namespace {

struct Answer {
    bool found = false;
    std::uint32_t recno = 0;
    friend bool operator==(const Answer&, const Answer&) = default;
};

void PrintTo(const Answer& a, std::ostream* os) {
    *os << (a.found ? "found " : "not found ") << a.recno;
}

// Lines "found<TAB>recno<TAB>key" in the order the keys were given.
std::vector<Answer> parse_answers(const std::string& out) {
    std::vector<Answer> answers;
    std::size_t at = 0;
    while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        const std::string line = out.substr(at, end - at);
        at = end + 1;
        const std::size_t tab = line.find('\t');
        answers.push_back({line.substr(0, tab) == "found",
                           static_cast<std::uint32_t>(std::stoul(line.substr(tab + 1)))});
    }
    return answers;
}

TEST(Seek, AgreesWithASearchOverTheSortedKeys) {
    constexpr int kRecords = 3000;
    constexpr int kKeySize = 6;
    // Few letters, so that keys share beginnings; two of them code page 852 letters.
    const std::string letters = "ABC\x9D\xA5";
    std::mt19937 random(20260315);
    auto random_text = [&](int min, int max) {
        std::string s(std::uniform_int_distribution<int>(min, max)(random), ' ');
        for (char& c : s) c = letters[random() % letters.size()];
        return s;
    };

    std::vector<std::vector<Value>> rows;
    std::vector<std::uint32_t> deleted;
    std::vector<std::pair<std::string, std::uint32_t>> visible;  // key, record
    for (std::uint32_t r = 1; r <= kRecords; ++r) {
        const std::string kod = random_text(1, kKeySize);
        rows.push_back({Value::text(kod)});
        if (random() % 7 == 0) {
            deleted.push_back(r);
        } else {
            visible.push_back({kod + std::string(kKeySize - kod.size(), ' '), r});
        }
    }
    std::sort(visible.begin(), visible.end());
    TestTree dir;
    make_table(dir.path("kody.dbf"), {{"KOD", 'C', kKeySize}}, rows, deleted);
    make_index(dir.path("kody.dbf"), dir.path("kody1.ntx"), "KOD");

    std::vector<std::string> sought;
    for (int i = 0; i < 1500; ++i) sought.push_back(random_text(1, kKeySize));  // mostly prefixes
    for (int i = 0; i < 1000; ++i) {  // whole keys, deleted ones among them
        const std::string& kod = rows[random() % rows.size()][0].as_text();
        sought.push_back(i % 2 ? kod : kod + std::string(kKeySize - kod.size(), ' '));
    }
    for (int i = 0; i < 500; ++i) {  // past the last key, and between the letters
        sought.push_back(std::string(1,
                                     "\xBE"
                                     "D\x9E"[i % 3]) +
                         random_text(0, 3));
    }
    sought.push_back(std::string(kKeySize + 3, 'C'));  // longer than the key: cut to its size
    sought.push_back("");                              // the first visible record

    std::vector<std::string> args = {"seek", dir.path("kody.dbf"), dir.path("kody1.ntx"), "--"};
    for (const std::string& s : sought) args.push_back(cp852_to_utf8(s));
    const ToolRun r = run_tool_here(args);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<Answer> answers = parse_answers(r.out);
    ASSERT_EQ(answers.size(), sought.size());

    int found = 0;
    for (std::size_t i = 0; i < sought.size(); ++i) {
        const std::string key = sought[i].substr(0, kKeySize);
        auto it = std::lower_bound(visible.begin(), visible.end(), key,
                                   [](const auto& item, const std::string& k) {
                                       return item.first.compare(0, k.size(), k) < 0;
                                   });
        Answer expected{false, kRecords + 1};
        if (it != visible.end() && it->first.compare(0, key.size(), key) == 0)
            expected = {true, it->second};
        found += expected.found;
        EXPECT_EQ(answers[i], expected) << "key \"" << sought[i] << "\"";
    }
    // The cases are a mix, not all one kind.
    EXPECT_GT(found, 1000);
    EXPECT_LT(found, static_cast<int>(sought.size()) - 400);
}

TEST(Seek, KeysOfNumbersAndDates) {
    TestTree dir;
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= 20; ++i)
        rows.push_back({Value::number(i * 2.5, 2), Value::date(*make_date(2026, 3, i))});
    make_table(dir.path("c.dbf"), {{"CENA", 'N', 8, 2}, {"DATA", 'D', 8}}, rows);
    make_index(dir.path("c.dbf"), dir.path("c1.ntx"), "CENA");
    make_index(dir.path("c.dbf"), dir.path("c2.ntx"), "DATA");
    struct Case {
        const char* index;
        const char* key;
        const char* line;
    };
    const Case cases[] = {
        {"c1.ntx", "12.5", "found\t5\t12.5"},
        {"c1.ntx", "12.51", "not found\t21\t12.51"},
        {"c1.ntx", "50", "found\t20\t50"},
        {"c2.ntx", "2026-03-07", "found\t7\t2026-03-07"},
        {"c2.ntx", "20260309", "found\t9\t20260309"},
        {"c2.ntx", "11.03.2026", "found\t11\t11.03.2026"},
        {"c2.ntx", "2026-04-01", "not found\t21\t2026-04-01"},
    };
    for (const Case& c : cases) {
        const ToolRun r = run_tool_here({"seek", dir.path("c.dbf"), dir.path(c.index), c.key});
        EXPECT_EQ(r.out, std::string(c.line) + "\n") << c.index << " " << c.key << r.err;
    }
    const ToolRun bad = run_tool_here({"seek", dir.path("c.dbf"), dir.path("c1.ntx"), "abc"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_NE(bad.err.find("abc: not a value of the key CENA"), std::string::npos) << bad.err;
}

}  // namespace
}  // namespace vq5::dbf_tool::testing
